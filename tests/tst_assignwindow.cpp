// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AssignGameDialog.h"
#include "AssignedGamesView.h"
#include "ClassWindow.h"
#include "HardQuestionsView.h"
#include "ResultsServer.h"
#include "support/Attempts.h"
#include "support/ClassFixture.h"
#include "support/GuiTestMain.h"
#include "support/ProgramFixture.h"
#include "support/SchoolServer.h"
#include "support/ScriptedDialogs.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// The name starts with "one", the prefix of the One Word type, as the "a name without its type"
// row requires.
const QString Practice = QStringLiteral("one practice 5A.vesk");

// The texts of a list's rows, a row's cells joined by " | ".
QStringList rowsOf(const QTreeWidget *list)
{
    // Whole rows are compared as text, so one QCOMPARE checks every column of a list.
    QStringList rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells << list->topLevelItem(row)->text(column);
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text();
    return items;
}

// A One Word game with one answer per right caption given, each right or
// not as said, ended at ended.
Attempt game(const QString &file, const QVector<QPair<QString, bool>> &answers, const QDateTime &ended)
{
    // Each game lasts one minute and ends at ended. The two-argument arg also fits the three-line
    // Animals game.
    AttemptBuilder attempt;
    attempt.type(GameType::OneWord).gameFile(file).lines(3).played(ended.addSecs(-60), ended);
    int line = 0;
    for (const auto &[right, isRight] : answers)
        attempt.answer({++line, 1, isRight ? right : QStringLiteral("ant"), right, 4, isRight, 900});
    return attempt;
}

} // namespace

class TestAssignWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void assignFromTheWindowReachesTheClass();
    void refusedGameSaysWhy_data();
    void refusedGameSaysWhy();
    void withdrawFromTheWindow();
    void practiceGameIsOfferedForAssigning();
    void didItHelpShowsEachPupilAndTheFacility();
    void everyControlHasANameAndTheKeysReachThem();

private:
    // Fails the current test if the server sent back an error for the attempt.
    void send(const QString &login, const QString &player, const Attempt &attempt);
    // The window as the teacher opens it, once it shows the games 5A holds.
    std::unique_ptr<TClassForm> openWindow();
    // Opens "Assign to class" from the assigned games sheet.
    static AssignGameDialog *openAssignDialog(TClassForm &window);
    // A game file of the teacher's own, outside the program's folders.
    QString teachersGame(const QString &name, const QByteArray &bytes);

    // The scripted answers for file, folder and confirm dialogs, and the record of the boxes
    // shown. init resets them for each test.
    ScriptedDialogs &dialogs() { return m_program.dialogs; }
    // A fresh connection as the teacher, used to assign games and read what the server holds
    // without going through the window.
    ClassServer teacher() { return ClassServer(m_school.connectionAs("teacher")); }

    SchoolServer m_school;
    ProgramFixture m_program;
    // Lives as long as the test object, so every test writes its own game files into the same
    // folder.
    QTemporaryDir m_teachersFolder;
};

void TestAssignWindow::initTestCase()
{
    // The server starts once for the whole run. If it cannot start, the run stops with the
    // server's error.
    QVERIFY2(m_school.start(), qPrintable(m_school.error()));
}

// Class 5A: Anna, Ben, Cleo and Dan; class 5B: Eve.
void TestAssignWindow::init()
{
    // Clears answers and boxes left over from the previous test, then installs the Animals game
    // and enrols the classes in a new database. enrolClasses returns an empty string when it
    // succeeds.
    dialogs() = {};
    m_program.writeFile("exams/one/one animals.vesk", AnimalsGame);
    QVERIFY2(m_school.newDatabase(), qPrintable(m_school.error()));
    QCOMPARE(enrolClasses(m_school), QString());
}

