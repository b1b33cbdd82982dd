// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// The class window worked by the keyboard alone, against a school server of
// its own, as a teacher who uses no mouse works it: choosing the class and
// the period, moving between the sheets, reading and sorting the overview,
// opening a pupil's progress, editing a hard question in the game editor,
// making a practice game, exporting, and closing.
#include "AssignedGamesView.h"
#include "ClassOverviewView.h"
#include "ClassWindow.h"
#include "GameEditor.h"
#include "GameTableModel.h"
#include "HardQuestionsView.h"
#include "ProgressView.h"
#include "ResultsServer.h"
#include "support/Attempts.h"
#include "support/ClassFixture.h"
#include "support/FileBytes.h"
#include "support/GuiTestMain.h"
#include "support/KeyPresses.h"
#include "support/ProgramFixture.h"
#include "support/SchoolServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUndoStack>

namespace {

const QString AnimalsFile = QStringLiteral("exams/one/animals.vesk");

struct Given
{
    int line;
    QString caption;
    QString rightCaption;
};

Attempt game(const QVector<Given> &answers)
{
    const QDateTime ended = QDateTime::currentDateTimeUtc();
    AttemptBuilder attempt;
    attempt.type(GameType::OneWord).gameFile(QStringLiteral("animals.vesk")).lines(3).played(ended.addSecs(-60), ended);
    for (const Given &given : answers)
        attempt.answer({given.line, 1, given.caption, given.rightCaption, 4, given.caption == given.rightCaption, 900});
    return attempt;
}

QString name(QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    const QString accessible = widget->accessibleName();
    return QString::fromLatin1(widget->metaObject()->className()) + u' '
        + (accessible.isEmpty() ? widget->objectName() : accessible);
}

} // namespace

class TestKeyboardClass : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void tabGoesRoundEverySheet_data();
    void tabGoesRoundEverySheet();
    void classAndPeriodChosenByKeys();
    void datesTypedAndLeftByTab();
    void windowGoesWithTheFocusInADateBox();
    void overviewCellsReadAndSortedByKeys_data();
    void overviewCellsReadAndSortedByKeys();
    void currentCellIsRingedInTheSelectedRow();
    void pupilOpenedByEnterAndClosedByEscape();
    void questionEditedAndSavedByKeys();
    void practiceGameMadeByKeys();
    void exportsByKeys_data();
    void exportsByKeys();
    void keysShownInTheTooltips();
    void closedByItsKey();

private:
    void send(const QString &login, const QString &player, const Attempt &attempt);
    // The window shown, active, with the class read and the focus in the
    // class box.
    void openWindow();
    // Moves down the hard questions tree by its arrow key to the question
    // of the line; its row is then the current one.
    void arrowToQuestion(int line);

    SchoolServer m_school;
    std::unique_ptr<ProgramFixture> m_program;
    std::unique_ptr<TClassForm> m_window;
};

void TestKeyboardClass::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_school.start(), qPrintable(m_school.error()));
}

// Class 5A: Anna and Ben miss line 1 and get lines 2 and 3 right; Cleo gets
// line 1 right and misses 2 and 3; Dan never played. Class 5B has Eve.
void TestKeyboardClass::init()
{
    m_program = std::make_unique<ProgramFixture>();
    m_program->writeFile(AnimalsFile, AnimalsGame);
    QVERIFY2(m_school.newDatabase(), qPrintable(m_school.error()));
    QCOMPARE(enrolClasses(m_school), QString());
    const QVector<Given> strong = {{1, "dog", "cat"}, {2, "red", "red"}, {3, "sun", "sun"}};
    send("anna", "Anna", game(strong));
    send("ben", "Ben", game(strong));
    send("pupils", "Cleo", game({{1, "cat", "cat"}, {2, "blue", "red"}, {3, "moon", "sun"}}));
    send("pupils", "Eve", game({{1, "cat", "cat"}}));
}

void TestKeyboardClass::cleanup()
{
    if (m_window && m_window->Editor)
        m_window->Editor->Undo->setClean();
    m_window.reset();
    m_program.reset();
}

