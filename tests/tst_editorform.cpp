// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// The rules of the game editor that need no window: a question's form and its
// line, where a problem stands, and how a game file is kept when saved.
#include "ContentChecker.h"
#include "GameFileFormat.h"
#include "GameFolders.h"
#include "GameForm.h"
#include "GameText.h"
#include "VeskError.h"
#include "support/FileBytes.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A program folder with a word list of seven drawable words and a picture
// "cat.jpg" beside a text file "fake.jpg".
const QString CheckerFixture = QStringLiteral(VESK_TEST_DATA "/checker/program");

// Maps the field index of a reported problem to the title of its form column; a negative column
// means the problem belongs to no single cell, which the expected rows write as "(whole line)".
QString columnTitle(GameType type, int field)
{
    const int column = ColumnOfField(type, field);
    return column < 0 ? QStringLiteral("(whole line)") : FormColumns(type).at(column).title;
}

} // namespace

class TestEditorForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filledFormGivesTheHelpPageLine_data();
    void filledFormGivesTheHelpPageLine();
    void shippedGamesOpenAndSaveBackUnchanged();
    void linesEditedAsStored_data();
    void linesEditedAsStored();
    void cellTextFault_data();
    void cellTextFault();
    void checkerProblemsStandAtTheirField_data();
    void checkerProblemsStandAtTheirField();
    void fileFormatKept_data();
    void fileFormatKept();
    void richTextIsReadAsItsParagraphs();
    void windows1252CannotHoldEveryCharacter();
    void gameFilePrefix_data();
    void gameFilePrefix();
    void atomicSaveReplacesWhole();
    void atomicSaveFailureKeepsTheOldFile();
    void teacherGamesFolderFollowsTheProgramLayout();
    void gameRoots_data();
    void gameRoots();
    void gamesRootOf_data();
    void gamesRootOf();
    void tableText_data();
    void tableText();
    void csvSeparator_data();
    void csvSeparator();
    void pictureSizeNote_data();
    void pictureSizeNote();
    void gameTypeOfFile_data();
    void gameTypeOfFile();
    void replacedPictureIsCheckedAgain();
};

// Each row gives the cells of one form and the line that must come from them; FormColumns must
// have exactly as many columns as there are cells.
void TestEditorForm::filledFormGivesTheHelpPageLine_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("line");

    // Cells as a teacher types them: blanks at the ends, two spaces between words.
    QTest::newRow("pictures") << int(GameType::Pictures)
                              << QStringList{"cat.jpg ", "cat", " dog", "cow", "hen", "pig", "fox", "owl", "bee"}
                              << "cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee";
    // The one sentence cell is split into one field per word, and the double space and the
    // trailing blank make no empty field.
    QTest::newRow("one word") << int(GameType::OneWord)
                              << QStringList{"The cat curled up  on the warm blanket and fell asleep. "}
                              << "The|cat|curled|up|on|the|warm|blanket|and|fell|asleep.";
    QTest::newRow("five words") << int(GameType::FiveWords)
                                << QStringList{"Once upon a time there lived a king who loved gold."}
                                << "Once|upon|a|time|there|lived|a|king|who|loved|gold.";
    // For synonyms the sentence stays a single field and keeps its inner spaces.
    QTest::newRow("synonyms") << int(GameType::Synonyms)
                              << QStringList{"huge",  "enormous", "tiny",
                                             "quick", "pale",     "The elephant was huge and grey."}
                              << "huge|enormous|tiny|quick|pale|The elephant was huge and grey.";
    // The emotive word takes field 0 and the passage is split into words after it, so "terrified"
    // appears twice.
    QTest::newRow("emotive word") << int(GameType::EmotiveWord)
                                  << QStringList{"terrified", "The terrified child ran home through the rain."}
                                  << "terrified|The|terrified|child|ran|home|through|the|rain.";
    // All thirteen phrase cells are joined with bars unchanged, inner spaces and punctuation kept.
    QTest::newRow("phrase style")
        << int(GameType::PhraseStyle)
        << QStringList{"Once upon a time, in a kingdom beyond the misty mountains,",
                       "there lived a gentle princess",
                       "there was this girl",
                       "a princess kinda hung out",
                       "who loved the creatures of the forest. Each morning she",
                       "wandered among the ancient oaks",
                       "went out for a bit",
                       "did a quick walk",
                       "and sang to the birds, until",
                       "they answered her sweetly",
                       "they were like, tweet",
                       "some noise happened back",
                       "from the branches high above the palace towers."}
        << "Once upon a time, in a kingdom beyond the misty mountains,|there lived a gentle princess|there was "
           "this girl|a princess kinda hung out|who loved the creatures of the forest. Each morning she|wandered "
           "among the ancient oaks|went out for a bit|did a quick walk|and sang to the birds, until|they answered "
           "her sweetly|they were like, tweet|some noise happened back|from the branches high above the palace "
           "towers.";
}