void TestAssignWindow::send(const QString &login, const QString &player, const Attempt &attempt)
{
    // errorOf runs the call and returns its error text, which is empty when the attempt was taken.
    const QString error = errorOf([&] { ResultsServer(m_school.connectionAs(login)).send(player, attempt); });
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

std::unique_ptr<TClassForm> TestAssignWindow::openWindow()
{
    auto window = std::make_unique<TClassForm>(m_school.connectionAs("teacher"), m_program.services);
    // The period is chosen before show, so the first load already uses All.
    window->PeriodCombo->setCurrentIndex(int(PeriodChoice::All));
    // The spy is made before show so that the signal from the first load cannot be missed.
    QSignalSpy assignments(&window->Loader(), &ClassLoader::assignmentsLoaded);
    window->show();
    // A timeout only warns with the status text. The test's own checks then report the failure.
    if (!assignments.wait(20000))
        qWarning("no assigned games came: %s", qPrintable(window->StatusLabel->text()));
    window->Tabs->setCurrentWidget(window->AssignedGames);
    return window;
}

AssignGameDialog *TestAssignWindow::openAssignDialog(TClassForm &window)
{
    // The dialog is reached through the window's pointer. Callers check that it is set and
    // visible.
    window.AssignedGames->AssignButton->click();
    return window.AssignDialog;
}

QString TestAssignWindow::teachersGame(const QString &name, const QByteArray &bytes)
{
    const QString path = m_teachersFolder.filePath(name);
    QFile file(path);
    // Truncate replaces any earlier file of the same name. qFatal ends the whole run, not only the
    // current test.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestAssignWindow::assignFromTheWindowReachesTheClass()
{
    const auto window = openWindow();
    // The list is empty because init made a fresh database.
    QCOMPARE(rowsOf(window->AssignedGames->GamesList), QStringList());
    AssignGameDialog *dialog = openAssignDialog(*window);
    QVERIFY(dialog && dialog->isVisible());
    // The class shown is the one offered; every class may be chosen.
    QCOMPARE(dialog->ClassCombo->currentText(), "5A");
    // Both enrolled classes, 5A and 5B, are offered.
    QCOMPARE(dialog->ClassCombo->count(), 2);

    const QString path = teachersGame(Practice, AnimalsGame);
    // The scripted file dialog answers with this path. The edit shows it with native separators.
    dialogs().openAnswers = {path};
    dialog->ChooseButton->click();
    QCOMPARE(dialog->FileEdit->text(), QDir::toNativeSeparators(path));
    dialog->UntilCheck->setChecked(true);
    const QDate until = QDate::currentDate().addDays(7);
    dialog->UntilEdit->setDate(until);
    dialog->AssignButton->click();

    // The server works in the background, so the outcome is waited for. This is the game's first
    // assignment, hence version 1.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->OutcomeLabel->text().contains("is assigned to 5A (version 1)"), 20000);
    QVERIFY(dialog->ProblemsList->isHidden());
    const QVector<GameAssignment> held = teacher().assignments("5A");
    QCOMPARE(held.size(), 1);
    QCOMPARE(held[0].name, Practice);
    QCOMPARE(held[0].until, until);
    QCOMPARE(held[0].assignedBy, "teacher");
    // The sheet reads the class again and lists the game.
    QTRY_COMPARE_WITH_TIMEOUT(window->AssignedGames->GamesList->topLevelItemCount(), 1, 20000);
    QCOMPARE(window->AssignedGames->GamesList->topLevelItem(0)->text(0), Practice);

    // The same game again to the other class: the class chosen is the one.
    dialog->ClassCombo->setCurrentText("5B");
    dialog->UntilCheck->setChecked(false);
    dialog->AssignButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->OutcomeLabel->text().contains("is assigned to 5B (version 1)"), 20000);
    QCOMPARE(teacher().assignments("5B").value(0).until, QDate());
}

void TestAssignWindow::refusedGameSaysWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("outcome");
    // A problem may also hold %2, the program's folder, which refusedGameSaysWhy fills in.
    QTest::addColumn<QStringList>("problems"); // %1 the file's path

    QTest::newRow("faulty lines") << Practice << QByteArray(AnimalsGame + "Hello|a|!\r\n") << "5A"
                                  << "was not assigned: 1 problem." << QStringList{"%1:4: no word that can be blanked"};
    QTest::newRow("a name without its type")
        << "practice.vesk" << AnimalsGame << "5A"
        << "was not assigned: 1 problem."
        << QStringList{"%1: the name does not start with the first two letters of a game type's prefix (\"pic\", "
                       "\"one\", \"five\", \"syn\", \"emo\", \"style\"), which the results are filed by"};
    // The installed game is "one animals.vesk", so the name is expected to clash even though its
    // letters differ in case.
    QTest::newRow("an installed game's name")
        << "one ANIMALS.vesk" << AnimalsGame << "5A"
        << "was not assigned: 1 problem."
        << QStringList{"%1: an installed game has this name (%2/exams/one/one animals.vesk); results are kept by the "
                       "name, so rename this one"};
    // Checked here and sent, then refused by the server.
    QTest::newRow("a class the server does not know") << Practice << AnimalsGame << "9Z"
                                                      << "The server did not take the game:" << QStringList();
}

