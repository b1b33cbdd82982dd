// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AssignedGamesView.h"
#include "ClassOverviewView.h"
#include "ClassWindow.h"
#include "ContentChecker.h"
#include "GameEditor.h"
#include "GameFileFormat.h"
#include "GameTableModel.h"
#include "HardQuestionsView.h"
#include "ProgressView.h"
#include "RegistryUnit.h"
#include "ResultsServer.h"
#include "VodaEngine.h"
#include "WordList.h"
#include "support/Attempts.h"
#include "support/ClassFixture.h"
#include "support/FakeGameView.h"
#include "support/GuiTestMain.h"
#include "support/ProgramFixture.h"
#include "support/SchoolServer.h"
#include "support/ScriptedDialogs.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

const QDateTime Now = QDateTime::currentDateTimeUtc();

struct Given
{
    int line;
    QString caption;
    QString rightCaption;
};

// A One Word game of animals.vesk (four boxes per question) ended at ended.
Attempt game(const QVector<Given> &answers, const QDateTime &ended = Now,
             const QString &gameFile = QStringLiteral("animals.vesk"), GameType type = GameType::OneWord)
{
    AttemptBuilder attempt;
    attempt.type(type).gameFile(gameFile).lines(10).played(ended.addSecs(-60), ended);
    for (const Given &given : answers) {
        const bool right = given.caption == given.rightCaption;
        attempt.answer({given.line, 1, given.caption, given.rightCaption, 4, right, 1000});
    }
    return attempt;
}

// The One Word game file the fixture's answers come from, with a fourth
// question nobody has answered.
const QByteArray AnimalsAndHorses = AnimalsGame + "Two|brown|horses|trotted|along|the|muddy|country|lane|together.\r\n";

const QString OneWordFolder = QStringLiteral("exams/one");

// The lines of a text file, or an empty list when it cannot be read.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Plays a game file of the type's tab to its end, clicking the boxes in
// turn; the messages the game showed, or a failure.
QStringList playedMessages(const QString &programFolder, GameType type, const QString &gameFile, int *linesPlayed)
{
    FakeGameView view;
    view.activeType = type;
    VodaEngine engine(view, [] { return 20261213u; });
    engine.ProgramFolder = programFolder;
    engine.WordList = ReadWordList(WordListFilePath(programFolder));
    engine.NewGame(gameFile);
    for (int click = 0; engine.GameRunning && click < 200; ++click)
        engine.AnswerClicked(1 + click % 8);
    if (engine.GameRunning || view.attempts.isEmpty())
        return {QStringLiteral("the game did not end")};
    *linesPlayed = view.attempts.last().lines;
    return view.messages;
}

} // namespace

class TestClassWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void overviewShowsEveryPupilAndTheAverage();
    void periodLeavesOutOlderGames();
    void sortingKeepsTheAverageLast();
    void hardQuestionsRankAndFlag();
    void hardQuestionsReadAsThePupilsSawThem();
    void doubleClickShowsThePupilsProgress();
    void resultsAreShownWithTheirAids();
    void exportsOverviewAndHardQuestions();
    void everyClassIsPrintedOnAPageOfItsOwn();
    void practiceGameOfTheClassIsCheckedAndPlayed();
    void practiceGameOfOnePupilHasTheirMisses();
    void practiceGameRefusesWhatItCannotMake_data();
    void practiceGameRefusesWhatItCannotMake();
    void askedPasswordIsUsed();
    void cancelledPasswordShowsNothing();
    void lostServerIsSaidAndRecovered();
    void longFailureKeepsTheWindowsWidth_data();
    void longFailureKeepsTheWindowsWidth();
    void loginWithoutTheTeachersRoleSeesNothing();
    void statusIsReadOutInAWindow();
    void datesAreShortDatesWithBothEnds();
    void sheetKeysWorkWhereverTheFocusIs_data();
    void sheetKeysWorkWhereverTheFocusIs();
    void editThisQuestionOpensTheEditorAtItsLine_data();
    void editThisQuestionOpensTheEditorAtItsLine();
    void editThisQuestionSaysWhatStopsIt_data();
    void editThisQuestionSaysWhatStopsIt();
    void editorKeepsItsChangesUntilAsked();

private:
    void send(const QString &login, const QString &player, const Attempt &attempt);
    // A window as the teacher opens it, once it shows the class 5A.
    std::unique_ptr<TClassForm> openWindow(const QString &connection, PeriodChoice period = PeriodChoice::All);

    // Selects the questions of animals.vesk on these lines in the tree shown.
    static void selectLines(TClassForm &window, const QVector<int> &lines);
    // The row of the question of the game file on that line in the tree shown.
    static QTreeWidgetItem *questionRow(TClassForm &window, int line, const QString &gameFile = "animals.vesk");
    // The window shown as the active one, its hard questions sheet open.
    static void activateHardQuestions(TClassForm &window);
    // The One Word folder of the teacher's own games.
    static QString teachersOneWordFolder();

    ScriptedDialogs &dialogs() { return m_program.dialogs; }

    SchoolServer m_school;
    ProgramFixture m_program;
};

void TestClassWindow::initTestCase()
{
    QVERIFY2(m_school.start(), qPrintable(m_school.error()));
}