void TestEditorForm::filledFormGivesTheHelpPageLine()
{
    QFETCH(int, type);
    QFETCH(QStringList, cells);
    QFETCH(QString, line);
    QCOMPARE(FormColumns(GameType(type)).size(), cells.size());
    // LineFromCells must give exactly the line in the row.
    QCOMPARE(LineFromCells(GameType(type), cells), line);
    // And the line opens in the form again.
    const std::optional<QStringList> reopened = CellsFromLine(GameType(type), line);
    QVERIFY(reopened);
    QCOMPARE(LineFromCells(GameType(type), *reopened), line);
}

// Walks every game type's folder of the shipped content and reads each game file; every line must
// open in the form and come back unchanged, and the file must be written back byte for byte.
void TestEditorForm::shippedGamesOpenAndSaveBackUnchanged()
{
    int files = 0;
    for (int index = 0; index < GameTypeCount; ++index) {
        const GameType type = GameType(index);
        const QString folder = QStringLiteral(VESK_CONTENT_DIR) + GameTypeFolder(type);
        for (const QString &name : GameFileNames(folder)) {
            ++files;
            const QByteArray bytes = fileBytes(folder + u'/' + name);
            const EditedGameFile file = ReadEditedGameFile(bytes);
            // A shipped file that reads as no lines at all fails the test.
            QVERIFY(!file.lines.isEmpty());
            for (const QString &line : file.lines) {
                const std::optional<QStringList> cells = CellsFromLine(type, line);
                // The message names the file and the line that the form could not take.
                QVERIFY2(cells, qPrintable(name + ": " + line));
                QCOMPARE(LineFromCells(type, *cells), line);
            }
            // Writing the lines with the format found when reading must give the very same bytes,
            // so encoding and line breaks survive an edit.
            QCOMPARE(GameFileBytes(file.lines, file.format), bytes);
        }
    }
    // If no files were found, for example because the content folder was wrong, the total falls
    // below the number of types and the test fails.
    QVERIFY(files >= GameTypeCount);
}

// Lines that the form would change if it saved them, so CellsFromLine must refuse them and they
// stay editable only as stored text.
void TestEditorForm::linesEditedAsStored_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");

    // The form trims cells, so the blanks around the bars would be lost.
    QTest::newRow("blanks around a separator")
        << int(GameType::Pictures) << "cat.jpg | cat|dog|cow|hen|pig|fox|owl|bee";
    // Pictures uses fields 0 to 8, and a non-empty field 9 has no cell.
    QTest::newRow("pictures: field 9") << int(GameType::Pictures) << "cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee|note";
    QTest::newRow("pictures: too few fields") << int(GameType::Pictures) << "cat.jpg|cat|dog";
    QTest::newRow("one word: two words in one field") << int(GameType::OneWord) << "The|big cat|sat.";
    QTest::newRow("one word: an empty field") << int(GameType::OneWord) << "The||cat";
    QTest::newRow("synonyms: a seventh field") << int(GameType::Synonyms) << "a|b|c|d|e|a b|extra";
    // Phrase style needs thirteen fields, one more than this line has.
    QTest::newRow("style: twelve fields") << int(GameType::PhraseStyle) << "a|b|c|d|e|f|g|h|i|j|k|l";
    QTest::newRow("a tab inside a sentence") << int(GameType::FiveWords) << "Once\tupon|a|time";
}

