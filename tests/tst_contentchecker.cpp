// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ContentChecker.h"
#include "ContentChecks.h"
#include "GameText.h"
#include "VeskError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The faulty program folder of the command's test: a word list with seven
// drawable words (ant .. gnu), a picture "cat.jpg" and a text file "fake.jpg".
const QString Fixture = QStringLiteral(VESK_TEST_DATA "/checker/program");

// Field 0 is the word and fields 1 to 4 the four choices; field 5 is the sentence, which must hold
// field 0 as a whole word. The rows below show that fields after 5 are ignored.
const QString SynonymsLine = QStringLiteral("huge|enormous|tiny|quick|pale|The elephant was huge and grey.");
// Thirteen fields: 0 is the opening text, 1–3, 5–7 and 9–11 are the three choice points of three
// phrases each, 4 and 8 are the texts between them, and 12 is the closing text.
const QString StyleLine =
    QStringLiteral("The knight rode out|at break of dawn|at six-ish|super early|and the castle gates|swung open wide|"
                   "went whatever|got opened|behind him as|the trumpets sounded|some horns went off|noise happened|"
                   "into the morning.");

// The style line with one field replaced.
QString styleLineWith(int field, const QString &text)
{
    // `field` must index one of these thirteen fields; `QStringList::operator[]` does not grow the
    // list.
    QStringList fields = StyleLine.split(u'|');
    fields[field] = text;
    return fields.join(u'|');
}

// Gives `count` fields joined by `count - 1` separators, so `repeatedFields(400, "cat")` adds 400
// fields after a leading "The|". A count of 0 gives an empty string.
QString repeatedFields(int count, const QString &field)
{
    return QStringList(count, field).join(u'|');
}

} // namespace

// Every test that builds a program folder gets a fresh temporary directory from `init`, so files
// written by one test function never reach another.
class TestContentChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function, so any earlier folder is replaced.
    void init();

    void lineProblems_data();
    void lineProblems();
    void linesOfAFile_data();
    void linesOfAFile();
    void gameFilesAreThoseTheGameListOffers();
    void missingWordListAndSample();
    void unreadableProgramFolder_data();
    void unreadableProgramFolder();
    void summary_data();
    void summary();

private:
    // A program folder with the fixture's word list and pictures, and the
    // given files.
    QString programFolder(const QMap<QString, QByteArray> &files);
    // Replacing the pointer destroys the previous `QTemporaryDir`, which removes its folder from
    // disk.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestContentChecker::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Always writes to the same "program" subfolder of the current temporary directory. Each given
// file is written under it, creating parent folders as needed.
QString TestContentChecker::programFolder(const QMap<QString, QByteArray> &files)
{
    const QString folder = m_dir->filePath(QStringLiteral("program"));
    QMap<QString, QByteArray> all = files;
    // The fixture's word list and picture are copied only when the caller gave no file of that
    // name. A fixture file that cannot be opened is simply left out.
    for (const QString &copied : QStringList{"exams/words.txt", "exams/pictures/images/cat.jpg"}) {
        QFile source(Fixture + u'/' + copied);
        if (!all.contains(copied) && source.open(QIODevice::ReadOnly))
            all.insert(copied, source.readAll());
    }
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QString path = folder + u'/' + it.key();
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A short write is treated like a failed open. The test run stops, since a half-built
        // folder would give misleading reports.
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            qFatal("cannot write %s", qPrintable(path));
    }
    return folder;
}