// Class 5A: Anna and Ben answer questions 2 and 3 right and 1 wrong, both
// picking "dog"; Cleo answers 1 right ("cat") and 2 and 3 wrong, then
// plays 2 again right; Dan never played. So the stronger pupils (Anna and
// Ben) prefer a wrong answer on line 1. Anna also played an old Pictures
// game 40 days ago.
void TestClassWindow::init()
{
    dialogs() = {};
    m_program.writeFile(OneWordFolder + "/animals.vesk", AnimalsAndHorses);
    QVERIFY(QDir(teachersOneWordFolder()).removeRecursively());
    QVERIFY2(m_school.newDatabase(), qPrintable(m_school.error()));
    QCOMPARE(enrolClasses(m_school), QString());
    const QVector<Given> strong = {{1, "dog", "cat"}, {2, "red", "red"}, {3, "sun", "sun"}};
    send("anna", "Anna", game(strong));
    send("ben", "Ben", game(strong));
    send("pupils", "Cleo", game({{1, "cat", "cat"}, {2, "blue", "red"}, {3, "moon", "sun"}}, Now.addSecs(-600)));
    send("pupils", "Cleo", game({{2, "red", "red"}}));
    send("anna", "Anna", game({{1, "a tree", "a tree"}}, Now.addDays(-40), "old.vesk", GameType::Pictures));
}

void TestClassWindow::send(const QString &login, const QString &player, const Attempt &attempt)
{
    const QString error = errorOf([&] { ResultsServer(m_school.connectionAs(login)).send(player, attempt); });
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

std::unique_ptr<TClassForm> TestClassWindow::openWindow(const QString &connection, PeriodChoice period)
{
    auto window = std::make_unique<TClassForm>(connection, m_program.services);
    window->PeriodCombo->setCurrentIndex(int(period));
    QSignalSpy questions(&window->Loader(), &ClassLoader::hardQuestionsLoaded);
    window->show();
    if (!questions.wait(20000))
        qWarning("no hard questions came: %s", qPrintable(window->StatusLabel->text()));
    return window;
}

void TestClassWindow::overviewShowsEveryPupilAndTheAverage()
{
    const auto window = openWindow(m_school.connectionAs("teacher"));
    QCOMPARE(window->ShownClass(), "5A");
    QCOMPARE(window->ClassCombo->count(), 2);
    QTableWidget *table = window->Overview->Table;
    QCOMPARE(table->rowCount(), 5);
    const int oneWord = 1 + int(GameType::OneWord);
    const int pictures = 1 + int(GameType::Pictures);
    const QStringList expected[] = {
        {"Anna (anna)", "100% · 1 game", "67% · 1 game"},
        {"Ben (ben)", "no games", "67% · 1 game"},
        {"Cleo (pupils)", "no games", "50% · 2 games"},
        {"Dan (pupils)", "no games", "no games"},
        // The mean of the pupils' rates (67, 67, 50), over all their games.
        {"Mean of the pupils' rates", "100% · 1 game", "61% · 4 games"},
    };
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(table->item(row, 0)->text(), expected[row][0]);
        QCOMPARE(table->item(row, pictures)->text(), expected[row][1]);
        QCOMPARE(table->item(row, oneWord)->text(), expected[row][2]);
    }
    // Coloured by rate, the value written all the same.
    QCOMPARE(table->item(0, pictures)->background().color(), table->item(4, pictures)->background().color());
    QVERIFY(table->item(0, oneWord)->background().color() != table->item(0, pictures)->background().color());
    QCOMPARE(table->item(3, oneWord)->background().style(), Qt::NoBrush);
}