void TestKeyboardClass::send(const QString &login, const QString &player, const Attempt &attempt)
{
    const QString error = errorOf([&] { ResultsServer(m_school.connectionAs(login)).send(player, attempt); });
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestKeyboardClass::openWindow()
{
    m_window = std::make_unique<TClassForm>(m_school.connectionAs("teacher"), m_program->services);
    m_window->PeriodCombo->setCurrentIndex(int(PeriodChoice::All));
    QSignalSpy questions(&m_window->Loader(), &ClassLoader::hardQuestionsLoaded);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QVERIFY2(questions.wait(20000), qPrintable(m_window->StatusLabel->text()));
    QCOMPARE(m_window->ShownClass(), "5A");
    QCOMPARE(focused(), m_window->ClassCombo);
}

void TestKeyboardClass::arrowToQuestion(int line)
{
    QCOMPARE(focused(), m_window->HardQuestions->Tree);
    for (int i = 0; i < 40; ++i) {
        const std::optional<HardQuestion> question = m_window->HardQuestions->currentQuestion();
        if (question && question->line == line
            && m_window->HardQuestions->Tree->currentItem()->parent()->parent() == nullptr)
            return;
        press(Qt::Key_Down);
    }
    QFAIL(qPrintable(QStringLiteral("no question of line %1 below").arg(line)));
}

void TestKeyboardClass::tabGoesRoundEverySheet_data()
{
    QTest::addColumn<int>("sheet");
    QTest::newRow("overview") << 0;
    QTest::newRow("hard questions") << 1;
    QTest::newRow("assigned games") << 2;
}

// From the class box Tab reaches every control of the window and of the
// sheet shown, each once and in the order they are read, and comes back;
// Shift+Tab goes back the same way. No table or box keeps the focus.
void TestKeyboardClass::tabGoesRoundEverySheet()
{
    QFETCH(int, sheet);
    openWindow();
    for (int i = 0; i < sheet; ++i)
        press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(m_window->Tabs->currentIndex(), sheet);
    QCOMPARE(focused(), m_window->ClassCombo);

    QList<QWidget *> expected{m_window->ClassCombo, m_window->PeriodCombo, m_window->RefreshButton,
                              m_window->Tabs->tabBar()};
    if (sheet == 0) {
        const ClassOverviewView *overview = m_window->Overview;
        expected << overview->Table << overview->CsvButton << overview->PdfButton << overview->EveryClassPdfButton;
    } else if (sheet == 1) {
        const HardQuestionsView *hard = m_window->HardQuestions;
        expected << hard->WhoCombo << hard->Tree << hard->EditButton << hard->PracticeButton << hard->CsvButton;
    } else {
        // No game assigned yet: nothing to withdraw.
        const AssignedGamesView *assigned = m_window->AssignedGames;
        expected << assigned->GamesList << assigned->AssignButton << assigned->PupilsList;
    }
    QList<QWidget *> forward;
    for (int i = 0; i < 30 && (forward.isEmpty() || focused() != m_window->ClassCombo); ++i) {
        press(Qt::Key_Tab);
        QVERIFY2(!forward.contains(focused()) || focused() == m_window->ClassCombo,
                 qPrintable(QStringLiteral("%1 reached twice").arg(name(focused()))));
        forward.append(focused());
    }
    QCOMPARE(focused(), m_window->ClassCombo);
    forward.prepend(forward.takeLast());
    // Each expected control, in this order; controls shown only in some
    // states may come between them.
    int at = 0;
    for (QWidget *widget : expected) {
        const int found = int(forward.indexOf(widget));
        QVERIFY2(found >= at, qPrintable(QStringLiteral("%1 not reached in its turn").arg(name(widget))));
        at = found;
    }
    QList<QWidget *> backward{focused()};
    for (int i = 1; i < forward.size(); ++i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(focused());
    }
    backward.prepend(backward.takeLast());
    QCOMPARE(backward.mid(1), forward.mid(1));
}

void TestKeyboardClass::classAndPeriodChosenByKeys()
{
    openWindow();
    QSignalSpy overview(&m_window->Loader(), &ClassLoader::overviewLoaded);
    press(Qt::Key_Down);
    QVERIFY(overview.wait(20000));
    QCOMPARE(m_window->ShownClass(), "5B");
    QCOMPARE(m_window->Overview->Table->rowCount(), 2); // Eve and the average

    // The label's Alt key takes the focus to the period box; the arrows
    // choose a period and read it at once.
    press(Qt::Key_O, Qt::AltModifier);
    QCOMPARE(focused(), m_window->PeriodCombo);
    press(Qt::Key_Up);
    QCOMPARE(m_window->PeriodCombo->currentIndex(), int(PeriodChoice::ThisMonth));
    QVERIFY(overview.wait(20000));
    QCOMPARE(overview.last().at(1).value<ClassPeriod>().from, m_window->ChosenPeriod().from);
    QVERIFY(m_window->ChosenPeriod().from.isValid());

    press(Qt::Key_L, Qt::AltModifier);
    QCOMPARE(focused(), m_window->ClassCombo);
    press(Qt::Key_Up);
    QVERIFY(overview.wait(20000));
    QCOMPARE(m_window->ShownClass(), "5A");
}

// Dates opens the date boxes. Tab leaves each at once, also the start
// showing "first game", which has no day, month and year to go through and
// kept the focus for good.
void TestKeyboardClass::datesTypedAndLeftByTab()
{
    openWindow();
    press(Qt::Key_O, Qt::AltModifier);
    press(Qt::Key_End);
    QCOMPARE(m_window->PeriodCombo->currentIndex(), int(PeriodChoice::Dates));
    QVERIFY(m_window->FromEdit->isEnabled());
    press(Qt::Key_Tab);
    QCOMPARE(focused(), m_window->FromEdit);
    QCOMPARE(m_window->FromEdit->text(), "first game");
    press(Qt::Key_Tab);
    QCOMPARE(focused(), m_window->ToEdit);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), m_window->FromEdit);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), m_window->PeriodCombo);

    // The end goes back a step by the arrow; Enter reads the class for it.
    press(Qt::Key_T, Qt::AltModifier);
    QCOMPARE(focused(), m_window->ToEdit);
    const QDate before = m_window->ToEdit->date();
    QSignalSpy overview(&m_window->Loader(), &ClassLoader::overviewLoaded);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QVERIFY(m_window->ToEdit->date() < before);
    const auto read = [&overview, this] {
        return std::any_of(overview.cbegin(), overview.cend(), [this](const QList<QVariant> &signal) {
            return signal.at(1).value<ClassPeriod>().to == m_window->ChosenPeriod().to;
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(read(), 20000);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), m_window->RefreshButton);
}