void TestContentChecker::lineProblems_data()
{
    // The game type is stored as an int and turned back into a `GameType` in `lineProblems`.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("problems");

    const int pictures = int(GameType::Pictures);
    const int one = int(GameType::OneWord);
    const int five = int(GameType::FiveWords);
    const int synonyms = int(GameType::Synonyms);
    const int emotive = int(GameType::EmotiveWord);
    const int style = int(GameType::PhraseStyle);

    // The builder's own refusals come through as it words them.
    QTest::newRow("one word: no word to blank") << one << "Hello|a|!" << QStringList{"no word that can be blanked"};
    // "ant" is one of the word list's seven drawable words, yet the line is refused for lack of
    // wrong choices.
    QTest::newRow("one word: the word list cannot give seven others")
        << one << "The|ant." << QStringList{"the word list has too few different words to offer as wrong choices"};
    QTest::newRow("one word: an empty line") << one << "" << QStringList{"no word that can be blanked"};
    QTest::newRow("five words: an empty line") << five << "" << QStringList{"fewer than five different words to blank"};
    // Both problems are expected, in this order: the builder's refusal first, then the empty
    // field.
    QTest::newRow("emotive: an empty line")
        << emotive << ""
        << QStringList{"fewer than three different words to offer as wrong choices", "field 0 is empty"};

    // "The|" plus `MaxLineLength - 4` letters is exactly `MaxLineLength` characters. Since the row
    // is named 4094, that limit is 4094, and one more letter in the next row trips the length
    // problem.
    QTest::newRow("line of 4094 characters") << one << "The|" + QString(MaxLineLength - 4, u'a') << QStringList{};
    QTest::newRow("line of 4095 characters")
        << one << "The|" + QString(MaxLineLength - 3, u'a')
        << QStringList{"the line is 4095 characters long; only the first 4094 are read"};
    QTest::newRow("401 fields") << one << "The|" + repeatedFields(400, "cat") << QStringList{};
    // 401 copies after "The" make 402 fields, one over the limit of 401. In the following row, 4 +
    // 4094 + 499 separators give 4597 characters. The first 4094 characters that are read hold
    // only two fields, so no field problem is added.
    QTest::newRow("402 fields") << one << "The|" + repeatedFields(401, "cat")
                                << QStringList{"the line has 402 fields; only the first 401 are read"};
    // Fields are counted in the part of the line that is read.
    QTest::newRow("fields past the cut are not counted")
        << one << "The|" + QString(MaxLineLength, u'a') + repeatedFields(500, "")
        << QStringList{"the line is 4597 characters long; only the first 4094 are read"};

    // Field 0 names "cat.jpg", which the fixture holds. Fields 1 to 8 are the eight answer words.
    QTest::newRow("pictures: a good line") << pictures << "cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee" << QStringList{};
    QTest::newRow("pictures: field 9 is ignored")
        << pictures << "cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee|anything" << QStringList{};
    QTest::newRow("pictures: fields after 10 are ignored")
        << pictures << "cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee|||x" << QStringList{};
    // Quotes and the "!" are trimmed from the shown word, so field 8 becomes "cat" and clashes
    // with field 1.
    QTest::newRow("pictures: the shown words are trimmed")
        << pictures << "cat.jpg|cat|dog|cow|hen|pig|fox|owl|\"cat!\""
        << QStringList{"fields 1 and 8 show the same choice \"cat\""};
    QTest::newRow("pictures: capitals make another word")
        << pictures << "cat.jpg|cat|Cat|cow|hen|pig|fox|owl|bee" << QStringList{};
    QTest::newRow("pictures: no picture named")
        << pictures << "|cat|dog|cow|hen|pig|fox|owl|bee" << QStringList{"field 0 is empty"};
    // An empty line still counts as one field.
    QTest::newRow("pictures: an empty line")
        << pictures << ""
        << QStringList{"a picture and eight answer words need 9 fields, the line has 1, so answer boxes would stay "
                       "empty"};
    // Any "/", "\" or ".." in the name is refused, whether or not such a file exists.
    QTest::newRow("pictures: a picture in another folder")
        << pictures << "../tests/pic faults.vesk|cat|dog|cow|hen|pig|fox|owl|bee"
        << QStringList{"the picture name \"../tests/pic faults.vesk\" holds \"/\", \"\\\" or \"..\", but a picture "
                       "must be a file of exams/pictures/images itself"};
    QTest::newRow("pictures: a Windows subfolder")
        << pictures << "sub\\cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee"
        << QStringList{"the picture name \"sub\\cat.jpg\" holds \"/\", \"\\\" or \"..\", but a picture must be "
                       "a file of exams/pictures/images itself"};

    // Five underscores anywhere in a field count as a blank, even between letters.
    QTest::newRow("five words: a blank inside a field")
        << five << "Once|upon|a|time|there|x_____y"
        << QStringList{"field 5 holds \"_____\", which the game would take for a blank"};
    QTest::newRow("five words: four underscores are no blank")
        << five << "Once|upon|a|time|there|lived|____" << QStringList{};

    QTest::newRow("synonyms: a good line") << synonyms << SynonymsLine << QStringList{};
    QTest::newRow("synonyms: the word next to punctuation")
        << synonyms << "huge|enormous|tiny|quick|pale|It was \"huge\"." << QStringList{};
    // "huger" does not count as the word, but the later whole "huge" does, so the sentence passes.
    QTest::newRow("synonyms: a later whole word is found")
        << synonyms << "huge|enormous|tiny|quick|pale|The huger one was huge." << QStringList{};
    QTest::newRow("synonyms: fields after 5 are ignored") << synonyms << SynonymsLine + "|extra" << QStringList{};
    QTest::newRow("synonyms: no sentence")
        << synonyms << "huge|enormous|tiny|quick|pale|" << QStringList{"field 5 is empty"};
    // Each repeated choice is reported once, naming the lower field first, in field order.
    QTest::newRow("synonyms: two pairs of choices")
        << synonyms << "huge|big|tiny|big|tiny|It was huge."
        << QStringList{"fields 1 and 3 show the same choice \"big\"", "fields 2 and 4 show the same choice \"tiny\""};

    QTest::newRow("emotive: a good line") << emotive << "terrified|The|terrified|child|ran|home." << QStringList{};
    QTest::newRow("emotive: the word with punctuation in the passage")
        << emotive << "terrified|The|child|was|terrified!" << QStringList{};
    // The passage's "OK," differs from "ok" only in its capitals, yet no problem is expected.
    QTest::newRow("emotive: capitals of a short word cannot be offered")
        << emotive << "ok|OK,|the|child|was|fine|ok" << QStringList{};
    // "Sad" appears twice, once with "!", but is reported once. The plain "sad" equals the emotive
    // word and is not reported. Reports follow the order of first appearance.
    QTest::newRow("emotive: each other spelling once")
        << emotive << "sad|Sad|SAD|Sad!|sad|dog|cat|hen"
        << QStringList{"the passage holds \"Sad\", which differs from the emotive word only in its capitals and may "
                       "be offered as a wrong choice",
                       "the passage holds \"SAD\", which differs from the emotive word only in its capitals and may "
                       "be offered as a wrong choice"};

    QTest::newRow("style: a good line") << style << StyleLine << QStringList{};
    QTest::newRow("style: fields after 12 are ignored") << style << StyleLine + "|x|y" << QStringList{};
    // A phrase repeated only after its own place does no harm; only an earlier match is a fault.
    QTest::newRow("style: a phrase found in a later text only")
        << style << styleLineWith(12, "into the morning at break of dawn.") << QStringList{};
    QTest::newRow("style: a phrase found in the opening text")
        << style << styleLineWith(0, "The knight went whatever")
        << QStringList{"the phrase \"went whatever\" (field 6) can be found earlier in the text than its own place, "
                       "so the wrong words would be underlined"};
    // Field 10 becomes "at six-ish", which field 2 already put earlier in the text, so field 10 is
    // the one reported.
    QTest::newRow("style: a phrase repeated at a later choice point")
        << style << styleLineWith(10, "at six-ish")
        << QStringList{"the phrase \"at six-ish\" (field 10) can be found earlier in the text than its own place, "
                       "so the wrong words would be underlined"};
    // Shown in the written order, "swung" is found at its own place; only
    // the orders that put field 6 first show the fault.
    QTest::newRow("style: a phrase inside another of its choice point")
        << style << styleLineWith(5, "swung").replace("went whatever", "swung open wide")
        << QStringList{"the phrase \"swung\" (field 5) can be found earlier in the text than its own place, "
                       "so the wrong words would be underlined"};
    // Fields 1, 2 and 3 all hold the same phrase. Only neighbouring pairs are expected, (1, 2) and
    // (2, 3), not (1, 3).
    QTest::newRow("style: three equal phrases")
        << style << styleLineWith(2, "at break of dawn").replace("super early", "at break of dawn")
        << QStringList{"fields 1 and 2 show the same choice \"at break of dawn\"",
                       "fields 2 and 3 show the same choice \"at break of dawn\""};
    QTest::newRow("style: empty phrases") << style << styleLineWith(5, "").replace("went whatever", "")
                                          << QStringList{"field 5 is empty", "field 6 is empty"};
    // The texts around the choice points may be empty. Only empty phrases are problems.
    QTest::newRow("style: empty texts around the choice points")
        << style << styleLineWith(0, "").replace("and the castle gates", "") << QStringList{};
    // Keeps fields 0 to 11, one short of the thirteen needed.
    QTest::newRow("style: twelve fields")
        << style << StyleLine.section(u'|', 0, 11)
        << QStringList{"the text, three choice points of three phrases and the closing text need 13 fields, the line "
                       "has 12"};
}

