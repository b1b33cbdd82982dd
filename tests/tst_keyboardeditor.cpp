// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// The game editor worked by the keyboard alone, as a teacher who uses no
// mouse works it: opening a game, moving between its questions, typing in
// the form and in the line as stored, adding, deleting and moving
// questions, saving, and closing with changes unsaved.
#include "GameEditor.h"
#include "GameTableModel.h"
#include "support/FileBytes.h"
#include "support/GuiTestMain.h"
#include "support/KeyPresses.h"
#include "support/ProgramFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTableView>
#include <QUndoStack>

namespace {

// A One Word game of three questions, told apart by their first words.
const QByteArray ThreeQuestions = "Ann|saw|the|cat.\r\n"
                                  "Bob|fed|the|dog.\r\n"
                                  "Cal|hid|the|hen.\r\n";

const QString GameFile = QStringLiteral("exams/one/one keys.vesk");

// The first word of each question, in order.
QStringList firstWords(const GameTableModel &model)
{
    QStringList words;
    for (const QString &line : model.lines())
        words << line.section(u'|', 0, 0);
    return words;
}

} // namespace

class TestKeyboardEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void gameOpenedEditedAndSavedByKeys();
    void questionKeys_data();
    void questionKeys();
    void movedQuestionIsUndoneAsOneStep();
    void questionMovedWhileItsCellIsTyped();
    void tabLeavesTheTableAndTheLine();
    void unsavedChangesAskedOnCloseKey_data();
    void unsavedChangesAskedOnCloseKey();
    void saveAsByKeys();
    void menusNameTheirKeys();

private:
    // The game opened with Ctrl+O through the scripted open dialog, its
    // table focused.
    void openByKeys();
    QString gamePath() const { return m_fixture->path(GameFile); }

    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<GameEditor> m_editor;
};

void TestKeyboardEditor::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestKeyboardEditor::init()
{
    m_fixture = std::make_unique<ProgramFixture>();
    m_fixture->writeFile(GameFile, ThreeQuestions);
    m_editor = std::make_unique<GameEditor>(m_fixture->services);
    m_editor->show();
    m_editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
}

void TestKeyboardEditor::cleanup()
{
    if (m_editor)
        m_editor->Undo->setClean();
    m_editor.reset();
    m_fixture.reset();
}

void TestKeyboardEditor::openByKeys()
{
    m_fixture->dialogs.openAnswers = {gamePath()};
    press(QKeySequence::Open);
    QCOMPARE(m_editor->filePath(), gamePath());
    QCOMPARE(m_editor->model()->rowCount(), 3);
    QCOMPARE(focused(), m_editor->Table);
    QCOMPARE(m_editor->selectedQuestion(), 0);
}

void TestKeyboardEditor::gameOpenedEditedAndSavedByKeys()
{
    openByKeys();
    // Down to the second question; the line as stored follows.
    press(Qt::Key_Down);
    QCOMPARE(m_editor->selectedQuestion(), 1);
    QCOMPARE(m_editor->StoredLine->text(), "Bob|fed|the|dog.");
    // Typing on a cell opens it with what is typed; Enter keeps it.
    type("Bob fed the pig.");
    QVERIFY(qobject_cast<QLineEdit *>(focused()));
    press(Qt::Key_Return);
    QCOMPARE(focused(), m_editor->Table);
    QCOMPARE(m_editor->model()->lines().at(1), "Bob|fed|the|pig.");
    // F2 opens the cell with its text, to be changed at its end.
    press(Qt::Key_Up);
    press(Qt::Key_F2);
    auto *cell = qobject_cast<QLineEdit *>(focused());
    QVERIFY(cell);
    QCOMPARE(cell->text(), "Ann saw the cat.");
    press(Qt::Key_End);
    press(Qt::Key_Backspace);
    type(" too.");
    press(Qt::Key_Return);
    QCOMPARE(m_editor->model()->lines().at(0), "Ann|saw|the|cat|too.");
    QVERIFY(m_editor->isWindowModified());

    press(QKeySequence::Save);
    QVERIFY(!m_editor->isWindowModified());
    QCOMPARE(fileBytes(gamePath()), "Ann|saw|the|cat|too.\r\nBob|fed|the|pig.\r\nCal|hid|the|hen.\r\n");
    QVERIFY(m_fixture->dialogs.boxes.size() == 1); // the open dialog alone
}