void TestClassWindow::periodLeavesOutOlderGames()
{
    const auto window = openWindow(m_school.connectionAs("teacher"), PeriodChoice::ThisMonth);
    const int pictures = 1 + int(GameType::Pictures);
    QCOMPARE(window->Overview->Table->item(0, pictures)->text(), "no games");
    QCOMPARE(window->Overview->Table->item(4, pictures)->text(), "no games");
    for (const HardQuestion &question : window->HardQuestions->shownQuestions())
        QCOMPARE(question.gameFile, "animals.vesk");

    // Dates start as the month shown, to be narrowed or widened.
    window->PeriodCombo->setCurrentIndex(int(PeriodChoice::Dates));
    Q_EMIT window->PeriodCombo->activated(int(PeriodChoice::Dates));
    const QDate today = QDate::currentDate();
    QCOMPARE(window->FromEdit->date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(window->ToEdit->date(), today);
    QVERIFY(window->FromEdit->isEnabled());
}

void TestClassWindow::sortingKeepsTheAverageLast()
{
    const auto window = openWindow(m_school.connectionAs("teacher"));
    const int oneWord = 1 + int(GameType::OneWord);
    window->Overview->Table->horizontalHeader()->setSortIndicator(oneWord, Qt::AscendingOrder);
    QTableWidget *table = window->Overview->Table;
    QCOMPARE(table->item(0, 0)->text(), "Cleo (pupils)");
    QCOMPARE(table->item(3, 0)->text(), "Dan (pupils)"); // no rate: last of the pupils
    QCOMPARE(table->item(4, 0)->text(), "Mean of the pupils' rates");
    table->horizontalHeader()->setSortIndicator(oneWord, Qt::DescendingOrder);
    QCOMPARE(table->item(2, 0)->text(), "Cleo (pupils)");
    QCOMPARE(table->item(4, 0)->text(), "Mean of the pupils' rates");
}

void TestClassWindow::hardQuestionsRankAndFlag()
{
    const auto window = openWindow(m_school.connectionAs("teacher"));
    QVector<HardQuestion> questions;
    for (const HardQuestion &question : window->HardQuestions->shownQuestions()) {
        if (question.gameFile == u"animals.vesk")
            questions.append(question);
    }
    QCOMPARE(questions.size(), 3);
    // Cleo's later right answer to line 2 does not count: her first was wrong.
    QCOMPARE(questions[0].line, 1);
    QCOMPARE(questions[0].pupils, 3);
    QCOMPARE(questions[0].right, 1);
    QCOMPARE(questions[0].guessing, 0.25);
    // Three first attempts cannot carry a flag on the choices, however the
    // stronger pupils picked.
    QVERIFY(!questions[0].likelyMiskeyed);
    QCOMPARE(questions[0].unusedChoices, 0);
    QCOMPARE(questions[0].choiceShares.size(), 2);
    QCOMPARE(questions[0].choiceShares[0].caption, "cat");
    QVERIFY(questions[0].choiceShares[0].right);
    QCOMPARE(questions[0].choiceShares[1].caption, "dog");
    QCOMPARE(questions[0].choiceShares[1].players, (QStringList{"Anna", "Ben"}));
    QCOMPARE(questions[0].choiceShares[1].share, 2.0 / 3);
    QCOMPARE(questions[1].line, 2);
    QCOMPARE(questions[1].facility, 2.0 / 3);
    QCOMPARE(questions[1].choiceShares[1].players, QStringList{"Cleo"});
    QCOMPARE(questions[2].line, 3);

    // The tree shows the same, the notes in words.
    QTreeWidgetItem *file =
        window->HardQuestions->Tree->topLevelItem(window->HardQuestions->Tree->topLevelItemCount() - 1);
    QCOMPARE(file->text(0), "One Word: animals.vesk");
    QCOMPARE(file->child(0)->text(1), "33%");
    QCOMPARE(file->child(0)->text(4), "near guessing; too few first attempts (3) to flag choices");
    QCOMPARE(file->child(0)->child(0)->text(4), "Cleo");
    QCOMPARE(file->child(0)->child(1)->text(4), "Anna, Ben");
}

// The shipped Pictures game's first line shows cat.jpg with eight words,
// "cat" right; Anna picks "dog", Ben "cat".
void TestClassWindow::hardQuestionsReadAsThePupilsSawThem()
{
    const QString pictures = QStringLiteral("pic animals 1.vesk");
    send("anna", "Anna", game({{1, "dog", "cat"}}, Now, pictures, GameType::Pictures));
    send("ben", "Ben", game({{1, "cat", "cat"}}, Now, pictures, GameType::Pictures));
    const auto window = openWindow(m_school.connectionAs("teacher"));
    window->resize(900, 700);
    activateHardQuestions(*window);

    // The picture, as its thumbnail; the right answer first, then every
    // word of the line, those nobody picked greyed.
    QTreeWidgetItem *picture = questionRow(*window, 1, pictures);
    QVERIFY(picture);
    QCOMPARE(picture->text(0), "cat.jpg");
    QVERIFY(!picture->icon(0).isNull());
    QStringList choices;
    for (int child = 0; child < picture->childCount(); ++child)
        choices << picture->child(child)->text(0) + " " + picture->child(child)->text(1);
    QCOMPARE(choices,
             (QStringList{"✓ cat 50%", "✗ dog 50%", "✗ cow 0%", "✗ hen 0%", "✗ pig 0%", "✗ ant 0%", "✗ owl 0%",
                          "✗ bee 0%"}));
    const QColor greyed = window->HardQuestions->Tree->palette().color(QPalette::Disabled, QPalette::Text);
    QVERIFY(picture->child(1)->foreground(0).color() != greyed);
    QCOMPARE(picture->child(2)->foreground(0).color(), greyed);
    QCOMPARE(picture->child(7)->foreground(3).color(), greyed);
    // Notes are never cut: the whole text wraps, and is the tooltip too.
    QVERIFY(window->HardQuestions->Tree->wordWrap());
    QCOMPARE(picture->toolTip(4), picture->text(4));
    QCOMPARE(picture->text(4), "too few first attempts (2) to flag choices");

    // The sentence with its blank; the One Word boxes were drawn for each
    // pupil, so only the right one and those picked are listed.
    QTreeWidgetItem *sentence = questionRow(*window, 1);
    QCOMPARE(sentence->text(0), "The black _____ slept on the garden wall all afternoon.");
    QCOMPARE(sentence->childCount(), 2);
    QVERIFY(sentence->toolTip(0).contains("drawn anew for each pupil"));
    // In a narrow window the sentence takes more lines rather than being cut.
    QTreeWidget *tree = window->HardQuestions->Tree;
    const int oneLine = tree->visualItemRect(sentence->child(0)).height();
    window->resize(560, 700);
    QCoreApplication::processEvents();
    QVERIFY2(tree->visualItemRect(sentence).height() >= 2 * oneLine,
             qPrintable(
                 QStringLiteral("%1 against a line of %2").arg(tree->visualItemRect(sentence).height()).arg(oneLine)));
    // A game that is not on this machine is where it stands in its file.
    QTreeWidgetItem *elsewhere = questionRow(*window, 1, "old.vesk");
    QVERIFY(elsewhere->text(0).startsWith("Line 1, point 1 (the game file on this machine does not hold it"));
    QVERIFY(elsewhere->icon(0).isNull());
}

void TestClassWindow::doubleClickShowsThePupilsProgress()
{
    const auto window = openWindow(m_school.connectionAs("teacher"));
    QSignalSpy progress(&window->Loader(), &ClassLoader::progressLoaded);
    Q_EMIT window->Overview->Table->cellDoubleClicked(2, 0);
    QVERIFY(progress.wait(20000));
    QVERIFY(window->PupilView && window->PupilView->isVisible());
    QCOMPARE(window->PupilView->player(), "Cleo");
    QCOMPARE(window->PupilView->progress().attempts.size(), 2);
    QVERIFY(window->PupilView->windowTitle().contains("Cleo (pupils)"));
}

// The overview says which games were played with aids, in words at a glance
// and in sentences on hovering and to screen readers; the pupil's progress
// says it per game.
void TestClassWindow::resultsAreShownWithTheirAids()
{
    Attempt aided = game({{1, "cat", "cat"}}, Now.addSecs(-120));
    aided.aids = QStringLiteral("size-200 font:Andika");
    send("ben", "Ben", aided);
    Attempt older = game({{3, "sun", "sun"}}, Now.addSecs(-300));
    older.aids = std::nullopt; // sent by a program that kept no aids
    send("pupils", "Cleo", older);

    const auto window = openWindow(m_school.connectionAs("teacher"));
    QTableWidget *table = window->Overview->Table;
    QCOMPARE(table->horizontalHeaderItem(AidsColumn)->text(), "Aids");
    const QStringList expected = {"none", "1 of 2 games: 200 %, Andika", "none · 1 not recorded", "",
                                  "1 of 7 games: 200 %, Andika · 1 not recorded"};
    for (int row = 0; row < 5; ++row)
        QCOMPARE(table->item(row, AidsColumn)->text(), expected[row]);
    const QString said = QStringLiteral("Played with aids: 1 of 2 games (200 %, Andika).");
    QCOMPARE(table->item(1, AidsColumn)->toolTip(), said);
    QCOMPARE(table->item(1, AidsColumn)->data(Qt::AccessibleDescriptionRole).toString(), said);

    QSignalSpy progress(&window->Loader(), &ClassLoader::progressLoaded);
    Q_EMIT window->Overview->Table->cellDoubleClicked(1, 0);
    QVERIFY(progress.wait(20000));
    QTableWidget *games = window->PupilView->LastGamesTable;
    const int aidsColumn = games->columnCount() - 1;
    QCOMPARE(games->horizontalHeaderItem(aidsColumn)->text(), "Aids");
    QCOMPARE(games->item(0, aidsColumn)->text(), "none"); // the newest first
    QCOMPARE(games->item(1, aidsColumn)->text(), "200 %, Andika");
}

void TestClassWindow::exportsOverviewAndHardQuestions()
{
    const auto window = openWindow(m_school.connectionAs("teacher"));
    QTemporaryDir folder;
    const QString csv = folder.filePath("overview.csv");
    const QString hard = folder.filePath("hard.csv");
    const QString pdf = folder.filePath("overview.pdf");
    dialogs().saveAnswers = {csv, hard, pdf};
    window->ExportOverviewCsv();
    window->ExportHardQuestionsCsv();
    window->ExportOverviewPdf();
    QCOMPARE(dialogs().saveRequests[0].proposedName.left(12), "VESK Class 5");

    QFile overview(csv);
    QVERIFY(overview.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = overview.readAll().split('\n');
    QCOMPARE(lines[0],
             "\xEF\xBB\xBFPlayer,Account,Pictures success %,Pictures games,One Word success %,One Word games,"
             "Five Words success %,Five Words games,Synonyms success %,Synonyms games,"
             "Emotive Word success %,Emotive Word games,Phrase Style success %,Phrase Style games,Aids\r");
    QCOMPARE(lines[1], "Anna,anna,100.0,1,66.7,1,,0,,0,,0,,0,none\r");
    QCOMPARE(lines[4], "Dan,pupils,,0,,0,,0,,0,,0,,0,\r");
    QCOMPARE(lines[5], "Mean of the pupils' rates,,100.0,1,61.1,4,,0,,0,,0,,0,none\r");

    QFile questions(hard);
    QVERIFY(questions.open(QIODevice::ReadOnly));
    const QByteArray text = questions.readAll();
    QVERIFY(text.startsWith("\xEF\xBB\xBFGame type,"));
    // Last, the question as the pupils saw it, read from the game file.
    QVERIFY(text.contains("One Word,animals.vesk,1,1,33.3,3,4,25.0,no,0,dog,no,66.7,Anna; Ben,"
                          "The black _____ slept on the garden wall all afternoon.\r\n"));

    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY(bytes.size() > 1000);
    // The class's name is in the document's title, as UTF-16 (big-endian).
    QByteArray title;
    for (const char c : QByteArray("VESK class results: 5A"))
        title.append('\0').append(c);
    QVERIFY(bytes.contains(title));
}

void TestClassWindow::everyClassIsPrintedOnAPageOfItsOwn()
{
    const auto window = openWindow(m_school.connectionAs("teacher"));
    QTemporaryDir folder;
    dialogs().saveAnswers = {folder.filePath("classes.pdf")};
    QSignalSpy read(&window->Loader(), &ClassLoader::everyOverviewLoaded);
    window->ExportEveryClassPdf();
    QVERIFY(read.wait(20000));
    const auto classes = read.first().first().value<QVector<PrintedClass>>();
    QCOMPARE(classes.size(), 2);
    QCOMPARE(classes[1].name, "5B");
    QCOMPARE(classes[1].overview.pupils.size(), 1);
    QCOMPARE(dialogs().boxes.last().kind, ScriptedDialogs::Kind::Information);

    QFile printed(folder.filePath("classes.pdf"));
    QVERIFY(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
    QByteArray title;
    for (const char c : QByteArray("VESK class results: 5A, 5B"))
        title.append('\0').append(c);
    QVERIFY(bytes.contains(title));
}

void TestClassWindow::selectLines(TClassForm &window, const QVector<int> &lines)
{
    window.HardQuestions->Tree->clearSelection();
    for (int top = 0; top < window.HardQuestions->Tree->topLevelItemCount(); ++top) {
        QTreeWidgetItem *file = window.HardQuestions->Tree->topLevelItem(top);
        for (int child = 0; child < file->childCount(); ++child) {
            const HardQuestion &question =
                window.HardQuestions->shownQuestions()[file->child(child)->data(0, Qt::UserRole).toInt()];
            if (question.gameFile == u"animals.vesk" && lines.contains(question.line))
                file->child(child)->setSelected(true);
        }
    }
}

void TestClassWindow::practiceGameOfTheClassIsCheckedAndPlayed()
{
    const auto window = openWindow(m_school.connectionAs("teacher"));
    selectLines(*window, {3, 1});
    // A choice row stands for its question, which is taken once.
    window->HardQuestions->Tree->topLevelItem(window->HardQuestions->Tree->topLevelItemCount() - 1)
        ->child(0)
        ->child(0)
        ->setSelected(true);
    const QString folder = m_program.path(OneWordFolder);
    dialogs().folderAnswers = {folder};
    dialogs().confirmAnswers = {false}; // not assigned to the class now
    window->MakePracticeGame();

    const QString name = "one practice 5A " + QDate::currentDate().toString(Qt::ISODate) + ".vesk";
    const ScriptedDialogs::Box saved = dialogs().boxes.value(dialogs().boxes.size() - 2);
    QCOMPARE(saved.kind, ScriptedDialogs::Kind::Information);
    // Saved in the type's folder already: the teacher is told it is playable.
    QVERIFY2(saved.text.contains(
                 QStringLiteral("\"%1\" is in \"%2\", where the pupils can play it.").arg(name, folder)),
             qPrintable(saved.text));
    QCOMPARE(dialogs().boxes.last().kind, ScriptedDialogs::Kind::Confirm);
    // The hardest first, as shown: line 1 (a third right), then line 3.
    const QStringList lines = linesOf(folder + u'/' + name);
    QCOMPARE(lines,
             (QStringList{QString::fromUtf8(AnimalsAndHorses.split('\r').value(0)),
                          QString::fromUtf8(AnimalsAndHorses.split('\n').value(2)).trimmed()}));

    const ContentReport report = ContentChecker(m_program.programFolder()).check();
    for (const ContentProblem &problem : report.problems)
        QVERIFY2(!problem.file.contains("Practice"), qPrintable(problem.toString()));
    int played = 0;
    QCOMPARE(playedMessages(m_program.programFolder(), GameType::OneWord, folder + u'/' + name, &played),
             QStringList());
    QCOMPARE(played, 2);
}

void TestClassWindow::practiceGameOfOnePupilHasTheirMisses()
{
    const auto window = openWindow(m_school.connectionAs("teacher"));
    QCOMPARE(window->HardQuestions->WhoCombo->itemText(0), "The whole class");
    window->HardQuestions->WhoCombo->setCurrentIndex(window->HardQuestions->WhoCombo->findText("Cleo (pupils)"));
    // Cleo missed lines 2 and 3 at first; the class's flags do not apply.
    QVector<int> missed;
    for (const HardQuestion &question : window->HardQuestions->shownQuestions()) {
        QCOMPARE(question.gameFile, "animals.vesk");
        QVERIFY(!question.likelyMiskeyed && question.unusedChoices == 0);
        missed << question.line;
    }
    QCOMPARE(missed, (QVector<int>{2, 3}));
    QCOMPARE(window->HardQuestions->Tree->topLevelItem(0)->child(0)->text(4), QString());

    // A game file row stands for all its questions.
    window->HardQuestions->Tree->topLevelItem(0)->setSelected(true);
    QTemporaryDir folder;
    dialogs().folderAnswers = {folder.path()};
    dialogs().confirmAnswers = {false}; // not assigned to the class now
    window->MakePracticeGame();
    const QString name = "one practice Cleo " + QDate::currentDate().toString(Qt::ISODate) + ".vesk";
    QCOMPARE(linesOf(folder.filePath(name)).size(), 2);
    // Saved elsewhere: the message names the folder the game list reads.
    const QString saved = dialogs().boxes.value(dialogs().boxes.size() - 2).text;
    QVERIFY2(saved.endsWith(QStringLiteral("Put \"%1\" in \"%2\" for the pupils to play it.")
                                .arg(name, m_program.path(OneWordFolder))),
             qPrintable(saved));

    // Made again: the existing file is replaced only when the teacher agrees.
    dialogs().folderAnswers = {folder.path()};
    dialogs().confirmAnswers = {false};
    QFile::resize(folder.filePath(name), 0);
    window->MakePracticeGame();
    QCOMPARE(QFileInfo(folder.filePath(name)).size(), 0);
}

void TestClassWindow::practiceGameRefusesWhatItCannotMake_data()
{
    QTest::addColumn<QByteArray>("game"); // animals.vesk as the teacher's machine has it; empty: missing
    QTest::addColumn<QVector<int>>("lines");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing selected") << AnimalsAndHorses << QVector<int>() << "Select the questions to practise first";
    QTest::newRow("game file missing") << QByteArray() << QVector<int>{1} << "/exams/one/animals.vesk";
    QTest::newRow("line changed") << AnimalsAndHorses.mid(AnimalsAndHorses.indexOf('\n') + 1) << QVector<int>{3}
                                  << "Line 3 of \"";
    QTest::newRow("file shortened") << AnimalsAndHorses.left(AnimalsAndHorses.indexOf('\n') + 1) << QVector<int>{2}
                                    << "Line 2 of \"";
}

void TestClassWindow::practiceGameRefusesWhatItCannotMake()
{
    QFETCH(QByteArray, game);
    QFETCH(QVector<int>, lines);
    QFETCH(QString, message);
    const auto window = openWindow(m_school.connectionAs("teacher"));
    if (game.isEmpty())
        m_program.removeFile(OneWordFolder + "/animals.vesk");
    else
        m_program.writeFile(OneWordFolder + "/animals.vesk", game);
    selectLines(*window, lines);
    window->MakePracticeGame();
    // One message, and no folder asked: nothing is written.
    QCOMPARE(dialogs().boxes.size(), 1);
    QCOMPARE(dialogs().boxes[0].kind, ScriptedDialogs::Kind::Message);
    QVERIFY2(dialogs().boxes[0].text.contains(message), qPrintable(dialogs().boxes[0].text));
}

void TestClassWindow::askedPasswordIsUsed()
{
    dialogs().passwordAnswers = {SchoolServer::passwordOf("teacher")};
    const QString withoutPassword = m_school.server().connectionString(m_school.database(), "teacher");
    const auto window = openWindow(withoutPassword);
    QCOMPARE(window->ShownClass(), "5A");
    QCOMPARE(dialogs().boxes.size(), 1);
    QVERIFY(dialogs().boxes[0].text.contains("no password"));
    // The window, open and showing its class, holds no server connection
    // between its reads; the typed password serves the next read too.
    QTRY_COMPARE(m_school.count("SELECT count(*) FROM pg_stat_activity WHERE usename = 'teacher'"), 0);
    QSignalSpy loaded(&window->Loader(), &ClassLoader::overviewLoaded);
    window->Refresh();
    QVERIFY(loaded.wait(20000));
    QCOMPARE(dialogs().boxes.size(), 1);
}

void TestClassWindow::cancelledPasswordShowsNothing()
{
    dialogs().passwordAnswers = {std::nullopt};
    const QString withoutPassword = m_school.server().connectionString(m_school.database(), "teacher");
    auto window = std::make_unique<TClassForm>(withoutPassword, m_program.services);
    QSignalSpy failed(&window->Loader(), &ClassLoader::failed);
    window->show();
    QVERIFY(failed.wait(20000));
    QCOMPARE(dialogs().boxes.size(), 1);
    QVERIFY2(window->StatusLabel->text().contains("no password"), qPrintable(window->StatusLabel->text()));
    QCOMPARE(window->Overview->Table->rowCount(), 0);
    QCOMPARE(window->HardQuestions->Tree->topLevelItemCount(), 0);
    QCOMPARE(window->Loader().pending(), 0);
}

void TestClassWindow::lostServerIsSaidAndRecovered()
{
    const auto window = openWindow(m_school.connectionAs("teacher"));
    QVERIFY2(m_school.server().stop(), qPrintable(m_school.server().error()));
    QSignalSpy failed(&window->Loader(), &ClassLoader::failed);
    window->Refresh();
    QVERIFY(failed.wait(20000));
    QCOMPARE(window->StatusLabel->text(), "The school's server cannot be reached; trying again every minute.");
    // What the server library said is one click away.
    QVERIFY(!window->StatusDetailsButton->isHidden());
    QTest::mouseClick(window->StatusDetailsButton, Qt::LeftButton);
    QCOMPARE(dialogs().boxes.size(), 1);
    QCOMPARE(dialogs().boxes[0].text, failed.first().at(1).toString());
    QCOMPARE(window->Overview->Table->rowCount(), 5); // what was read stays

    QVERIFY2(m_school.server().start(), qPrintable(m_school.server().error()));
    QSignalSpy overview(&window->Loader(), &ClassLoader::overviewLoaded);
    window->Refresh();
    QVERIFY(overview.wait(20000));
    QVERIFY2(window->StatusLabel->text().contains("read at"), qPrintable(window->StatusLabel->text()));
    QVERIFY(window->StatusDetailsButton->isHidden());
}

void TestClassWindow::longFailureKeepsTheWindowsWidth_data()
{
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("shown"); // empty: the message itself
    QTest::addColumn<bool>("details");
    QTest::newRow("lost connection") << int(ServerError::Cause::Unreachable)
                                     << "The school's server cannot be reached; trying again every minute." << true;
    QTest::newRow("refused request") << int(ServerError::Cause::Rejected) << QString() << false;
}

// A lost connection's message named a socket path of hundreds of
// characters: the status line took it whole and widened the window off the
// screen, Refresh with it. A long line now wraps in the window's width.
void TestClassWindow::longFailureKeepsTheWindowsWidth()
{
    QFETCH(int, cause);
    QFETCH(QString, shown);
    QFETCH(bool, details);
    const auto window = openWindow(m_school.connectionAs("teacher"));
    const int width = window->width();
    const QString message = QStringLiteral("Cannot connect to the results server: connection to server on socket "
                                           "\"/run/%1/.s.PGSQL.5432\" failed: No such file or directory.")
                                .arg(QStringList(40, QStringLiteral("school")).join(u' '));
    Q_EMIT window->Loader().failed(ServerError::Cause(cause), message);
    QCoreApplication::processEvents();
    window->layout()->activate();
    QCOMPARE(window->StatusLabel->text(), shown.isEmpty() ? message : shown);
    QCOMPARE(window->StatusLabel->toolTip(), window->StatusLabel->text());
    QCOMPARE(window->width(), width);
    QVERIFY2(window->minimumSizeHint().width() <= width,
             qPrintable(QString::number(window->minimumSizeHint().width())));
    QVERIFY(window->RefreshButton->geometry().right() < width);
    QCOMPARE(!window->StatusDetailsButton->isHidden(), details);
    if (details) {
        QTest::mouseClick(window->StatusDetailsButton, Qt::LeftButton);
        QCOMPARE(dialogs().boxes.last().text, message);
    }
}

void TestClassWindow::loginWithoutTheTeachersRoleSeesNothing()
{
    auto window = std::make_unique<TClassForm>(m_school.connectionAs("anna"), m_program.services);
    QSignalSpy failed(&window->Loader(), &ClassLoader::failed);
    window->show();
    QVERIFY(failed.wait(20000));
    QVERIFY2(window->StatusLabel->text().contains("needs the teachers' role"), qPrintable(window->StatusLabel->text()));
    QCOMPARE(window->Overview->Table->rowCount(), 0);
    QCOMPARE(window->ClassCombo->count(), 0);
    QVERIFY(dialogs().boxes.isEmpty());
}

// A screen reader hears the status line's message, and finds it in a window.
void TestClassWindow::statusIsReadOutInAWindow()
{
    auto window = std::make_unique<TClassForm>(m_school.connectionAs("anna"), m_program.services);
    QAccessibleInterface *windowAccessible = QAccessible::queryAccessibleInterface(window.get());
    QCOMPARE(windowAccessible->role(), QAccessible::Window);
    QCOMPARE(windowAccessible->text(QAccessible::Name), window->windowTitle());

    QSignalSpy failed(&window->Loader(), &ClassLoader::failed);
    window->show();
    QVERIFY(failed.wait(20000));
    QAccessibleInterface *status = QAccessible::queryAccessibleInterface(window->StatusLabel);
    QCOMPARE(status->parent(), windowAccessible);
    QVERIFY2(status->text(QAccessible::Name).contains("needs the teachers' role"),
             qPrintable(status->text(QAccessible::Name)));
}

// Every date is the short date with four-digit years, and a period has both
// its ends: "12/6/26" in a box beside a week that began on the 7th was read
// as June.
void TestClassWindow::datesAreShortDatesWithBothEnds()
{
    const auto window = openWindow(m_school.connectionAs("teacher"), PeriodChoice::ThisWeek);
    const QDate today = QDate::currentDate();
    const QString monday = ShortDateText(today.addDays(1 - today.dayOfWeek()), QLocale::system());
    QCOMPARE(window->FromEdit->text(), monday);
    QCOMPARE(window->ToEdit->text(), TodayShortDate());
    QVERIFY(!window->FromEdit->isEnabled());
    QVERIFY2(window->StatusLabel->text().startsWith(
                 QStringLiteral("5A, %1 to %2: read at").arg(monday, TodayShortDate())),
             qPrintable(window->StatusLabel->text()));

    window->PeriodCombo->setCurrentIndex(int(PeriodChoice::All));
    Q_EMIT window->PeriodCombo->activated(int(PeriodChoice::All));
    QCOMPARE(window->FromEdit->text(), "first game");
    QCOMPARE(window->ToEdit->text(), TodayShortDate());
    // Dates from there keep the open start.
    window->PeriodCombo->setCurrentIndex(int(PeriodChoice::Dates));
    Q_EMIT window->PeriodCombo->activated(int(PeriodChoice::Dates));
    QVERIFY(!window->ChosenPeriod().from.isValid());

    dialogs().saveAnswers = {std::nullopt};
    window->ExportOverviewCsv();
    QCOMPARE(dialogs().saveRequests.last().proposedName,
             "VESK Class 5A " + TodayShortDate().replace('/', '-') + ".csv");
}

void TestClassWindow::activateHardQuestions(TClassForm &window)
{
    window.Tabs->setCurrentWidget(window.HardQuestions);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

QTreeWidgetItem *TestClassWindow::questionRow(TClassForm &window, int line, const QString &gameFile)
{
    QTreeWidget *tree = window.HardQuestions->Tree;
    for (int top = 0; top < tree->topLevelItemCount(); ++top) {
        QTreeWidgetItem *file = tree->topLevelItem(top);
        for (int child = 0; child < file->childCount(); ++child) {
            const int index = file->child(child)->data(0, Qt::UserRole).toInt();
            const HardQuestion &question = window.HardQuestions->shownQuestions()[index];
            if (question.gameFile == gameFile && question.line == line)
                return file->child(child);
        }
    }
    return nullptr;
}

QString TestClassWindow::teachersOneWordFolder()
{
    return TeacherGamesFolder(GameType::OneWord);
}

void TestClassWindow::sheetKeysWorkWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus"); // the widget's accessible name or kind
    QTest::addColumn<int>("sheet"); // the sheet shown at first
    QTest::newRow("class box") << "Class" << 0;
    QTest::newRow("period box") << "Period" << 0;
    QTest::newRow("Refresh button") << "Refresh" << 0;
    QTest::newRow("overview table") << "overview" << 0;
    QTest::newRow("questions-of box") << "Questions of" << 1;
    QTest::newRow("hard questions tree") << "hard questions" << 1;
    QTest::newRow("assigned games list") << "assigned games" << 2;
}

// Ctrl+Tab turned the sheets only where no widget took it first: the class
// box, where a teacher's focus is after choosing a class, took it, and so
// did the boxes and the tables of the sheets themselves.
void TestClassWindow::sheetKeysWorkWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    QFETCH(int, sheet);
    const auto window = openWindow(m_school.connectionAs("teacher"));
    window->Tabs->setCurrentIndex(sheet);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    const QHash<QString, QWidget *> widgets = {
        {"Class", window->ClassCombo},
        {"Period", window->PeriodCombo},
        {"Refresh", window->RefreshButton},
        {"overview", window->Overview->Table},
        {"Questions of", window->HardQuestions->WhoCombo},
        {"hard questions", window->HardQuestions->Tree},
        {"assigned games", window->AssignedGames->GamesList},
    };
    widgets.value(focus)->setFocus();
    QCOMPARE(QApplication::focusWidget(), widgets.value(focus));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(window->Tabs->currentIndex(), (sheet + 1) % window->Tabs->count());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window->Tabs->currentIndex(), sheet);
    // The class box keeps the class: the key was the sheets' alone.
    QCOMPARE(window->ClassCombo->currentText(), "5A");
}

void TestClassWindow::editThisQuestionOpensTheEditorAtItsLine_data()
{
    QTest::addColumn<bool>("inProgramFolder");
    QTest::addColumn<bool>("inTeachersFolder");
    QTest::addColumn<QString>("how"); // button, key or context menu
    QTest::addColumn<bool>("choiceRow"); // a choice of the question is the current row
    QTest::newRow("installed game, button") << true << false << "button" << false;
    QTest::newRow("teacher's own game, key") << false << true << "key" << false;
    QTest::newRow("both, the installed one wins, context menu") << true << true << "context menu" << false;
    QTest::newRow("a choice's row stands for its question") << true << false << "key" << true;
}

void TestClassWindow::editThisQuestionOpensTheEditorAtItsLine()
{
    QFETCH(bool, inProgramFolder);
    QFETCH(bool, inTeachersFolder);
    QFETCH(QString, how);
    QFETCH(bool, choiceRow);
    const QString teachersCopy = teachersOneWordFolder() + "/animals.vesk";
    if (inTeachersFolder) {
        QVERIFY(QDir().mkpath(teachersOneWordFolder()));
        QFile file(teachersCopy);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(AnimalsAndHorses) == AnimalsAndHorses.size());
    }
    if (!inProgramFolder)
        m_program.removeFile(OneWordFolder + "/animals.vesk");
    const auto window = openWindow(m_school.connectionAs("teacher"));
    activateHardQuestions(*window);
    QTreeWidgetItem *question = questionRow(*window, 3);
    QVERIFY(question);
    window->HardQuestions->Tree->setCurrentItem(choiceRow ? question->child(0) : question);
    window->HardQuestions->Tree->setFocus();

    if (how == u"button") {
        QTest::mouseClick(window->HardQuestions->EditButton, Qt::LeftButton);
    } else if (how == u"key") {
        QTest::keyClick(window->HardQuestions->Tree, Qt::Key_E, Qt::ControlModifier);
    } else {
        QTreeWidget *tree = window->HardQuestions->Tree;
        QCOMPARE(tree->contextMenuPolicy(), Qt::ActionsContextMenu);
        QAction *edit = nullptr;
        for (QAction *action : tree->actions()) {
            if (action->text().remove(u'&') == u"Edit this question…")
                edit = action;
        }
        QVERIFY(edit);
        edit->trigger();
    }

    QVERIFY2(dialogs().boxes.isEmpty(), qPrintable(dialogs().boxes.value(0).text));
    QVERIFY(window->Editor);
    QVERIFY(window->Editor->isVisible());
    const QString expected = inProgramFolder ? m_program.path(OneWordFolder + "/animals.vesk") : teachersCopy;
    QCOMPARE(window->Editor->filePath(), expected);
    QCOMPARE(window->Editor->gameType(), GameType::OneWord);
    QCOMPARE(window->Editor->selectedQuestion(), 2);
    QCOMPARE(window->Editor->model()->lines().at(2),
             QString::fromUtf8(AnimalsAndHorses.split('\n').value(2)).trimmed());
}