void TestContentChecker::lineProblems()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    QFETCH(QStringList, problems);
    // Built on the fixture folder, so picture names and the word list are checked against its
    // files.
    const ContentChecker checker(Fixture);
    QCOMPARE(checker.lineProblems(GameType(type), GameText::fromText(line), 0), problems);
}

void TestContentChecker::linesOfAFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<int>("lines");

    // Reports for this file are prefixed "path:line:" for a problem on a line, and "path: " for a
    // problem with the whole file.
    const QString file = QStringLiteral("exams/one/one test.vesk");
    QTest::newRow("UTF-8 with a byte order mark")
        << QByteArray("\xEF\xBB\xBFThe|caf\xC3\xA9|opened.\r\n") << QStringList{} << 1;
    QTest::newRow("Windows-1252") << QByteArray("The|caf\xE9|opened.\r\nThe|\x93quoted\x94|word.") << QStringList{}
                                  << 2;
    QTest::newRow("unassigned Windows-1252 byte, lines ended by CR LF, LF and CR")
        << QByteArray("The|cat|sat.\r\nThe|dog|ran.\nThe|hen|ate.\rThe|caf\x9D|opened.\r\n")
        << QStringList{file
                       + ":4: byte 0x9D is neither UTF-8 nor a printable Windows-1252 character; save the file "
                         "as UTF-8"}
        << 4;
    QTest::newRow("a control character in Windows-1252 text")
        << QByteArray("The|caf\xE9|opened.\r\nThe|bell\x07|rang.\r\n")
        << QStringList{file
                       + ":2: byte 0x07 is neither UTF-8 nor a printable Windows-1252 character; save the file "
                         "as UTF-8"}
        << 2;
    QTest::newRow("problems in the order of the lines")
        << QByteArray("The|caf\x81|opened.\r\nThe|a\r\nThe|ant\r\n")
        << QStringList{file
                           + ":1: byte 0x81 is neither UTF-8 nor a printable Windows-1252 character; save the file "
                             "as UTF-8",
                       file + ":2: no word that can be blanked",
                       file + ":3: the word list has too few different words to offer as wrong choices"}
        << 3;
    QTest::newRow("a rich-text file is read by paragraphs")
        << QByteArray("{\\rtf1\\ansi The|cat|sat.\\par Hello|a|!\\par}")
        << QStringList{file + ":2: no word that can be blanked"} << 2;
    // One line break gives one empty line, which the builder refuses.
    QTest::newRow("only a line break") << QByteArray("\r\n") << QStringList{file + ":1: no word that can be blanked"}
                                       << 1;
    QTest::newRow("empty") << QByteArray() << QStringList{file + ": the file has no question lines"} << 0;
    // The explicit length of 8 keeps the trailing NUL byte, which a plain C string would drop.
    QTest::newRow("NUL bytes") << QByteArray("The|cat\0", 8)
                               << QStringList{file + ": Cannot read file \"" + file
                                              + "\": it is not a text file (it holds NUL bytes)."}
                               << 0;
}