void TestEditorForm::linesEditedAsStored()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    QVERIFY(!CellsFromLine(GameType(type), line));
    // The cells still show what they can.
    QCOMPARE(NearestCells(GameType(type), line).size(), FormColumns(GameType(type)).size());
}

// CellTextFault refuses text with a bar, a line feed or a carriage return, which would split a
// field or the line when the cells are joined.
void TestEditorForm::cellTextFault_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::newRow("words") << "The cat sat." << false;
    QTest::newRow("a bar") << "cat|dog" << true;
    QTest::newRow("a line feed") << "cat\ndog" << true;
    QTest::newRow("a carriage return") << "cat\rdog" << true;
}

void TestEditorForm::cellTextFault()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QCOMPARE(!CellTextFault(text).isEmpty(), refused);
}

// Each row gives the column title where a problem must be shown and its exact text, found with the
// checker on the fixture folder.
void TestEditorForm::checkerProblemsStandAtTheirField_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("problem");

    const int pictures = int(GameType::Pictures);
    const int one = int(GameType::OneWord);
    const int five = int(GameType::FiveWords);
    const int synonyms = int(GameType::Synonyms);
    const int emotive = int(GameType::EmotiveWord);
    const int style = int(GameType::PhraseStyle);
    // A valid thirteen-field phrase-style line; the style rows change copies of it.
    const QString styleLine = QStringLiteral(
        "The knight rode out|at break of dawn|at six-ish|super early|and the castle gates|swung open wide|"
        "went whatever|got opened|behind him as|the trumpets sounded|some horns went off|noise happened|"
        "into the morning.");

    // The line is "The|" followed by MaxLineLength letters, 4 + 4094 = 4098 characters, of which
    // only the first 4094 are read.
    QTest::newRow("line too long") << one << "The|" + QString(MaxLineLength, u'a') << "(whole line)"
                                   << "the line is 4098 characters long; only the first 4094 are read";
    // "The" and 401 copies of "cat" make 402 fields, one more than the 401 that are read.
    QTest::newRow("too many fields") << one << "The|" + QStringList(401, "cat").join(u'|') << "(whole line)"
                                     << "the line has 402 fields; only the first 401 are read";
    QTest::newRow("one word: no word to blank") << one << "Hello|a|!"
                                                << "Sentence"
                                                << "no word that can be blanked";
    QTest::newRow("one word: short word list") << one << "The|ant."
                                               << "Sentence"
                                               << "the word list has too few different words to offer as wrong choices";
    QTest::newRow("five words: too few words") << five << "a|b|c"
                                               << "Story"
                                               << "fewer than five different words to blank";
    // Fields are counted from zero, so "x_____y" is field 5, and five underscores inside it look
    // like a blank to the game.
    QTest::newRow("five words: a blank in a field") << five << "Once|upon|a|time|there|x_____y"
                                                    << "Story"
                                                    << "field 5 holds \"_____\", which the game would take for a blank";
    QTest::newRow("pictures: too few fields")
        << pictures << "cat.jpg|cat"
        << "(whole line)"
        << "a picture and eight answer words need 9 fields, the line has 2, so answer boxes would stay empty";
    // Field 4 is shown in the column titled "Other word 3", so field numbers in the messages
    // differ from the numbers in the column titles.
    QTest::newRow("pictures: an empty word") << pictures << "cat.jpg|cat|dog|cow||pig|fox|owl|bee"
                                             << "Other word 3"
                                             << "field 4 is empty";
    QTest::newRow("pictures: a picture elsewhere")
        << pictures << "../x.jpg|cat|dog|cow|hen|pig|fox|owl|bee"
        << "Picture"
        << "the picture name \"../x.jpg\" holds \"/\", \"\\\" or \"..\", but a picture must be a file of "
           "exams/pictures/images itself";
    // The fixture's "fake.jpg" is a text file, so loading it as a picture fails.
    QTest::newRow("pictures: not a JPEG")
        << pictures << "fake.jpg|cat|dog|cow|hen|pig|fox|owl|bee"
        << "Picture"
        << "Cannot load picture \"exams/pictures/images/fake.jpg\": it is not JPEG data.";
    // Field 9 is empty and field 10 is not; the problem lies beyond the form's columns and stands
    // at the whole line.
    QTest::newRow("pictures: field 10") << pictures << "cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee||x"
                                        << "(whole line)"
                                        << "field 10 is not empty, so the program reports an error in the file";
    // "cat!" is compared as "cat", and the problem is shown at the later of the two fields, field
    // 8.
    QTest::newRow("pictures: the same word twice") << pictures << "cat.jpg|cat|dog|cow|hen|pig|fox|owl|cat!"
                                                   << "Other word 7"
                                                   << "fields 1 and 8 show the same choice \"cat\"";
    QTest::newRow("synonyms: too few fields")
        << synonyms << "huge|big"
        << "(whole line)"
        << "the word to underline, four choices and the sentence need 6 fields, the line has 2";
    QTest::newRow("synonyms: no sentence") << synonyms << "huge|enormous|tiny|quick|pale|"
                                           << "Sentence"
                                           << "field 5 is empty";
    // The match is case-sensitive and needs a whole word, so "Huge" does not match "huge".
    QTest::newRow("synonyms: word not in the sentence")
        << synonyms << "Huge|enormous|tiny|quick|pale|It was huge."
        << "Word to underline"
        << "\"Huge\" (field 0) is not a whole word of the sentence with the same capitals, so nothing would be "
           "underlined";
    QTest::newRow("synonyms: the same choice") << synonyms << "huge|big|tiny|big|pale|It was huge."
                                               << "Other synonym 2"
                                               << "fields 1 and 3 show the same choice \"big\"";
    QTest::newRow("emotive: no emotive word") << emotive << "|The|dog|barked|loudly"
                                              << "Emotive word"
                                              << "field 0 is empty";
    // "I", "am" and "so" are short, and "sad" is the emotive word, so no wrong choices are left.
    QTest::newRow("emotive: too few other words") << emotive << "sad|I|am|so|sad"
                                                  << "Passage"
                                                  << "fewer than three different words to offer as wrong choices";
    QTest::newRow("emotive: not in the passage") << emotive << "sad|The|dog|barked|loudly"
                                                 << "Emotive word"
                                                 << "the emotive word \"sad\" (field 0) is not a word of the passage";
    // A passage word that differs from the emotive word only in its capitals is reported at the
    // passage, because it could be offered as a wrong choice.
    QTest::newRow("emotive: other capitals")
        << emotive << "sad|Sad|dog|cat|hen|sad"
        << "Passage"
        << "the passage holds \"Sad\", which differs from the emotive word only in its capitals and may be offered "
           "as a wrong choice";
    QTest::newRow("style: too few fields")
        << style << "a|b"
        << "(whole line)"
        << "the text, three choice points of three phrases and the closing text need 13 fields, the line has 2";
    QStringList emptyPhrase = styleLine.split(u'|');
    // Field 6 is the phrase in the column titled "Other phrase 2a".
    emptyPhrase[6].clear();
    QTest::newRow("style: an empty phrase") << style << emptyPhrase.join(u'|') << "Other phrase 2a"
                                            << "field 6 is empty";
    QStringList samePhrase = styleLine.split(u'|');
    // Field 11 gets the same text as field 10, and the problem is shown at the later field.
    samePhrase[11] = samePhrase[10];
    QTest::newRow("style: the same phrase") << style << samePhrase.join(u'|') << "Other phrase 3b"
                                            << "fields 10 and 11 show the same choice \"some horns went off\"";
    QStringList earlyPhrase = styleLine.split(u'|');
    // The opening text now contains "went whatever" from field 6, so that phrase is found before
    // its own place.
    earlyPhrase[0] = QStringLiteral("The knight went whatever");
    QTest::newRow("style: a phrase found earlier")
        << style << earlyPhrase.join(u'|') << "Other phrase 2a"
        << "the phrase \"went whatever\" (field 6) can be found earlier in the text than its own place, so the "
           "wrong words would be underlined";
}