void TestKeyboardEditor::questionKeys_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<int>("from"); // the question selected before
    QTest::addColumn<QStringList>("questions"); // their first words after
    QTest::addColumn<int>("to"); // the question selected after

    const QKeySequence add(Qt::CTRL | Qt::Key_Return);
    const QKeySequence remove(Qt::CTRL | Qt::Key_Delete);
    const QKeySequence up(Qt::ALT | Qt::Key_Up);
    const QKeySequence down(Qt::ALT | Qt::Key_Down);
    QTest::newRow("add after the first") << add << 0 << QStringList{"Ann", "", "Bob", "Cal"} << 1;
    QTest::newRow("add after the last") << add << 2 << QStringList{"Ann", "Bob", "Cal", ""} << 3;
    QTest::newRow("delete the middle one") << remove << 1 << QStringList{"Ann", "Cal"} << 1;
    QTest::newRow("delete the last one") << remove << 2 << QStringList{"Ann", "Bob"} << 1;
    QTest::newRow("move the middle one up") << up << 1 << QStringList{"Bob", "Ann", "Cal"} << 0;
    QTest::newRow("move the middle one down") << down << 1 << QStringList{"Ann", "Cal", "Bob"} << 2;
    QTest::newRow("the first does not move up") << up << 0 << QStringList{"Ann", "Bob", "Cal"} << 0;
    QTest::newRow("the last does not move down") << down << 2 << QStringList{"Ann", "Bob", "Cal"} << 2;
    QTest::newRow("down the questions") << QKeySequence(Qt::Key_Down) << 0 << QStringList{"Ann", "Bob", "Cal"} << 1;
    QTest::newRow("to the last question")
        << QKeySequence(Qt::CTRL | Qt::Key_End) << 0 << QStringList{"Ann", "Bob", "Cal"} << 2;
}

void TestKeyboardEditor::questionKeys()
{
    QFETCH(QKeySequence, key);
    QFETCH(int, from);
    QFETCH(QStringList, questions);
    QFETCH(int, to);

    openByKeys();
    m_editor->selectQuestion(from, 0);
    press(key);
    QCOMPARE(firstWords(*m_editor->model()), questions);
    QCOMPARE(m_editor->selectedQuestion(), to);
    // The keys go on in the table, and the line below is the question's.
    QCOMPARE(focused(), m_editor->Table);
    QCOMPARE(m_editor->StoredLine->text(), m_editor->model()->lines().at(to));
}

void TestKeyboardEditor::movedQuestionIsUndoneAsOneStep()
{
    openByKeys();
    press(Qt::Key_Down, Qt::AltModifier);
    press(Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(firstWords(*m_editor->model()), (QStringList{"Bob", "Cal", "Ann"}));
    QCOMPARE(m_editor->selectedQuestion(), 2);
    press(QKeySequence::Undo);
    QCOMPARE(firstWords(*m_editor->model()), (QStringList{"Bob", "Ann", "Cal"}));
    press(QKeySequence::Undo);
    QCOMPARE(firstWords(*m_editor->model()), (QStringList{"Ann", "Bob", "Cal"}));
    QVERIFY(!m_editor->isWindowModified());
    press(QKeySequence::Redo);
    QCOMPARE(firstWords(*m_editor->model()), (QStringList{"Bob", "Ann", "Cal"}));
    press(QKeySequence::Save);
    QCOMPARE(fileBytes(gamePath()), "Bob|fed|the|dog.\r\nAnn|saw|the|cat.\r\nCal|hid|the|hen.\r\n");
}

// The cell being typed in moves with its question and keeps the keys.
void TestKeyboardEditor::questionMovedWhileItsCellIsTyped()
{
    openByKeys();
    press(Qt::Key_Down);
    type("Bob ran");
    QVERIFY(qobject_cast<QLineEdit *>(focused()));
    press(Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(m_editor->selectedQuestion(), 0);
    type(" off.");
    press(Qt::Key_Return);
    QCOMPARE(m_editor->model()->lines(), (QStringList{"Bob|ran|off.", "Ann|saw|the|cat.", "Cal|hid|the|hen."}));
    QCOMPARE(focused(), m_editor->Table);
}

// Tab goes from the table to the line as stored and on round the window;
// it is never kept by the table, whose cells the arrows move between.
void TestKeyboardEditor::tabLeavesTheTableAndTheLine()
{
    openByKeys();
    QList<QWidget *> forward;
    for (int i = 0; i < 10 && (forward.isEmpty() || focused() != m_editor->Table); ++i) {
        press(Qt::Key_Tab);
        QVERIFY2(!forward.contains(focused()), qPrintable(focused()->objectName()));
        forward.append(focused());
    }
    QCOMPARE(forward, (QList<QWidget *>{m_editor->StoredLine, m_editor->Table}));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), m_editor->StoredLine);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), m_editor->Table);

    // The arrows move along the cells; so does Tab while a cell is being
    // typed in, and Escape then leaves the cell for the table.
    type("Ann");
    press(Qt::Key_Tab);
    QVERIFY(qobject_cast<QLineEdit *>(focused()));
    press(Qt::Key_Escape);
    QCOMPARE(focused(), m_editor->Table);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), m_editor->StoredLine);
}