// The window taken down with the focus in a date box: the box, losing the
// focus, read the class again from the window half gone.
void TestKeyboardClass::windowGoesWithTheFocusInADateBox()
{
    openWindow();
    press(Qt::Key_O, Qt::AltModifier);
    press(Qt::Key_End);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), m_window->FromEdit);
    m_window.reset();
    QVERIFY(!focused());
}

void TestKeyboardClass::overviewCellsReadAndSortedByKeys_data()
{
    QTest::addColumn<QList<int>>("moves"); // arrow keys before the sort key
    QTest::addColumn<int>("sorts"); // presses of the sort key
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("pupils"); // first words of the rows, the average last

    const QList<int> toOneWord{Qt::Key_Right, Qt::Key_Right};
    QTest::newRow("names, the other way")
        << QList<int>{} << 1 << 0 << QStringList{"Dan", "Cleo", "Ben", "Anna", "Mean"};
    QTest::newRow("names, back again") << QList<int>{} << 2 << 0 << QStringList{"Anna", "Ben", "Cleo", "Dan", "Mean"};
    QTest::newRow("One Word, lowest first") << toOneWord << 1 << 2 << QStringList{"Cleo", "Anna", "Ben", "Dan", "Mean"};
    QTest::newRow("One Word, highest first")
        << toOneWord << 2 << 2 << QStringList{"Anna", "Ben", "Cleo", "Dan", "Mean"};
}

// The table's cells are reached by the arrows, and the sort key sorts by
// the column of the current cell as a click on its header does.
void TestKeyboardClass::overviewCellsReadAndSortedByKeys()
{
    QFETCH(QList<int>, moves);
    QFETCH(int, sorts);
    QFETCH(int, column);
    QFETCH(QStringList, pupils);
    openWindow();
    QTableWidget *table = m_window->Overview->Table;
    for (int i = 0; i < 10 && focused() != table; ++i)
        press(Qt::Key_Tab);
    QCOMPARE(focused(), table);
    QCOMPARE(table->currentRow(), 0);
    QCOMPARE(table->currentColumn(), 0);
    for (int key : moves)
        press(Qt::Key(key));
    QCOMPARE(table->currentColumn(), column);
    press(Qt::Key_Down);
    QCOMPARE(table->currentRow(), 1);
    for (int i = 0; i < sorts; ++i)
        press(m_window->Overview->SortAction->shortcut());
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), column);
    QStringList shown;
    for (int row = 0; row < table->rowCount(); ++row)
        shown << table->item(row, 0)->text().section(u' ', 0, 0);
    QCOMPARE(shown, pupils);
    QCOMPARE(focused(), table);
}

