// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// The rules behind the class window's sheets, without a window: how the
// hard questions are laid out under their game files, which questions a
// selection stands for, and where the game file of a question is found for
// the editor.
#include "ClassSheetRows.h"
#include "GameFileFormat.h"
#include "GameFolders.h"
#include "QuestionGameFile.h"
#include "VeskError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

HardQuestion question(GameType type, const QString &gameFile, int line = 1)
{
    HardQuestion made;
    made.type = type;
    made.gameFile = gameFile;
    made.line = line;
    return made;
}

void writeFile(const QString &path, const QByteArray &bytes = "The|sun|rose.\r\n")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

class TestClassSheets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void questionsStayUnderTheirGameFile();
    void chosenQuestionsComeOnceInTheOrderShown();
    void pupilsOfOneNameAreOrderedByAccount();
    void guessingLineAndNotesOnlyWhereTheyMeanSomething();
    void questionAsThePupilsSawIt_data();
    void questionAsThePupilsSawIt();
    void questionFromTheGameFilesHere_data();
    void questionFromTheGameFilesHere();
    void gameFileOfAQuestion_data();
    void gameFileOfAQuestion();

private:
    QTemporaryDir m_folder;
};

void TestClassSheets::initTestCase()
{
    // The teacher's own games folder is below the data home.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.filePath("data")));
}

void TestClassSheets::questionsStayUnderTheirGameFile()
{
    // Ranked per game file; the same name of another type is another file,
    // and a file met again after another keeps the ranking's order.
    const QVector<HardQuestion> questions = {question(GameType::OneWord, "a.vesk", 3),
                                             question(GameType::OneWord, "a.vesk", 1),
                                             question(GameType::Pictures, "a.vesk"),
                                             question(GameType::OneWord, "b.vesk"),
                                             question(GameType::OneWord, "a.vesk", 2)};
    const QVector<GameFileRow> rows = GameFileRows(questions);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].caption, "One Word: a.vesk");
    QCOMPARE(rows[0].questions, (QVector<int>{0, 1}));
    QCOMPARE(rows[1].caption, "Pictures: a.vesk");
    QCOMPARE(rows[2].questions, QVector<int>{3});
    QCOMPARE(rows[3].caption, "One Word: a.vesk");
    QCOMPARE(rows[3].questions, QVector<int>{4});
    QVERIFY(GameFileRows({}).isEmpty());
}

void TestClassSheets::chosenQuestionsComeOnceInTheOrderShown()
{
    const QVector<HardQuestion> shown = {question(GameType::OneWord, "a.vesk", 1),
                                         question(GameType::OneWord, "a.vesk", 2),
                                         question(GameType::OneWord, "a.vesk", 3)};
    const QVector<HardQuestion> chosen = QuestionsChosen(shown, {2, 0, 7});
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen[0].line, 1);
    QCOMPARE(chosen[1].line, 3);
}

void TestClassSheets::pupilsOfOneNameAreOrderedByAccount()
{
    ClassOverview overview;
    for (const ClassPupil &pupil :
         {ClassPupil{"Ben", "pupils"}, ClassPupil{"Anna", "pupils"}, ClassPupil{"Anna", "anna"}})
        overview.pupils.append({pupil, {}});
    QStringList captions;
    for (const ClassPupil &pupil : PupilsByName(overview))
        captions << PupilCaption(pupil);
    QCOMPARE(captions, (QStringList{"Anna (anna)", "Anna (pupils)", "Ben (pupils)"}));
}

void TestClassSheets::guessingLineAndNotesOnlyWhereTheyMeanSomething()
{
    HardQuestion hard = question(GameType::OneWord, "a.vesk", 4);
    hard.point = 2;
    hard.pupils = 3;
    hard.right = 1;
    hard.facility = 1.0 / 3;
    hard.choices = 4;
    hard.guessing = 0.25;
    hard.likelyMiskeyed = true;
    const QStringList ofTheClass = QuestionRowTexts(hard, ShownQuestion{"The _____ sat.", {}, {}}, true);
    QCOMPARE(ofTheClass.mid(0, 4), (QStringList{"The _____ sat.", "33%", "3", "25% (1 of 4)"}));
    QVERIFY(ofTheClass[4].contains("check the game file"));
    // Without its game file the question is where it stands in it, said so.
    QVERIFY(QuestionRowTexts(hard, std::nullopt, true)[0].startsWith(
        "Line 4, point 2 (the game file on this machine does not hold it"));
    // One pupil's question has no class to compare with: no notes.
    QCOMPARE(QuestionRowTexts(hard, std::nullopt, false)[4], QString());
    // A question of no boxes to pick from has no guessing line.
    hard.choices = 0;
    hard.guessing = 0;
    QCOMPARE(QuestionRowTexts(hard, std::nullopt, true)[3], QString());
}