// Every problem is turned into "column: text", and the expected one must be among them; on failure
// all found problems are printed.
void TestEditorForm::checkerProblemsStandAtTheirField()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    QFETCH(QString, column);
    QFETCH(QString, problem);
    // The fixture folder holds the word list and the pictures that the checker reads.
    const ContentChecker checker(CheckerFixture);
    // The last argument is the line's index, given as 0 here.
    const QVector<LineProblem> problems = checker.lineProblemsAtFields(GameType(type), GameText::fromText(line), 0);
    QStringList found;
    for (const LineProblem &p : problems)
        found << columnTitle(GameType(type), p.field) + u": " + p.text;
    QVERIFY2(found.contains(column + u": " + problem), qPrintable(found.join(u'\n')));
    // The command prints the same texts.
    QStringList texts;
    for (const LineProblem &p : problems)
        texts << p.text;
    // lineProblems must give the same texts in the same order as lineProblemsAtFields, without the
    // fields.
    QCOMPARE(checker.lineProblems(GameType(type), GameText::fromText(line), 0), texts);
}

// Each row gives the raw bytes of a file and the encoding and line break that ReadEditedGameFile
// must detect.
void TestEditorForm::fileFormatKept_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("lineBreak");

    const int utf8 = int(GameFileFormat::Encoding::Utf8);
    const int bom = int(GameFileFormat::Encoding::Utf8WithBom);
    const int cp1252 = int(GameFileFormat::Encoding::Windows1252);
    QTest::newRow("UTF-8, CR LF") << QByteArray("caf\xC3\xA9|a\r\nb|c\r\n") << utf8 << "\r\n";
    // There is no line break after the last line, and writing back must not add one, or the bytes
    // would differ.
    QTest::newRow("UTF-8, LF, no break at the end") << QByteArray("a|b\nc|d") << utf8 << "\n";
    QTest::newRow("UTF-8, CR") << QByteArray("a|b\rc|d\r") << utf8 << "\r";
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF"
                                                       "a|b\r\n")
                                         << bom << "\r\n";
    // These bytes are not valid UTF-8, so the file is read as Windows-1252.
    QTest::newRow("Windows-1252") << QByteArray("caf\xE9|\x80 \x93quoted\x94\r\nx\r\n") << cp1252 << "\r\n";
    // Empty lines, in the middle or at the end, are kept as lines so that the bytes come back the
    // same.
    QTest::newRow("an empty line kept") << QByteArray("a\r\n\r\nb\r\n") << utf8 << "\r\n";
    QTest::newRow("an empty line at the end") << QByteArray("a\n\n") << utf8 << "\n";
}