void TestContentChecker::linesOfAFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, report);
    QFETCH(int, lines);

    const QString folder =
        programFolder({{"exams/pictures/tests/pic animals 1.vesk", "cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee"},
                       {"exams/one/one test.vesk", bytes}});
    // The folder also holds the word list and picture copied by `programFolder`.
    const ContentReport result = ContentChecker(folder).check();
    QStringList problems;
    for (const ContentProblem &problem : result.problems)
        problems << problem.toString();
    QCOMPARE(problems, report);
    // The file count stays 3 in every row, even when the test file cannot be read as text.
    QCOMPARE(result.files, 3);
    // The sample game file adds its single line to the row's own line count.
    QCOMPARE(result.lines, 1 + lines);
}

void TestContentChecker::gameFilesAreThoseTheGameListOffers()
{
    // Every file gets a line the builder refuses. Only files the checker treats as game files show
    // up in the report.
    const QByteArray faulty = "Hello|a|!";
    const QString folder =
        programFolder({{"exams/pictures/tests/pic animals 1.vesk", "cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee"},
                       {"exams/one/b.VESK", faulty},
                       {"exams/one/A.vesk", faulty},
                       {"exams/one/notes.txt", faulty},
                       {"exams/one/old.vesk.bak", faulty},
                       {"exams/one/folder.vesk/inside.vesk", faulty},
                       {"exams/five/a.vesk", faulty},
                       {"exams/other/a.vesk", faulty}});
    const ContentReport report = ContentChecker(folder).check();
    QStringList files;
    for (const ContentProblem &problem : report.problems)
        files << problem.file;
    // ".txt", ".vesk.bak", a folder named ".vesk" with its contents, and the "other" folder are
    // all skipped. The extension matches in any case, and "one" is reported before "five".
    QCOMPARE(files, (QStringList{"exams/one/A.vesk", "exams/one/b.VESK", "exams/five/a.vesk"}));
    // Five files are counted: the three listed, the sample, and one more, just as `linesOfAFile`
    // counts one more than the sample and test file.
    QCOMPARE(report.files, 5);
}

