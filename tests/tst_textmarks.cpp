// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "TextMarks.h"

#include <QTest>

// Registering TextMarks as a metatype is what lets underlinePhrase_data use it as a data column
// and lets QFETCH read it back.
Q_DECLARE_METATYPE(TextMarks)

class TestTextMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findText_data();
    void findText();
    void blankMovesLeftToRight();
    void blankOnlyOnFiveWords();
    void underlinePhrase_data();
    void underlinePhrase();
    void clearStyleMarksCoversTheText();
};

// Each row gives the text, the needle, the start index, whether only whole words count, and the
// expected index, where -1 means not found. In "concatenate cat" the first "cat" starts at 3 but
// has letters on both sides, so the whole-word search goes on to the one at 12.
void TestTextMarks::findText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("position");

    QTest::newRow("inside a longer word, whole") << "concatenate cat"
                                                 << "cat" << 0 << true << 12;
    QTest::newRow("inside a longer word, anywhere") << "concatenate cat"
                                                    << "cat" << 0 << false << 3;
    QTest::newRow("only inside words, whole") << "concatenate"
                                              << "cat" << 0 << true << -1;
    // Underscores, digits and accented letters all count as word characters, so the "cat" they
    // touch is passed over. A hyphen does not, so "big-cat" matches at 4.
    QTest::newRow("underscore joins words") << "cat_x cat"
                                            << "cat" << 0 << true << 6;
    QTest::newRow("digit joins words") << "cat9 cat"
                                       << "cat" << 0 << true << 5;
    QTest::newRow("accented letter joins words") << QStringLiteral("cat\u00e9 cat") << "cat" << 0 << true << 5;
    QTest::newRow("hyphen separates") << "big-cat"
                                      << "cat" << 0 << true << 4;
    QTest::newRow("case-sensitive") << "The Cat"
                                    << "cat" << 0 << false << -1;
    // Starting at 1 passes the "cat" at 0 and finds the one at 4. A negative start is expected to
    // search from 0, and an empty needle never matches.
    QTest::newRow("from skips earlier") << "cat cat"
                                        << "cat" << 1 << false << 4;
    QTest::newRow("negative from") << "cat"
                                   << "cat" << -1 << false << 0;
    QTest::newRow("empty needle") << "cat"
                                  << "" << 0 << false << -1;
    // A needle with a blank is matched as a whole: "The elephant " is 13 characters long, so "was
    // huge" starts at 13.
    QTest::newRow("phrase with blanks") << "The elephant was huge"
                                        << "was huge" << 0 << true << 13;
}

void TestTextMarks::findText()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(int, from);
    QFETCH(bool, wholeWord);
    QFETCH(int, position);
    QCOMPARE(FindText(text, needle, from, wholeWord), position);
}

// Each call names the blank to mark and updates blankPos. The blanks start at 1, 12 and 23, each
// five underscores long. From the second call on, the blank at the old blankPos comes back as
// Plain next to the new Blank; the first call returns only the Blank mark.
void TestTextMarks::blankMovesLeftToRight()
{
    // Spaced text: the first blank stands at position 1.
    const QString text = QStringLiteral(" _____ upon _____ time _____ ");
    int blankPos = 0;

    QCOMPARE(MarkBlank(GameType::FiveWords, text, 1, blankPos), (TextMarks{{1, 5, MarkStyle::Blank}}));
    QCOMPARE(blankPos, 1);

    QCOMPARE(MarkBlank(GameType::FiveWords, text, 2, blankPos),
             (TextMarks{{1, 5, MarkStyle::Plain}, {12, 5, MarkStyle::Blank}}));
    QCOMPARE(blankPos, 12);

    QCOMPARE(MarkBlank(GameType::FiveWords, text, 3, blankPos),
             (TextMarks{{12, 5, MarkStyle::Plain}, {23, 5, MarkStyle::Blank}}));
    QCOMPARE(blankPos, 23);
}

// For a OneWord game MarkBlank returns no marks and leaves the position it was given as it was.
void TestTextMarks::blankOnlyOnFiveWords()
{
    int blankPos = 7;
    QVERIFY(MarkBlank(GameType::OneWord, QStringLiteral(" _____ "), 1, blankPos).isEmpty());
    QCOMPARE(blankPos, 7);
}

// Game types are stored as int and turned back with GameType(type) when fetched. Synonyms matches
// whole words only, so it passes "hugely" and marks "huge" at 9. PhraseStyle matches anywhere, so
// it finds "at" inside "cat" at 5, and only the first occurrence of a phrase is marked.
void TestTextMarks::underlinePhrase_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<TextMarks>("marks");

    QTest::newRow("synonym as a whole word") << int(GameType::Synonyms) << "A hugely huge beast."
                                             << "huge" << TextMarks{{9, 4, MarkStyle::Underline}};
    QTest::newRow("style phrase found inside a word") << int(GameType::PhraseStyle) << "The cat...at dawn"
                                                      << "at" << TextMarks{{5, 2, MarkStyle::Underline}};
    QTest::newRow("style phrase at its earlier occurrence") << int(GameType::PhraseStyle) << "at dawn...at dawn"
                                                            << "at dawn" << TextMarks{{0, 7, MarkStyle::Underline}};
    QTest::newRow("missing word marks nothing") << int(GameType::Synonyms) << "The cat sat."
                                                << "dog" << TextMarks{};
    QTest::newRow("other game types mark nothing") << int(GameType::EmotiveWord) << "The cat sat."
                                                   << "cat" << TextMarks{};
}

void TestTextMarks::underlinePhrase()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, phrase);
    QFETCH(TextMarks, marks);
    QCOMPARE(UnderlinePhrase(GameType(type), text, phrase), marks);
}

// ClearStyleMarks gives one Plain mark over the whole text, here from 0 for all 9 characters.
void TestTextMarks::clearStyleMarksCoversTheText()
{
    QCOMPARE(ClearStyleMarks(QStringLiteral("abc...def")), (TextMarks{{0, 9, MarkStyle::Plain}}));
}

QTEST_GUILESS_MAIN(TestTextMarks)
#include "tst_textmarks.moc"