void TestAssignWindow::refusedGameSaysWhy()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, className);
    QFETCH(QString, outcome);
    QFETCH(QStringList, problems);
    const auto window = openWindow();
    AssignGameDialog *dialog = openAssignDialog(*window);
    const QString path = teachersGame(name, bytes);
    dialog->setGameFile(path);
    // Adds the class when the dialog does not offer it, so that an unknown class can be chosen.
    if (dialog->ClassCombo->findText(className) < 0)
        dialog->ClassCombo->addItem(className);
    dialog->ClassCombo->setCurrentText(className);
    dialog->AssignButton->click();

    QTRY_VERIFY_WITH_TIMEOUT(dialog->OutcomeLabel->text().contains(outcome), 20000);
    // After a refusal the button stays enabled, so the teacher can correct the file and send it
    // again.
    QVERIFY2(dialog->AssignButton->isEnabled(), "the teacher may try again");
    const QStringList listed = itemsOf(dialog->ProblemsList);
    QCOMPARE(listed.size(), problems.size());
    for (int index = 0; index < problems.size(); ++index)
        QCOMPARE(listed.value(index),
                 problems[index].contains(QLatin1String("%2")) ? problems[index].arg(path, m_program.programFolder())
                                                               : problems[index].arg(path));
    // The problems list is shown only when there are problems.
    QCOMPARE(dialog->ProblemsList->isVisible(), !problems.isEmpty());
    // Nothing reached the server for any class.
    QVERIFY(teacher().assignments().isEmpty());
    // The rest of the window is as it was.
    QCOMPARE(window->ShownClass(), "5A");
    // Every outcome is shown inside the dialog, never in a message box.
    QVERIFY(dialogs().boxes.isEmpty());
}

void TestAssignWindow::withdrawFromTheWindow()
{
    ClassServer server = teacher();
    // Both games are assigned straight through the server before the window opens, so the first
    // load shows two rows. The second row is chosen for withdrawal.
    server.assignGame({Practice, GameType::OneWord, AnimalsGame}, "5A");
    server.assignGame({"one second 5A.vesk", GameType::OneWord, AnimalsGame}, "5A");
    const auto window = openWindow();
    QTreeWidget *list = window->AssignedGames->GamesList;
    QCOMPARE(list->topLevelItemCount(), 2);
    list->setCurrentItem(list->topLevelItem(1));

    // No: nothing changes.
    dialogs().confirmAnswers = {false};
    window->AssignedGames->WithdrawButton->click();
    QCOMPARE(dialogs().boxes.last().kind, ScriptedDialogs::Kind::Confirm);
    QVERIFY(dialogs().boxes.last().text.contains("Withdraw \"one second 5A.vesk\" from 5A?"));
    QCOMPARE(teacher().assignments("5A").size(), 2);

    dialogs().confirmAnswers = {true};
    // The spy is made before the click so that the reload after the withdrawal is caught.
    QSignalSpy reread(&window->Loader(), &ClassLoader::assignmentsLoaded);
    window->AssignedGames->WithdrawButton->click();
    QVERIFY(reread.wait(20000));
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), Practice);
    const QVector<GameAssignment> held = teacher().assignments("5A");
    QCOMPARE(held.size(), 1);
    QCOMPARE(held[0].name, Practice);
}