void TestClassSheets::questionAsThePupilsSawIt_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("point");
    QTest::addColumn<QStringList>("rightCaptions");
    QTest::addColumn<QString>("text"); // empty: the line no longer holds the question
    QTest::addColumn<QStringList>("choices");
    const int oneWord = int(GameType::OneWord);
    QTest::newRow("One Word") << oneWord << "The|black|cat|slept|on|the|wall." << 1 << QStringList{"cat"}
                              << "The black _____ slept on the wall." << QStringList();
    // The blank takes the whole field, its stop too, as in the game.
    QTest::newRow("One Word, two blanks drawn")
        << oneWord << "The|black|cat|slept|on|the|wall." << 1 << QStringList{"cat", "wall"}
        << "The black _____ slept on the _____" << QStringList();
    // The first word is never asked: the same word later is.
    QTest::newRow("One Word, not the first word")
        << oneWord << "Cats|chase|Cats." << 1 << QStringList{"Cats"} << "Cats chase _____" << QStringList();
    QTest::newRow("One Word, changed since")
        << oneWord << "The|black|dog|slept." << 1 << QStringList{"cat"} << QString() << QStringList();
    QTest::newRow("Five Words: the sentence of the blank")
        << int(GameType::FiveWords) << "Tom|ran|home.|The|cat|slept|on|the|mat.|Birds|sang." << 3 << QStringList{"cat"}
        << "The _____ slept on the mat." << QStringList();
    QTest::newRow("Five Words, the last sentence without a stop")
        << int(GameType::FiveWords) << "Tom|ran.|Birds|sang|loudly" << 2 << QStringList{"sang"} << "Birds _____ loudly"
        << QStringList();
    QTest::newRow("Synonyms: the underlined word marked")
        << int(GameType::Synonyms) << "big|large|small|tiny|red|The bigger dog is big." << 1 << QStringList{"large"}
        << "The bigger dog is [big]." << QStringList{"large", "small", "tiny", "red"};
    QTest::newRow("Synonyms, a word the game does not underline")
        << int(GameType::Synonyms) << "big|large|small|tiny|red|The bigger dog." << 1 << QStringList{"large"}
        << "The bigger dog." << QStringList{"large", "small", "tiny", "red"};
    QTest::newRow("Synonyms, changed since") << int(GameType::Synonyms) << "big|huge|small|tiny|red|A big dog." << 1
                                             << QStringList{"large"} << QString() << QStringList();
    QTest::newRow("Emotive Word: the passage")
        << int(GameType::EmotiveWord) << "frantic|The|bird|made|frantic|calls." << 1 << QStringList{"frantic"}
        << "The bird made frantic calls." << QStringList();
    QTest::newRow("Phrase Style: the second choice point")
        << int(GameType::PhraseStyle) << "Once,|a|b|c|then|d|e|f|and|g|h|i|the end." << 2 << QStringList{"d"}
        << "then [d / e / f] and" << QStringList{"d", "e", "f"};
    QTest::newRow("Phrase Style, no such choice point")
        << int(GameType::PhraseStyle) << "Once,|a|b|c|then|d|e|f|and|g|h|i|the end." << 4 << QStringList{"d"}
        << QString() << QStringList();
    QTest::newRow("Pictures: the picture and its eight words")
        << int(GameType::Pictures) << "cat.jpg|Cat!|dog|cow|hen|pig|owl|fox|bee" << 1 << QStringList{"Cat"} << "cat.jpg"
        << QStringList{"Cat", "dog", "cow", "hen", "pig", "owl", "fox", "bee"};
    QTest::newRow("Pictures, changed since")
        << int(GameType::Pictures) << "cat.jpg|Dog|cat" << 1 << QStringList{"Cat"} << QString() << QStringList();
}

void TestClassSheets::questionAsThePupilsSawIt()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    QFETCH(int, point);
    QFETCH(QStringList, rightCaptions);
    QFETCH(QString, text);
    QFETCH(QStringList, choices);
    HardQuestion asked = question(GameType(type), "a.vesk");
    asked.point = point;
    asked.rightCaptions = rightCaptions;
    const std::optional<ShownQuestion> shown = QuestionOfLine(asked, line);
    QCOMPARE(shown.has_value(), !text.isEmpty());
    if (!shown)
        return;
    QCOMPARE(shown->text, text);
    QCOMPARE(shown->choices, choices);
}

void TestClassSheets::questionFromTheGameFilesHere_data()
{
    QTest::addColumn<QString>("root"); // "program" or "teacher's": where the game and its pictures are
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<QString>("text"); // empty: not shown
    QTest::addColumn<bool>("thumbnail");
    QTest::newRow("installed, with its picture") << "program" << 1 << true << "cat.jpg" << true;
    QTest::newRow("the teacher's, its picture beside it") << "teacher's" << 1 << true << "cat.jpg" << true;
    QTest::newRow("picture missing") << "program" << 1 << false << "cat.jpg (picture not found)" << false;
    QTest::newRow("a picture name leaving the folder")
        << "program" << 2 << true << "../cat.jpg (picture not found)" << false;
    // Named nothing, the picture would be the images folder itself.
    QTest::newRow("no picture name") << "program" << 3 << true << "(picture not found)" << false;
    QTest::newRow("line no longer there") << "program" << 4 << true << QString() << false;
    QTest::newRow("game file not on this machine") << QString() << 1 << true << QString() << false;
}

