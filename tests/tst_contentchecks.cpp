// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ContentChecks.h"

#include <QTest>

namespace {

// A word list whose drawable entries (all but the first line and the last
// two) are the given words.
QStringList drawable(const QStringList &words)
{
    // The first entry and the last two are never drawn, so for example drawable({"ant"}) gives
    // four entries with only "ant" drawable.
    return QStringList{QStringLiteral("HEAD")} + words + QStringList{QStringLiteral("TAIL1"), QStringLiteral("TAIL2")};
}

// Eight different drawable words, which is enough for every row here even when the answer is one
// of them.
const QStringList EightWords = drawable({"ant", "bat", "cod", "doe", "eel", "fly", "gnu", "hog"});

// The expected fault texts are compared whole, so a change of wording in LineFault must be made
// here too.
const char *const NoBlank = "no word that can be blanked";
const char *const FewerThanFive = "fewer than five different words to blank";
const char *const FewerThanThree = "fewer than three different words to offer as wrong choices";
const char *const ShortWordList = "the word list has too few different words to offer as wrong choices";

} // namespace

class TestContentChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineFault_data();
    void lineFault();
};

// Each row gives a game type as an int, a line that lineFault splits with SplitFields, a word list
// and the exact fault expected, where an empty fault means the line passes.
void TestContentChecks::lineFault_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("wordList");
    QTest::addColumn<QString>("fault");

    // The type column is an int and is cast back to GameType in lineFault.
    const int one = int(GameType::OneWord);
    const int five = int(GameType::FiveWords);
    const int emotive = int(GameType::EmotiveWord);

    QTest::newRow("one word: a sentence") << one << "The|cat|sat." << EightWords << "";
    // "a" and "!" are too short to blank, and the row shows that the first word alone is not
    // blanked either.
    QTest::newRow("one word: only the first word is long") << one << "Hello|a|!" << EightWords << NoBlank;
    QTest::newRow("one word: a single field") << one << "Hello" << EightWords << NoBlank;
    QTest::newRow("one word: empty line") << one << "" << EightWords << NoBlank;

    // Seven distinct drawable words are enough unless the answer is one of them.
    const QStringList seven = drawable({"ant", "bat", "cod", "doe", "eel", "fly", "gnu"});
    // The answer "cat" is not in the list, so all seven drawable words can be wrong choices and no
    // fault is given.
    QTest::newRow("one word: seven words, answer not among them") << one << "The|cat" << seven << "";
    // With "ant" as the answer only six other drawable words are left, which the checker refuses;
    // eight with the answer among them leave seven, which passes.
    QTest::newRow("one word: seven words, answer among them") << one << "The|ant" << seven << ShortWordList;
    QTest::newRow("one word: eight words, answer among them") << one << "The|ant" << EightWords << "";
    // "w1" is the head and "w2" and "w3" are the tails; the eight drawable entries are all "x", so
    // they count as one different word.
    QTest::newRow("one word: words only in the undrawn lines")
        << one << "The|cat" << QStringList{"w1", "x", "x", "x", "x", "x", "x", "x", "x", "w2", "w3"} << ShortWordList;
    // Three entries are only the head and the two tails, so nothing is drawn.
    QTest::newRow("one word: three entries draw nothing")
        << one << "The|cat" << QStringList{"a", "b", "c"} << ShortWordList;
    QTest::newRow("one word: empty word list") << one << "The|cat" << QStringList{} << ShortWordList;
    // The empty entry counts as the seventh different word, so the list is long enough.
    QTest::newRow("one word: an empty entry is a word")
        << one << "The|cat" << drawable({"ant", "bat", "cod", "doe", "eel", "fly", ""}) << "";

    // The short word "a" is not counted, which leaves exactly five words to blank.
    QTest::newRow("five words: exactly five") << five << "Once|upon|a|time|there|lived" << EightWords << "";
    // "cat," is trimmed to "cat" and "a" does not count, which leaves cat, dog, emu and fox, four
    // different words.
    QTest::newRow("five words: same word trimmed twice")
        << five << "cat|cat,|dog|emu|a|fox" << EightWords << FewerThanFive;
    // "cat" and "Cat" are different words, so five are found.
    QTest::newRow("five words: compare is case-sensitive") << five << "cat|Cat|dog|emu|fox" << EightWords << "";
    QTest::newRow("five words: empty line") << five << "" << EightWords << FewerThanFive;
    // The five answers may take five of eight drawable words, leaving three.
    QTest::newRow("five words: answers in the word list, enough left")
        << five << "ant|bat|cod|doe|eel" << EightWords << "";
    // Seven drawable words minus the five answers leave only two wrong choices.
    QTest::newRow("five words: answers in the word list, too few left")
        << five << "ant|bat|cod|doe|eel" << drawable({"ant", "bat", "cod", "doe", "eel", "fly", "gnu"})
        << ShortWordList;
    QTest::newRow("five words: three other words")
        << five << "one|two|six|ten|red" << drawable({"ant", "bat", "cod"}) << "";
    // "bat" twice is one different word, so only two are offered.
    QTest::newRow("five words: two other words")
        << five << "one|two|six|ten|red" << drawable({"ant", "bat", "bat"}) << ShortWordList;

    // The emotive word's own field 0 is not part of the passage, and the word list plays no part
    // for this type.
    QTest::newRow("emotive: three others") << emotive << "sad|The|sad|dog|ran|far" << QStringList{} << "";
    // "sad!" trims to the emotive word and "to" is short, so only "big" and "dog" are left.
    QTest::newRow("emotive: the emotive word does not count")
        << emotive << "sad|sad|sad!|to|big|dog" << QStringList{} << FewerThanThree;
    QTest::newRow("emotive: short words do not count")
        << emotive << "sad|an|it|dog|cat" << QStringList{} << FewerThanThree;
    // "sad" in the passage differs from "Sad" in its capitals, so it counts as a third wrong
    // choice.
    QTest::newRow("emotive: compare is case-sensitive") << emotive << "Sad|sad|cat|dog" << QStringList{} << "";
    QTest::newRow("emotive: empty line") << emotive << "" << QStringList{} << FewerThanThree;

    // These types have no word to pick, so even an empty line and an empty list give no fault.
    QTest::newRow("pictures pick nothing") << int(GameType::Pictures) << "" << QStringList{} << "";
    QTest::newRow("synonyms pick nothing") << int(GameType::Synonyms) << "" << QStringList{} << "";
    QTest::newRow("phrase style picks nothing") << int(GameType::PhraseStyle) << "" << QStringList{} << "";
}

void TestContentChecks::lineFault()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    QFETCH(QStringList, wordList);
    QFETCH(QString, fault);
    // The int is turned back into the game type, and the result must equal the expected text
    // exactly.
    QCOMPARE(LineFault(GameType(type), SplitFields(line), wordList), fault);
}

// The tests run without a GUI application, and the moc include is needed because the class with
// Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestContentChecks)
#include "tst_contentchecks.moc"