void TestKeyboardEditor::unsavedChangesAskedOnCloseKey_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("saved") << true << QByteArray("Ann|saw|the|cat.\r\nCal|hid|the|hen.\r\n");
    QTest::newRow("dropped") << false << ThreeQuestions;
}

void TestKeyboardEditor::unsavedChangesAskedOnCloseKey()
{
    QFETCH(bool, save);
    QFETCH(QByteArray, stored);
    openByKeys();
    press(Qt::Key_Down);
    press(Qt::Key_Delete, Qt::ControlModifier);
    m_fixture->dialogs.confirmAnswers = {save};
    press(QKeySequence::Close);
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(m_fixture->dialogs.boxes.last().kind, ScriptedDialogs::Kind::Confirm);
    QCOMPARE(fileBytes(gamePath()), stored);
}

void TestKeyboardEditor::saveAsByKeys()
{
    openByKeys();
    press(Qt::Key_Delete, Qt::ControlModifier);
    const QString copy = m_fixture->path(QStringLiteral("exams/one/keys copy.vesk"));
    m_fixture->dialogs.saveAnswers = {copy};
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // The name gets its game type's prefix.
    const QString saved = m_fixture->path(QStringLiteral("exams/one/one keys copy.vesk"));
    QCOMPARE(m_editor->filePath(), saved);
    QCOMPARE(fileBytes(saved), "Bob|fed|the|dog.\r\nCal|hid|the|hen.\r\n");
    QCOMPARE(fileBytes(gamePath()), ThreeQuestions);
}

// Every menu opens by its Alt key, and the commands with a key of their
// own show it there.
void TestKeyboardEditor::menusNameTheirKeys()
{
    const QHash<QString, QKeySequence> keys = {
        {"Open...", QKeySequence::Open},
        {"Save", QKeySequence::Save},
        {"Save as...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"Close", QKeySequence::Close},
        {"Undo", QKeySequence::Undo},
        {"Redo", QKeySequence::Redo},
        {"Add question", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"Delete question", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"Move question up", QKeySequence(Qt::ALT | Qt::Key_Up)},
        {"Move question down", QKeySequence(Qt::ALT | Qt::Key_Down)},
        {"Try it", QKeySequence(Qt::Key_F5)},
        {"Try the game from here", QKeySequence(Qt::SHIFT | Qt::Key_F5)},
    };
    QHash<QString, QKeySequence> found;
    for (QAction *menu : m_editor->menuBar()->actions()) {
        QVERIFY2(menu->text().contains(u'&'), qPrintable(menu->text()));
        for (QAction *action : menu->menu()->actions()) {
            if (action->isSeparator() || action->menu())
                continue;
            found.insert(action->text().remove(u'&'), action->shortcut());
        }
    }
    for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
        QVERIFY2(found.contains(key.key()), qPrintable(key.key()));
        QCOMPARE(found.value(key.key()), key.value());
    }
}

VESK_GUI_TEST_MAIN(TestKeyboardEditor)
#include "tst_keyboardeditor.moc"