void TestClassSheets::questionFromTheGameFilesHere()
{
    QFETCH(QString, root);
    QFETCH(int, line);
    QFETCH(bool, withPicture);
    QFETCH(QString, text);
    QFETCH(bool, thumbnail);
    QTemporaryDir folder;
    const QString programFolder = folder.filePath("program");
    QDir(m_folder.filePath("data")).removeRecursively();
    const QString gameRoot = root == u"program" ? programFolder : UserGamesRoot();
    if (!root.isEmpty()) {
        writeFile(gameRoot + GameTypeFolder(GameType::Pictures) + "/pic pets.vesk",
                  "cat.jpg|Cat|dog|cow|hen|pig|owl|fox|bee\r\n../cat.jpg|Cat|dog|cow|hen|pig|owl|fox|bee\r\n"
                  "|Cat|dog|cow|hen|pig|owl|fox|bee\r\n");
    }
    if (withPicture)
        writeFile(PictureFilePath(gameRoot, "cat.jpg"), "a picture");
    HardQuestion asked = question(GameType::Pictures, "pic pets.vesk", line);
    asked.point = 1;
    asked.rightCaptions = {"Cat"};

    QuestionGameFiles files(GameRoots(programFolder, QString()));
    const std::optional<ShownQuestion> shown = files.shown(asked);
    QCOMPARE(shown.has_value(), !text.isEmpty());
    if (!shown)
        return;
    QCOMPARE(shown->text, text);
    QCOMPARE(shown->picturePath, thumbnail ? QDir::cleanPath(PictureFilePath(gameRoot, "cat.jpg")) : QString());
    QCOMPARE(shown->choices.size(), 8);
}

void TestClassSheets::gameFileOfAQuestion_data()
{
    QTest::addColumn<QString>("gameFile");
    QTest::addColumn<bool>("inProgramFolder");
    QTest::addColumn<bool>("inTeachersFolder");
    QTest::addColumn<bool>("programFolderKnown");
    QTest::addColumn<QString>("found"); // "program", "teacher's", or empty: an error
    QTest::addColumn<QStringList>("error"); // words of the message
    const QString name = QStringLiteral("one sun.vesk");
    QTest::newRow("installed") << name << true << false << true << "program" << QStringList();
    QTest::newRow("teacher's own") << name << false << true << true << "teacher's" << QStringList();
    QTest::newRow("both: the installed one") << name << true << true << true << "program" << QStringList();
    QTest::newRow("neither") << name << false << false << true << QString()
                             << QStringList{"The One Word game \"one sun.vesk\" is in none of the games folders: \"",
                                            "/program/exams/one\", \"", "/data/vezezude/exams/one\"."};
    QTest::newRow("another case") << QStringLiteral("ONE Sun.vesk") << true << false << true << "program"
                                  << QStringList();
    QTest::newRow("no program folder: the teacher's") << name << true << true << false << "teacher's" << QStringList();
    QTest::newRow("no program folder, not the teacher's")
        << name << true << false << false << QString()
        << QStringList{"is in none of the games folders: \"", "/data/vezezude/exams/one\"."};
    // The name comes from a pupil's machine.
    QTest::newRow("a path") << "../../one/" + name << true << true << true << QString()
                            << QStringList{"is not the name of a game file"};
    QTest::newRow("the folder above") << ".." << true << true << true << QString()
                                      << QStringList{"is not the name of a game file"};
    QTest::newRow("no name") << "" << true << true << true << QString()
                             << QStringList{"is not the name of a game file"};
}

void TestClassSheets::gameFileOfAQuestion()
{
    QFETCH(QString, gameFile);
    QFETCH(bool, inProgramFolder);
    QFETCH(bool, inTeachersFolder);
    QFETCH(bool, programFolderKnown);
    QFETCH(QString, found);
    QFETCH(QStringList, error);
    QTemporaryDir folder;
    const QString programFolder = folder.filePath("program");
    const QString installed = programFolder + "/exams/one/one sun.vesk";
    const QString own = TeacherGamesFolder(GameType::OneWord) + "/one sun.vesk";
    QDir(m_folder.filePath("data")).removeRecursively();
    if (inProgramFolder)
        writeFile(installed);
    if (inTeachersFolder)
        writeFile(own);
    const HardQuestion asked = question(GameType::OneWord, gameFile);
    const QStringList roots = GameRoots(programFolderKnown ? programFolder : QString(), QString());

    if (!found.isEmpty()) {
        QCOMPARE(QuestionGameFilePath(roots, asked), QDir::cleanPath(found == u"program" ? installed : own));
        return;
    }
    try {
        QuestionGameFilePath(roots, asked);
        QFAIL("no error");
    } catch (const VeskError &raised) {
        for (const QString &words : error)
            QVERIFY2(raised.message().contains(words), qPrintable(raised.message()));
    }
}

QTEST_GUILESS_MAIN(TestClassSheets)
#include "tst_classsheets.moc"