// The row of the current cell is selected whole; the cell itself has a
// dark and a light ring along each edge, whatever the selection's colour.
void TestKeyboardClass::currentCellIsRingedInTheSelectedRow()
{
    openWindow();
    QTableWidget *table = m_window->Overview->Table;
    table->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    QVERIFY(table->selectionModel()->isRowSelected(1, {}));
    const QRect cell = table->visualRect(table->currentIndex());
    const QImage shown = table->viewport()->grab().toImage();
    const auto darkAndLight = [&shown](const QList<QPoint> &points) {
        bool dark = false, light = false;
        for (const QPoint p : points) {
            const int lightness = QColor(shown.pixel(p)).lightness();
            dark = dark || lightness < 40;
            light = light || lightness > 215;
        }
        return dark && light;
    };
    QList<QPoint> left, top, right, bottom;
    const QPoint middle = cell.center();
    for (int i = 0; i < 5; ++i) {
        left << QPoint(cell.left() + i, middle.y());
        top << QPoint(middle.x(), cell.top() + i);
        right << QPoint(cell.right() - i, middle.y());
        bottom << QPoint(middle.x(), cell.bottom() - i);
    }
    for (const QList<QPoint> &edge : {left, top, right, bottom})
        QVERIFY(darkAndLight(edge));
}

void TestKeyboardClass::pupilOpenedByEnterAndClosedByEscape()
{
    openWindow();
    QTableWidget *table = m_window->Overview->Table;
    table->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QSignalSpy progress(&m_window->Loader(), &ClassLoader::progressLoaded);
    press(Qt::Key_Return);
    QVERIFY(progress.wait(20000));
    ProgressView *view = m_window->PupilView;
    QVERIFY(view && view->isVisible());
    QCOMPARE(view->player(), "Cleo");
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view));
    press(Qt::Key_Escape);
    QVERIFY(!view->isVisible());
    QVERIFY(m_window->isVisible());
    // Enter on the class average opens nothing.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    table->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focused(), table);
    press(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(table->currentRow(), table->rowCount() - 1);
    press(Qt::Key_Enter);
    QCOMPARE(m_window->Loader().pending(), 0);
}