void TestEditorForm::fileFormatKept()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, lineBreak);
    const EditedGameFile file = ReadEditedGameFile(bytes);
    QCOMPARE(int(file.format.encoding), encoding);
    QCOMPARE(file.format.lineBreak, lineBreak);
    QCOMPARE(GameFileBytes(file.lines, file.format), bytes);
    // An edited line keeps the rest of the file's way of writing.
    QStringList changed = file.lines;
    changed.last() = QStringLiteral("new|line");
    const EditedGameFile reread = ReadEditedGameFile(GameFileBytes(changed, file.format));
    QCOMPARE(reread.lines, changed);
    QCOMPARE(int(reread.format.encoding), encoding);
    QCOMPARE(reread.format.lineBreak, lineBreak);
}

void TestEditorForm::richTextIsReadAsItsParagraphs()
{
    // The rich text has two paragraphs ended by "\par", which become two lines, and the format
    // records that the file was rich text.
    const EditedGameFile file = ReadEditedGameFile("{\\rtf1\\ansi The|cat|sat.\\par A|dog|ran.\\par}");
    QVERIFY(file.format.wasRichText);
    QCOMPARE(file.lines, (QStringList{"The|cat|sat.", "A|dog|ran."}));
}

void TestEditorForm::windows1252CannotHoldEveryCharacter()
{
    GameFileFormat format;
    format.encoding = GameFileFormat::Encoding::Windows1252;
    const QStringList lines{"caf\u00e9", "\u20ac", "\u0107evap"};
    // The count is from one: the third line holds a character that Windows-1252 cannot hold.
    QCOMPARE(FirstLineOutsideWindows1252(lines), 3);
    try {
        // GameFileBytes must throw a VeskError instead of writing a wrong character; if it
        // returns, the test fails.
        GameFileBytes(lines, format);
        QFAIL("the line was written");
    } catch (const VeskError &error) {
        QCOMPARE(error.message(),
                 "Line 3 holds a character that a Windows-1252 file cannot hold; save the game "
                 "as UTF-8.");
    }
    // Only the encoding was set, and the first two lines are written with CR LF after each.
    QCOMPARE(GameFileBytes(lines.mid(0, 2), format), QByteArray("caf\xE9\r\n\x80\r\n"));
}

