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

// Creates the parent folders first, because QFile cannot open a file in a folder that does not
// exist. Any failure to open or write stops the whole run with qFatal, so a later "not found"
// result can only come from the lookup itself. The content is one line of "|"-separated fields
// ended by CRLF.
void writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("The|sun|rose.\r\n") < 0)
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
    void gameFileOfAQuestion_data();
    void gameFileOfAQuestion();

private:
    // Lives for the whole test case; its "data" subfolder is XDG_DATA_HOME, so TeacherGamesFolder
    // resolves inside it rather than in the user's real data.
    QTemporaryDir m_folder;
};

// Runs before every other slot, so each later TeacherGamesFolder call already sees this folder.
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
    // Rows hold indices into questions, not copies. Indices 0 and 1 (One Word a.vesk) share row 0,
    // and Pictures a.vesk is row 1 despite the same name. b.vesk is row 2. Index 4, though One
    // Word a.vesk again, comes after b.vesk and so opens row 3 rather than joining row 0.
    const QVector<GameFileRow> rows = GameFileRows(questions);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].caption, "One Word: a.vesk");
    QCOMPARE(rows[0].questions, (QVector<int>{0, 1}));
    QCOMPARE(rows[1].caption, "Pictures: a.vesk");
    QCOMPARE(rows[2].questions, QVector<int>{3});
    QCOMPARE(rows[3].caption, "One Word: a.vesk");
    QCOMPARE(rows[3].questions, QVector<int>{4});
    // An empty list yields no rows at all.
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
    // Two pupils share the name Anna; the account breaks the tie, so "anna" sorts before "pupils".
    // Captions read "Name (account)".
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
    // One right of three pupils gives a facility of 1/3, written "33%". The guessing of 0.25 over
    // four choices is written "25% (1 of 4)".
    hard.facility = 1.0 / 3;
    hard.choices = 4;
    hard.guessing = 0.25;
    hard.likelyMiskeyed = true;
    const QStringList ofTheClass = QuestionRowTexts(hard, true);
    // The texts are, in order: place in the file, facility, pupils, guessing line, notes.
    QCOMPARE(ofTheClass.mid(0, 4), (QStringList{"Line 4, point 2", "33%", "3", "25% (1 of 4)"}));
    QVERIFY(ofTheClass[4].contains("check the game file"));
    // One pupil's question has no class to compare with: no notes.
    QCOMPARE(QuestionRowTexts(hard, false)[4], QString());
    // A question of no boxes to pick from has no guessing line.
    hard.choices = 0;
    hard.guessing = 0;
    // With no choices the guessing column is empty rather than "0%".
    QCOMPARE(QuestionRowTexts(hard, true)[3], QString());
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
    // When the file is in both folders, the installed copy wins.
    QTest::newRow("both: the installed one") << name << true << true << true << "program" << QStringList();
    // The message lists the searched folders, the program's first and then the teacher's under
    // data/vezezude.
    QTest::newRow("neither") << name << false << false << true << QString()
                             << QStringList{"The One Word game \"one sun.vesk\" is in none of the games folders: \"",
                                            "/program/exams/one\", \"", "/data/vezezude/exams/one\"."};
    // The name matches regardless of case; the path returned carries the on-disk spelling "one
    // sun.vesk".
    QTest::newRow("another case") << QStringLiteral("ONE Sun.vesk") << true << false << true << "program"
                                  << QStringList();
    // With an empty program folder, only the teacher's folder is searched, although the installed
    // file was still written.
    QTest::newRow("no program folder: the teacher's") << name << true << true << false << "teacher's" << QStringList();
    // Here the message names only the teacher's folder.
    QTest::newRow("no program folder, not the teacher's")
        << name << true << false << false << QString()
        << QStringList{"is in none of the games folders: \"", "/data/vezezude/exams/one\"."};
    // The name comes from a pupil's machine.
    QTest::newRow("a path") << "../../one/" + name << true << true << true << QString()
                            << QStringList{"is not the name of a game file"};
    // ".." and the empty name are refused even though files exist in both folders.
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
    // Each row gets a fresh program folder, but the teacher's folder sits under m_folder. That is
    // why the next steps clear it, so one row's file cannot leak into the next.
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
    // An empty first argument stands for an unknown program folder.
    const QStringList roots = GameRoots(programFolderKnown ? programFolder : QString(), QString());

    if (!found.isEmpty()) {
        // cleanPath normalises the expected path before it is compared with the path returned.
        QCOMPARE(QuestionGameFilePath(roots, asked), QDir::cleanPath(found == u"program" ? installed : own));
        return;
    }
    // QFAIL is reached only if no VeskError is thrown. Every expected fragment must appear in the
    // message, and on failure the whole message is printed.
    try {
        QuestionGameFilePath(roots, asked);
        QFAIL("no error");
    } catch (const VeskError &raised) {
        for (const QString &words : error)
            QVERIFY2(raised.message().contains(words), qPrintable(raised.message()));
    }
}

// Runs under a QCoreApplication, since these rules need no window.
QTEST_GUILESS_MAIN(TestClassSheets)
#include "tst_classsheets.moc"