void TestAssignWindow::practiceGameIsOfferedForAssigning()
{
    // Anna gets "cat" wrong in the installed game, so the hard questions tree has at least one row
    // to build a practice game from.
    send("anna", "Anna", game("one animals.vesk", {{"cat", false}, {"red", true}}, QDateTime::currentDateTimeUtc()));
    const auto window = openWindow();
    QTRY_VERIFY_WITH_TIMEOUT(window->HardQuestions->Tree->topLevelItemCount() > 0, 20000);
    window->HardQuestions->Tree->topLevelItem(0)->setSelected(true);
    // MakePracticeGame asks for a folder, which is answered with the teacher's folder. It then
    // asks whether to assign the game, which is answered yes, and that opens the dialog already
    // filled in.
    dialogs().folderAnswers = {m_teachersFolder.path()};
    dialogs().confirmAnswers = {true};
    window->MakePracticeGame();

    // The file name carries today's local date in ISO form.
    const QString name = "one practice 5A " + QDate::currentDate().toString(Qt::ISODate) + ".vesk";
    QCOMPARE(dialogs().boxes.last().kind, ScriptedDialogs::Kind::Confirm);
    QCOMPARE(dialogs().boxes.last().text,
             QStringLiteral("Assign \"%1\" to 5A now, so that the pupils' machines fetch it?").arg(name));
    AssignGameDialog *dialog = window->AssignDialog;
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->FileEdit->text(), QDir::toNativeSeparators(m_teachersFolder.filePath(name)));
    dialog->AssignButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->OutcomeLabel->text().contains("is assigned to 5A"), 20000);
    QCOMPARE(teacher().assignments("5A").value(0).name, name);
}

