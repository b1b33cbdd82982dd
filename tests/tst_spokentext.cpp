// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "SpokenText.h"

#include <QTest>

// Tests the plain text given to speech by SpokenQuestion, SpokenChoice, SpokenAnswer and
// SpokenResult. Each _data slot's rows are checked one at a time by its slot.
class TestSpokenText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void question_data();
    void question();
    void choice_data();
    void choice();
    void answerAndResult();
};

void TestSpokenText::question_data()
{
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextMarks>("marks");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("expected");

    // QStringList(9) holds nine empty strings.
    const QStringList eightEmpty(9);
    // The line break in the instruction becomes a space. Empty captions are left out, while the
    // others keep their box numbers, counted from 1.
    QTest::newRow("picture: no text, eight choices")
        << "Look at the picture.\nClick on the word." << QString() << TextMarks()
        << QStringList{"cat", "dog", "", "", "", "", "", "", ""}
        << "Look at the picture. Click on the word. Choices: 1: cat. 2: dog.";
    // The text's own full stop is not doubled. "cold", at index 2, is said as choice 3.
    QTest::newRow("one word: plain text keeps its own full stop")
        << "Click on the word."
        << "The sun is hot." << ClearStyleMarks("The sun is hot.") << QStringList{"warm", "", "cold"}
        << "Click on the word. The sun is hot. Choices: 1: warm. 3: cold.";
    // The underlined span is said between "underlined:" and ", end underlined,".
    QTest::newRow("synonym: the underlined word is said as such")
        << "Read."
        << "The whale was huge and grey." << UnderlinePhrase(GameType::Synonyms, "The whale was huge and grey.", "huge")
        << QStringList{"enormous"}
        << "Read. The whale was underlined: huge, end underlined, and grey. Choices: 1: enormous.";
    QTest::newRow("underline at the end of the text")
        << "Read."
        << "It was huge" << UnderlinePhrase(GameType::Synonyms, "It was huge", "huge") << QStringList()
        << "Read. It was underlined: huge, end underlined.";
    // After "end underlined" the text's full stop takes the place of the comma.
    QTest::newRow("underline just before a full stop")
        << "Read."
        << "The farmer was angry." << UnderlinePhrase(GameType::Synonyms, "The farmer was angry.", "angry")
        << QStringList() << "Read. The farmer was underlined: angry, end underlined.";
    // The two marks are joined with +. Each span is wrapped on its own, and the rest of the text
    // follows after the last one.
    QTest::newRow("style: three phrases, each underlined")
        << "Pick."
        << "Once upon a time a king ruled the land."
        << (UnderlinePhrase(GameType::PhraseStyle, "Once upon a time a king ruled the land.", "Once upon a time")
            + UnderlinePhrase(GameType::PhraseStyle, "Once upon a time a king ruled the land.", "a king"))
        << QStringList{"Once upon a time", "a king"}
        << "Pick. underlined: Once upon a time, end underlined, underlined: a king, end underlined, ruled the "
           "land. Choices: 1: Once upon a time. 2: a king.";
    // blankPos is carried from one MarkBlank call to the next. The blank being asked is said as
    // "blank" and any other as "gap".
    const QString story = "The " + BlankText + " sat on the " + BlankText + ".";
    int blankPos = 0;
    const TextMarks first = MarkBlank(GameType::FiveWords, story, 1, blankPos);
    QTest::newRow("five words: the asked blank, the other a gap")
        << "Fill in." << story << first << QStringList{"cat", "mat"}
        << "Fill in. The blank sat on the gap. Choices: 1: cat. 2: mat.";
    // Adding the mark for blank 2 makes it the one asked about, so the two words swap.
    const TextMarks second = first + MarkBlank(GameType::FiveWords, story, 2, blankPos);
    QTest::newRow("five words: a later mark moves the blank on")
        << "Fill in." << story << second << QStringList{"cat", "mat"}
        << "Fill in. The gap sat on the blank. Choices: 1: cat. 2: mat.";
    // The mark from 3 with length 50 on the five-letter "Short" is cut to "rt".
    QTest::newRow("a mark past the text's end is cut at the end")
        << "Read."
        << "Short" << TextMarks{{3, 50, MarkStyle::Underline}} << QStringList()
        << "Read. Sho underlined: rt, end underlined.";
    // Text of only spaces is not said at all, and nine empty captions add no "Choices" part.
    QTest::newRow("instruction only: all boxes empty") << "Wait."
                                                       << "  " << TextMarks() << eightEmpty << "Wait.";
    // "\r\n" becomes a single space.
    QTest::newRow("a caption on two lines is said on one")
        << "Pick." << QString() << TextMarks() << QStringList{"a long\r\nline?"} << "Pick. Choices: 1: a long line?";
}

void TestSpokenText::question()
{
    QFETCH(QString, instruction);
    QFETCH(QString, text);
    QFETCH(TextMarks, marks);
    QFETCH(QStringList, captions);
    QFETCH(QString, expected);
    QCOMPARE(SpokenQuestion(instruction, text, marks, captions), expected);
}

void TestSpokenText::choice_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    // A caption gives "box: caption".
    QTest::newRow("caption") << 3 << "cat"
                             << "3: cat";
    QTest::newRow("empty box: its number") << 9 << ""
                                           << "9";
    // A caption that is only whitespace counts as empty, so only the number is said.
    QTest::newRow("blank caption: its number") << 1 << " \n"
                                               << "1";
}

void TestSpokenText::choice()
{
    QFETCH(int, box);
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    QCOMPARE(SpokenChoice(box, caption), expected);
}

void TestSpokenText::answerAndResult()
{
    // "3/10" is said as "Step 3 of 10".
    QCOMPARE(SpokenAnswer(true, "3/10", "2", "1"), "Right. Step 3 of 10. Right: 2. Wrong: 1.");
    QCOMPARE(SpokenAnswer(false, "1/25", "0", "1"), "Wrong. Step 1 of 25. Right: 0. Wrong: 1.");
    QCOMPARE(SpokenResult("8", "2", "01:23"), "The game is over. Right: 8. Wrong: 2. Time: 01:23.");
    // A game answered within its first second has no time shown yet.
    QCOMPARE(SpokenResult("1", "1", ""), "The game is over. Right: 1. Wrong: 1.");
}

// QTEST_APPLESS_MAIN makes no application object.
QTEST_APPLESS_MAIN(TestSpokenText)
#include "tst_spokentext.moc"