// WithGameFilePrefix puts the type's prefix in front of the name unless it is already there, and
// adds ".vesk" when there is no extension.
void TestEditorForm::gameFilePrefix_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("saved");
    QTest::newRow("new pictures game") << int(GameType::Pictures) << "farm animals"
                                       << "pic farm animals.vesk";
    QTest::newRow("prefix already there") << int(GameType::Pictures) << "pic farm.vesk"
                                          << "pic farm.vesk";
    QTest::newRow("two letters suffice") << int(GameType::Synonyms) << "synonyms 2"
                                         << "synonyms 2.vesk";
    // "One" does not match the lower-case prefix "one", so the prefix is added, while the existing
    // ".vesk" is kept.
    QTest::newRow("capitals do not count") << int(GameType::OneWord) << "One day.vesk"
                                           << "one One day.vesk";
    // ".VESK" in capitals counts as the extension, but the prefix of another type does not count,
    // so "emo " is added.
    QTest::newRow("another type's prefix") << int(GameType::EmotiveWord) << "style x.VESK"
                                           << "emo style x.VESK";
    QTest::newRow("five words") << int(GameType::FiveWords) << "sea"
                                << "five sea.vesk";
    QTest::newRow("phrase style") << int(GameType::PhraseStyle) << "letters"
                                  << "style letters.vesk";
}

void TestEditorForm::gameFilePrefix()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, saved);
    QCOMPARE(WithGameFilePrefix(GameType(type), name), saved);
}