// Before the game is assigned, all four pupils met its three questions in
// the installed game and got only Anna's "red" right: 1 of 12. Since, Anna
// played it twice (all right, then one wrong) and Ben once (two of three),
// Cleo played the installed game again, Dan nothing.
void TestAssignWindow::didItHelpShowsEachPupilAndTheFacility()
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addDays(-10);
    send("anna", "Anna", game("one animals.vesk", {{"cat", false}, {"red", true}, {"sun", false}}, before));
    send("ben", "Ben", game("one animals.vesk", {{"cat", false}, {"red", false}, {"sun", false}}, before));
    send("pupils", "Cleo", game("one animals.vesk", {{"cat", false}, {"red", false}, {"sun", false}}, before));
    send("pupils", "Dan", game("one animals.vesk", {{"cat", false}, {"red", false}, {"sun", false}}, before));
    teacher().assignGame({Practice, GameType::OneWord, AnimalsGame}, "5A");
    // These attempts start one minute after now, when the game is already assigned, so they count
    // as played since.
    const QDateTime since = QDateTime::currentDateTimeUtc().addSecs(60);
    send("anna", "Anna", game(Practice, {{"cat", true}, {"red", true}, {"sun", true}}, since));
    // A minute later than her first game, so only her first game counts as a first attempt.
    send("anna", "Anna", game(Practice, {{"cat", true}, {"red", false}, {"sun", true}}, since.addSecs(60)));
    send("ben", "Ben", game(Practice, {{"cat", true}, {"red", false}, {"sun", true}}, since));
    send("pupils", "Cleo", game("one animals.vesk", {{"cat", true}, {"red", true}, {"sun", true}}, since));

    const auto window = openWindow();
    AssignedGamesView *view = window->AssignedGames;
    QTRY_COMPARE_WITH_TIMEOUT(view->PupilsList->topLevelItemCount(), 4, 20000);
    // Anna's figures match her first game (3 of 3, 100%) and her second (2 of 3, 67%). Ben's
    // single game gives 67% twice. Cleo played only the installed game, so for this game she has
    // not started.
    QCOMPARE(rowsOf(view->PupilsList),
             (QStringList{"Anna (anna) | played 2 times | 100% | 67%", "Ben (ben) | played once | 67% | 67%",
                          "Cleo (pupils) | not started | – | –", "Dan (pupils) | not started | – | –"}));
    QCOMPARE(view->PlayedLabel->text(), "2 of 4 pupils have played it.");
    // 1 right of 12 first attempts is 8.3%, shown as 8%.
    QCOMPARE(view->BeforeLabel->text(), "Facility before it was assigned: 8% right (of 12 first attempts)");
    // Anna's first game and Ben's, and Cleo's in the game the questions came from: 8 of 9.
    QCOMPARE(view->SinceLabel->text(),
             "Facility since: too few first attempts to tell (9; a figure needs at least 10)");
    QVERIFY(view->ExplanationLabel->text().startsWith("Facility is the share of first attempts that were right"));

    // Read again (every minute), the figures stay until the new ones come.
    QSignalSpy reread(&window->Loader(), &ClassLoader::assignmentsLoaded);
    // Refresh reloads the class. The lists and labels must still show the same figures after the
    // reload.
    window->Refresh();
    QVERIFY(reread.wait(20000));
    QCOMPARE(view->PupilsList->topLevelItemCount(), 4);
    QCOMPARE(view->PlayedLabel->text(), "2 of 4 pupils have played it.");
}

void TestAssignWindow::everyControlHasANameAndTheKeysReachThem()
{
    teacher().assignGame({Practice, GameType::OneWord, AnimalsGame}, "5A");
    teacher().assignGame({"one first 5A.vesk", GameType::OneWord, AnimalsGame}, "5A");
    const auto window = openWindow();
    AssignGameDialog *dialog = openAssignDialog(*window);
    const QList<QWidget *> controls = {dialog->FileEdit,
                                       dialog->ChooseButton,
                                       dialog->ClassCombo,
                                       dialog->UntilCheck,
                                       dialog->UntilEdit,
                                       dialog->ProblemsList,
                                       dialog->AssignButton,
                                       dialog->CloseButton,
                                       window->AssignedGames->GamesList,
                                       window->AssignedGames->AssignButton,
                                       window->AssignedGames->WithdrawButton,
                                       window->AssignedGames->PupilsList};
    for (QWidget *control : controls) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        // The accessible name must still have text once the '&' shortcut markers are removed. On
        // failure, the control's class name is reported.
        QVERIFY2(!accessible->text(QAccessible::Name).remove(u'&').isEmpty(), control->metaObject()->className());
        // Every control must be reachable with the Tab key.
        QVERIFY(control->focusPolicy() & Qt::TabFocus);
    }
    // The list of games is worked by its keys: Down chooses the next game,
    // whose results are read.
    QTreeWidget *list = window->AssignedGames->GamesList;
    QCOMPARE(list->topLevelItemCount(), 2);
    list->setFocus();
    QSignalSpy results(&window->Loader(), &ClassLoader::assignedGameResultsLoaded);
    // One Down key press must choose Practice, and the game's results must then be loaded for it.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(window->AssignedGames->chosenGame().value().name, Practice);
    // The signal's second argument names the game whose results came, so the last results received
    // must be for Practice.
    QTRY_VERIFY_WITH_TIMEOUT(!results.isEmpty() && results.last().at(1).toString() == Practice, 20000);
}

VESK_GUI_TEST_MAIN(TestAssignWindow)
#include "tst_assignwindow.moc"