void TestClassWindow::editThisQuestionSaysWhatStopsIt_data()
{
    QTest::addColumn<QByteArray>("game"); // animals.vesk as installed; empty: missing
    QTest::addColumn<int>("line"); // the question's line; 0: the game file's row
    QTest::addColumn<QStringList>("message");
    QTest::addColumn<bool>("editorOpen");
    QTest::newRow("game file in neither folder")
        << QByteArray() << 1
        << QStringList{"The One Word game \"animals.vesk\"", "/program/exams/one\"", "/vezezude/exams/one\""} << false;
    QTest::newRow("a game file's row") << AnimalsAndHorses << 0 << QStringList{"Select the question to edit first"}
                                       << false;
    QTest::newRow("line gone from the file")
        << AnimalsAndHorses.left(AnimalsAndHorses.indexOf('\n') + 1) << 3
        << QStringList{"\"animals.vesk\" has no line 3 now (it has 1 lines)"} << true;
}

void TestClassWindow::editThisQuestionSaysWhatStopsIt()
{
    QFETCH(QByteArray, game);
    QFETCH(int, line);
    QFETCH(QStringList, message);
    QFETCH(bool, editorOpen);
    if (game.isEmpty())
        m_program.removeFile(OneWordFolder + "/animals.vesk");
    else
        m_program.writeFile(OneWordFolder + "/animals.vesk", game);
    const auto window = openWindow(m_school.connectionAs("teacher"));
    activateHardQuestions(*window);
    QTreeWidgetItem *row = questionRow(*window, std::max(line, 1));
    QVERIFY(row);
    window->HardQuestions->Tree->setCurrentItem(line == 0 ? row->parent() : row);
    window->EditQuestion();

    QCOMPARE(dialogs().boxes.size(), 1);
    for (const QString &words : message)
        QVERIFY2(dialogs().boxes[0].text.contains(words), qPrintable(dialogs().boxes[0].text));
    QCOMPARE(bool(window->Editor), editorOpen);
}