// A second save must replace the whole file, not only its start, and must leave no other file in
// the folder.
void TestEditorForm::atomicSaveReplacesWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one x.vesk"));
    SaveFileAtomically(path, "old|line\r\nsecond\r\n");
    SaveFileAtomically(path, "new\r\n");
    QCOMPARE(fileBytes(path), QByteArray("new\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"one x.vesk"});
}

// A folder of the same name stands where the file would go, so the save must fail.
void TestEditorForm::atomicSaveFailureKeepsTheOldFile()
{
    QTemporaryDir dir;
    // A folder where the file should be cannot be replaced by it.
    const QString path = dir.filePath(QStringLiteral("one x.vesk"));
    QVERIFY(QDir().mkpath(path + QStringLiteral("/kept")));
    try {
        SaveFileAtomically(path, "new\r\n");
        QFAIL("the folder was replaced");
    } catch (const VeskError &error) {
        // The error must begin with "Cannot save" and the quoted path; the rest of the message
        // comes from the failure.
        QVERIFY2(error.message().startsWith("Cannot save \"" + path + "\": "), qPrintable(error.message()));
    }
    // The folder and its content survive, and no half-written file is left beside them.
    QVERIFY(QFileInfo(path + QStringLiteral("/kept")).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

void TestEditorForm::teacherGamesFolderFollowsTheProgramLayout()
{
    // Test mode makes QStandardPaths give test locations, so the user's real data folders are not
    // used.
    QStandardPaths::setTestModeEnabled(true);
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QCOMPARE(TeacherGamesFolder(GameType::Pictures), home + "/vezezude/exams/pictures/tests");
    QCOMPARE(TeacherGamesFolder(GameType::Synonyms), home + "/vezezude/exams/synonym");
}

// GameRoots lists the program folder, then the school folder when one is given, and always ends
// with the user's own folder, which the rows leave out.
void TestEditorForm::gameRoots_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("school");
    QTest::addColumn<QStringList>("roots"); // before the user's own folder

    QTest::newRow("no school folder") << "/usr/share/vezezude"
                                      << "" << QStringList{"/usr/share/vezezude"};
    // The trailing slash of the school folder is dropped.
    QTest::newRow("a school folder") << "/usr/share/vezezude"
                                     << "/mnt/share/games/" << QStringList{"/usr/share/vezezude", "/mnt/share/games"};
    // "/usr/share/./vezezude" names the program folder again, so it appears only once.
    QTest::newRow("the program folder named twice") << "/usr/share/vezezude"
                                                    << "/usr/share/./vezezude" << QStringList{"/usr/share/vezezude"};
}

void TestEditorForm::gameRoots()
{
    QFETCH(QString, program);
    QFETCH(QString, school);
    QFETCH(QStringList, roots);
    QStandardPaths::setTestModeEnabled(true);
    // The user's own root is appended to the expected list before comparing.
    QCOMPARE(GameRoots(program, school), roots << UserGamesRoot());
    // The user's own folder named as the school's counts once.
    QCOMPARE(GameRoots(program, UserGamesRoot()).count(UserGamesRoot()), 1);
}

// GamesRootOf gives the folder above "exams/<type folder>" for a game file, or nothing when the
// path is not in such a folder.
void TestEditorForm::gamesRootOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("root"); // empty: none

    QTest::newRow("a picture game") << "/srv/games/exams/pictures/tests/pic a.vesk"
                                    << "/srv/games";
    QTest::newRow("a one word game") << "/home/t/.local/share/vezezude/exams/one/one a.vesk"
                                     << "/home/t/.local/share/vezezude";
    // For pictures the games lie in "exams/pictures/tests", so a file directly in "exams/pictures"
    // has no root.
    QTest::newRow("the pictures folder itself") << "/srv/games/exams/pictures/pic a.vesk"
                                                << "";
    QTest::newRow("a file anywhere") << "/tmp/one a.vesk"
                                     << "";
    // "myexams" is not "exams", so the folder name must match whole.
    QTest::newRow("a look-alike folder") << "/srv/games/myexams/one/one a.vesk"
                                         << "";
}

void TestEditorForm::gamesRootOf()
{
    QFETCH(QString, path);
    QFETCH(QString, root);
    QCOMPARE(GamesRootOf(path).value_or(QString()), root);
}

// ParseTableText splits rows at CR LF or LF and cells at the separator; empty cells are kept,
// empty rows are dropped, and quotes work as in CSV.
void TestEditorForm::tableText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QVector<QStringList>>("rows");

    QTest::newRow("spreadsheet rows") << "a\tb c\r\nd\t\te\r\n"
                                      << "\t" << QVector<QStringList>{{"a", "b c"}, {"d", "", "e"}};
    QTest::newRow("no line break at the end") << "a\tb"
                                              << "\t" << QVector<QStringList>{{"a", "b"}};
    QTest::newRow("empty rows are left out") << "a\n\n\nb\n"
                                             << "\t" << QVector<QStringList>{{"a"}, {"b"}};
    QTest::newRow("a quoted cell with the separator") << "x,\"big, grey\",y\n"
                                                      << "," << QVector<QStringList>{{"x", "big, grey", "y"}};
    QTest::newRow("doubled quotes") << "\"He said \"\"no\"\".\"\n"
                                    << "," << QVector<QStringList>{{"He said \"no\"."}};
    // A line break inside quotes stays in the cell instead of ending the row.
    QTest::newRow("a line break inside quotes") << "\"two\nlines\",b"
                                                << "," << QVector<QStringList>{{"two\nlines", "b"}};
    QTest::newRow("an empty quoted cell") << "\"\"\n"
                                          << "," << QVector<QStringList>{{""}};
    // A quote that does not open a cell is taken as an ordinary character.
    QTest::newRow("a quote inside a cell is kept") << "it\"s,b"
                                                   << "," << QVector<QStringList>{{"it\"s", "b"}};
}

void TestEditorForm::tableText()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QVector<QStringList>, rows);
    QCOMPARE(ParseTableText(text, separator.at(0)), rows);
}

// CsvSeparator picks the separator that occurs more often; with one comma and one semicolon, or
// with neither, it gives a comma.
void TestEditorForm::csvSeparator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::newRow("commas") << "a,b;c\nd"
                            << ",";
    QTest::newRow("semicolons") << "a;b;c\nd,e"
                                << ";";
    QTest::newRow("one cell") << "a\n"
                              << ",";
}