// "Edit this question" by its key opens the editor at the question's line;
// the question mended there by keys is saved in its game file.
void TestKeyboardClass::questionEditedAndSavedByKeys()
{
    openWindow();
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(m_window->Tabs->currentWidget(), m_window->HardQuestions);
    press(Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(focused(), m_window->HardQuestions->WhoCombo);
    press(Qt::Key_Tab);
    arrowToQuestion(3);
    press(Qt::Key_E, Qt::ControlModifier);
    QVERIFY2(m_program->dialogs.boxes.isEmpty(), qPrintable(m_program->dialogs.boxes.value(0).text));
    GameEditor *editor = m_window->Editor;
    QVERIFY(editor && editor->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QCOMPARE(focused(), editor->Table);
    QCOMPARE(editor->selectedQuestion(), 2);
    type("The sun set slowly over the quiet green hills today.");
    press(Qt::Key_Return);
    press(QKeySequence::Save);
    QCOMPARE(fileBytes(m_program->path(AnimalsFile)),
             AnimalsGame.left(AnimalsGame.lastIndexOf("The|sun"))
                 + "The|sun|set|slowly|over|the|quiet|green|hills|today.\r\n");
    press(QKeySequence::Close);
    QVERIFY(!m_window->Editor || !m_window->Editor->isVisible());
}

void TestKeyboardClass::practiceGameMadeByKeys()
{
    openWindow();
    press(Qt::Key_Tab, Qt::ControlModifier);
    press(Qt::Key_Q, Qt::AltModifier);
    press(Qt::Key_Tab);
    // The arrows select one question; Ctrl and the arrows move on without
    // selecting, and Ctrl+Space selects another.
    arrowToQuestion(1);
    QTreeWidget *tree = m_window->HardQuestions->Tree;
    const QTreeWidgetItem *first = tree->currentItem();
    for (int i = 0; i < 40; ++i) {
        press(Qt::Key_Down, Qt::ControlModifier);
        const std::optional<HardQuestion> question = m_window->HardQuestions->currentQuestion();
        if (question && question->line == 3 && !tree->currentItem()->parent()->parent())
            break;
    }
    press(Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(first->isSelected());
    QCOMPARE(m_window->HardQuestions->selectedQuestions().size(), 2);

    QTemporaryDir folder;
    m_program->dialogs.folderAnswers = {folder.path()};
    m_program->dialogs.confirmAnswers = {false}; // not assigned to the class now
    // A button's Alt key presses it as a click would, after showing it
    // pressed for a moment.
    press(Qt::Key_M, Qt::AltModifier);
    QTRY_VERIFY(!m_program->dialogs.boxes.isEmpty()
                && m_program->dialogs.boxes.last().kind == ScriptedDialogs::Kind::Confirm);
    QCOMPARE(m_program->dialogs.boxes.value(m_program->dialogs.boxes.size() - 2).kind,
             ScriptedDialogs::Kind::Information);
    const QStringList games = QDir(folder.path()).entryList(QDir::Files);
    QCOMPARE(games.size(), 1);
    const QList<QByteArray> lines = fileBytes(folder.filePath(games.first())).split('\n');
    QCOMPARE(lines.size(), 3); // two questions, each ended by a line break
    QCOMPARE(lines[0].trimmed(), AnimalsGame.split('\n')[0].trimmed());
    QCOMPARE(lines[1].trimmed(), AnimalsGame.split('\n')[2].trimmed());
}

void TestKeyboardClass::exportsByKeys_data()
{
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QByteArray>("start"); // how the file written starts
    QTest::addColumn<QString>("title"); // of the save dialog

    QTest::newRow("overview as CSV") << 0 << QKeySequence(Qt::ALT | Qt::Key_C) << QByteArray("\xEF\xBB\xBFPlayer,")
                                     << "Export Class Overview";
    QTest::newRow("overview as PDF") << 0 << QKeySequence(Qt::ALT | Qt::Key_P) << QByteArray("%PDF")
                                     << "Print Class Overview";
    QTest::newRow("every class as PDF") << 0 << QKeySequence(Qt::ALT | Qt::Key_A) << QByteArray("%PDF")
                                        << "Print Every Class";
    QTest::newRow("hard questions as CSV")
        << 1 << QKeySequence(Qt::ALT | Qt::Key_S) << QByteArray("\xEF\xBB\xBFGame type,") << "Export Hard Questions";
}

void TestKeyboardClass::exportsByKeys()
{
    QFETCH(int, sheet);
    QFETCH(QKeySequence, key);
    QFETCH(QByteArray, start);
    QFETCH(QString, title);
    openWindow();
    if (sheet == 1)
        press(Qt::Key_Tab, Qt::ControlModifier);
    QTemporaryDir folder;
    const QString file = folder.filePath("export");
    m_program->dialogs.saveAnswers = {file};
    press(key);
    QTRY_COMPARE(m_program->dialogs.saveRequests.size(), 1);
    QCOMPARE(m_program->dialogs.saveRequests[0].title, title);
    QTRY_VERIFY_WITH_TIMEOUT(fileBytes(file).startsWith(start), 20000);
}

// Each command of the window with a key of its own names it in its tooltip.
void TestKeyboardClass::keysShownInTheTooltips()
{
    openWindow();
    const QString editKey = QKeySequence(Qt::CTRL | Qt::Key_E).toString(QKeySequence::NativeText);
    const QString sortKey = m_window->Overview->SortAction->shortcut().toString(QKeySequence::NativeText);
    QVERIFY(!sortKey.isEmpty());
    const QList<std::pair<QWidget *, QStringList>> tips = {
        {m_window->HardQuestions->EditButton, {editKey}},
        {m_window->HardQuestions->Tree, {editKey, "Ctrl+Space"}},
        {m_window->Overview->Table, {sortKey, "Enter"}},
    };
    for (const auto &[widget, keys] : tips) {
        for (const QString &key : keys)
            QVERIFY2(widget->toolTip().contains(key), qPrintable(widget->toolTip()));
    }
}

void TestKeyboardClass::closedByItsKey()
{
    openWindow();
    press(QKeySequence::Close);
    QVERIFY(!m_window->isVisible());
}

VESK_GUI_TEST_MAIN(TestKeyboardClass)
#include "tst_keyboardclass.moc"