void TestContentChecker::missingWordListAndSample()
{
    const QString folder = m_dir->filePath(QStringLiteral("bare"));
    // Makes "words.txt" a folder, and leaves out the sample game file.
    QVERIFY(QDir().mkpath(folder + "/exams/words.txt"));
    const ContentReport report = ContentChecker(folder).check();
    QStringList problems;
    for (const ContentProblem &problem : report.problems)
        problems << problem.toString();
    QCOMPARE(problems,
             (QStringList{"exams/words.txt: Cannot read file \"exams/words.txt\": it is a folder, not a file.",
                          "exams/pictures/tests/pic animals 1.vesk: the sample game file is missing, so the program "
                          "reports an installation problem and closes"}));
    // Neither the word-list folder nor the missing sample counts as a file.
    QCOMPARE(report.files, 0);
    QCOMPARE(report.lines, 0);

    // With the folder gone, the same path now reports that the file does not exist.
    QVERIFY(QDir(folder + "/exams/words.txt").removeRecursively());
    const ContentReport withoutList = ContentChecker(folder).check();
    QCOMPARE(withoutList.problems.first().toString(),
             QStringLiteral("exams/words.txt: Cannot read file \"exams/words.txt\": the file does not exist."));
}

void TestContentChecker::unreadableProgramFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    // "missing" and "empty" name no existing path, and "file" names the fixture's word list, which
    // is a file.
    QTest::newRow("missing") << "missing"
                             << "it does not exist.";
    QTest::newRow("a file") << "file"
                            << "it is not a folder.";
    QTest::newRow("empty name") << "empty"
                                << "it does not exist.";
}

void TestContentChecker::unreadableProgramFolder()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QString folder = m_dir->filePath(QStringLiteral("absent"));
    if (kind == QLatin1String("file"))
        folder = Fixture + QStringLiteral("/exams/words.txt");
    else if (kind == QLatin1String("empty"))
        folder.clear();
    // The constructor itself must throw. The message quotes the folder as given, so an empty name
    // shows as two quotes with nothing between them.
    try {
        ContentChecker checker(folder);
        QFAIL("no error raised");
    } catch (const VeskError &error) {
        QCOMPARE(error.message(), QStringLiteral("Cannot read the program folder \"%1\": %2").arg(folder, reason));
    }
}

void TestContentChecker::summary_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("problems");
    QTest::addColumn<QString>("text");

    // Nouns take their singular form for a count of 1, and a count of 0 problems reads "no
    // problems".
    QTest::newRow("several") << 21 << 187 << 3 << "Checked 21 files, 187 lines: 3 problems.";
    QTest::newRow("one of each") << 1 << 1 << 1 << "Checked 1 file, 1 line: 1 problem.";
    QTest::newRow("none") << 0 << 0 << 0 << "Checked 0 files, 0 lines: no problems.";
}

void TestContentChecker::summary()
{
    QFETCH(int, files);
    QFETCH(int, lines);
    QFETCH(int, problems);
    QFETCH(QString, text);

    ContentReport report;
    report.files = files;
    report.lines = lines;
    // Default-constructed problems are enough, since `summary` uses only their count.
    report.problems.fill(ContentProblem{}, problems);
    QCOMPARE(report.summary(), text);
}

QTEST_GUILESS_MAIN(TestContentChecker)
#include "tst_contentchecker.moc"