// The editor stays open beside the window: a second question of its game
// keeps what the teacher typed, and another game waits for their answer
// about it.
void TestClassWindow::editorKeepsItsChangesUntilAsked()
{
    const QString picturesGame = "exams/pictures/tests/old.vesk";
    m_program.writeFile(picturesGame, "tree.jpg|a tree|a bush|a house|a car|a dog|a cat|a bird|a fish\r\n");
    const auto window = openWindow(m_school.connectionAs("teacher"));
    activateHardQuestions(*window);
    window->HardQuestions->Tree->setCurrentItem(questionRow(*window, 1));
    window->EditQuestion();
    QVERIFY(window->Editor);
    GameEditor *editor = window->Editor;
    const QString changed = "The|black|dog|slept|on|the|garden|wall|all|afternoon.";
    editor->model()->setLine(0, changed);

    window->HardQuestions->Tree->setCurrentItem(questionRow(*window, 3));
    window->EditQuestion();
    QCOMPARE(window->Editor.data(), editor);
    QCOMPARE(editor->selectedQuestion(), 2);
    QCOMPARE(editor->model()->lines().at(0), changed);
    QVERIFY(dialogs().boxes.isEmpty());

    // Another game: opened once the teacher has answered, here not to save.
    dialogs().confirmAnswers = {false};
    window->HardQuestions->Tree->setCurrentItem(questionRow(*window, 1, "old.vesk"));
    window->EditQuestion();
    QCOMPARE(dialogs().boxes.size(), 1);
    QCOMPARE(dialogs().boxes[0].kind, ScriptedDialogs::Kind::Confirm);
    QCOMPARE(window->Editor.data(), editor);
    QCOMPARE(editor->filePath(), m_program.path(picturesGame));
    QCOMPARE(editor->gameType(), GameType::Pictures);
    QCOMPARE(editor->selectedQuestion(), 0);
    QCOMPARE(linesOf(m_program.path(OneWordFolder + "/animals.vesk")).value(0),
             QString::fromUtf8(AnimalsAndHorses.split('\r').value(0)));
}

VESK_GUI_TEST_MAIN(TestClassWindow)
#include "tst_classwindow.moc"