void TestEditorForm::csvSeparator()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QCOMPARE(CsvSeparator(text), separator.at(0));
}

// The rows bound the size check around 200 × 200: 250 × 150 passes, 251 wide or 400 high would be
// cut, and 100 × 120 would look small.
void TestEditorForm::pictureSizeNote_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("note");
    const QString cut = "so its edges would be cut off. Make it about 200 \u00d7 200 pixels.";
    const QString small = "so it would look small. Make it about 200 \u00d7 200 pixels.";
    QTest::newRow("exact") << 200 << 200 << "";
    QTest::newRow("near") << 250 << 150 << "";
    QTest::newRow("too wide") << 251 << 200 << cut;
    QTest::newRow("too small") << 100 << 120 << small;
    QTest::newRow("long and thin") << 40 << 400 << cut;
}

void TestEditorForm::pictureSizeNote()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, note);
    const QString found = PictureSizeNote(width, height);
    // An empty expected note means no note at all; otherwise only the opening with the size and
    // the closing advice are checked.
    if (note.isEmpty())
        QCOMPARE(found, QString());
    else
        QVERIFY2(found.startsWith(QStringLiteral("The picture is %1 \u00d7 %2 pixels").arg(width).arg(height))
                     && found.endsWith(note),
                 qPrintable(found));
}

// GameTypeOfFile decides by the game folder first and by the name's prefix otherwise; -1 stands
// for no type found.
void TestEditorForm::gameTypeOfFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("type");
    QTest::newRow("pictures folder") << "/usr/share/vezezude/exams/pictures/tests/farm.vesk" << int(GameType::Pictures);
    QTest::newRow("synonyms folder") << "/home/t/.local/share/vezezude/exams/synonym/a.vesk" << int(GameType::Synonyms);
    // "five a.vesk" lies in the one-word folder, and the folder wins over the name.
    QTest::newRow("folder before name") << "/x/exams/one/five a.vesk" << int(GameType::OneWord);
    QTest::newRow("by name") << "/home/t/Desktop/emo sad.vesk" << int(GameType::EmotiveWord);
    QTest::newRow("phrase style by name") << "/tmp/style 2.vesk" << int(GameType::PhraseStyle);
    QTest::newRow("unknown") << "/tmp/Games 2.vesk" << -1;
}

void TestEditorForm::gameTypeOfFile()
{
    QFETCH(QString, path);
    QFETCH(int, type);
    const std::optional<GameType> found = GameTypeOfFile(path);
    QCOMPARE(found ? int(*found) : -1, type);
}

// A checker that is kept must look at a picture again each time, not reuse what it found earlier.
void TestEditorForm::replacedPictureIsCheckedAgain()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/exams/pictures/images")));
    const QString picture = folder + QStringLiteral("/exams/pictures/images/cat.jpg");
    // Only the word list is copied from the fixture, so the picture is the only thing that differs
    // from it.
    QFile::copy(CheckerFixture + QStringLiteral("/exams/words.txt"), folder + QStringLiteral("/exams/words.txt"));
    QFile fake(picture);
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write("not a picture");
    fake.close();
    const ContentChecker checker(folder);
    const GameText line = GameText::fromText(QStringLiteral("cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee"));
    QCOMPARE(checker.lineProblems(GameType::Pictures, line, 0),
             QStringList{"Cannot load picture \"exams/pictures/images/cat.jpg\": it is not JPEG data."});
    // The teacher puts a real picture in its place while the checker is kept.
    QVERIFY(QFile::remove(picture));
    QVERIFY(QFile::copy(CheckerFixture + QStringLiteral("/exams/pictures/images/cat.jpg"), picture));
    // With a real JPEG in its place the same checker finds no problem.
    QCOMPARE(checker.lineProblems(GameType::Pictures, line, 0), QStringList{});
    QVERIFY(QFile::remove(picture));
    // Once the picture is removed, exactly one problem is reported again.
    QCOMPARE(checker.lineProblems(GameType::Pictures, line, 0).size(), 1);
}

// The tests run without a GUI application, and the moc include is needed because the class with
// Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEditorForm)
#include "tst_editorform.moc"
