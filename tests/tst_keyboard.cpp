// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// The program played by the keyboard alone: the player window, the main
// window's keys, the answer boxes' keys and the focus moving through every
// window without being caught.
#include "AboutUnit.h"
#include "AnswerBox.h"
#include "ClickFlash.h"
#include "HistoryStore.h"
#include "Hive.h"
#include "KeyZone.h"
#include "MainWindowKeys.h"
#include "PlayerUnit.h"
#include "ProgressUnit.h"
#include "RegistryUnit.h"
#include "ResultsUnit.h"
#include "VeskUnit.h"
#include "support/Attempts.h"
#include "support/GameTypeRows.h"
#include "support/GuiTestMain.h"
#include "support/ProgramWindows.h"
#include "support/UrlRecorder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableWidget>

namespace {

// The only message box a finished game is expected to show; everyGameTypePlayedByKeyboard compares
// it to the single box the scripted dialogs record.
const QString Congratulations = QStringLiteral("Congratulations!\nThe Game is Over\nPlay another game!");

// The boxes Phrase Style shows, in the order of its three answers.
constexpr int StyleBoxes[] = {1, 5, 9};

// The application's focus widget, or null when no widget has the focus; re-read at each call, so
// it follows the focus as keys move it.
QWidget *focused()
{
    return QApplication::focusWidget();
}

// Where a key goes: the focused widget, else the active window itself.
QWidget *keyTarget()
{
    // A key still has somewhere to go when nothing holds the focus: the active window, as the
    // window system would deliver it.
    return focused() ? focused() : QApplication::activeWindow();
}

// A key pressed and let go where the focus is, the program then handling
// what it asked for.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    // QVERIFY returns from press alone, so a calling test goes on after the failure is recorded.
    QVERIFY(keyTarget());
    QTest::keyClick(keyTarget(), key, modifiers);
    // Work the key posted is done here, so the caller's checks see its effect.
    QCoreApplication::processEvents();
}

// A key held down: its press, the window system's repeats, its release.
void hold(Qt::Key key, int repeats)
{
    // Sent to the focused widget only, so hold needs a widget with the focus.
    QWidget *target = focused();
    // Only digits carry text: Qt::Key_0..Qt::Key_9 have the values of the characters '0'..'9', so
    // Qt::Key_2 gives "2"; Return, Space and F5 get none.
    const QString text = key >= Qt::Key_0 && key <= Qt::Key_9 ? QString(QChar(key)) : QString();
    // The first press has its auto-repeat flag false; the repeats below set it true, as the window
    // system marks keys held down.
    QTest::simulateEvent(target, true, key, {}, text, false);
    for (int i = 0; i < repeats; ++i)
        QTest::simulateEvent(target, true, key, {}, text, true);
    // A single release after all repeats, so the whole hold ends as one key going up.
    QTest::simulateEvent(target, false, key, {}, text, false);
    QCoreApplication::processEvents();
}

// The first top-level widget of the given type, or null; used to find windows the program opens
// itself, such as Results and Progress.
template<typename Window>
Window *topLevel()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Window *>(top))
            return found;
    }
    return nullptr;
}

void activate(QWidget *window)
{
    // Only asks the window system for the window; the wait below is what makes later keys land
    // there.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

// init builds a fresh program for each test function and each data row, and cleanup takes it down,
// so no player, result or open window carries over.
class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Tears down in the reverse order of init: the windows, made from the fixture, go first.
    void cleanup();
    void everyGameTypePlayedByKeyboard_data();
    void everyGameTypePlayedByKeyboard();
    void heldOrRepeatedKeyAnswersOnce_data();
    void heldOrRepeatedKeyAnswersOnce();
    void arrowsMoveBetweenShownBoxes_data();
    void arrowsMoveBetweenShownBoxes();
    void enterAnswersWithTheFocusedBox();
    void numberKeysOfHiddenBoxesAnswerNothing();
    void boxesShowTheirNumbers();
    void commandKeys_data();
    void commandKeys();
    void heldStartKeyStartsOnce();
    void tabNeverCatchesTheFocus_data();
    void tabNeverCatchesTheFocus();
    void existingPlayerChosenByKeyboard();
    void continueByKeyboardWithoutChoice();
    void deleteKeyDeletesTheSelectedPlayer();
    void mousePressesPassThroughTheZones();
    void escapeClosesResultsProgressAndAbout();
    void focusRingShowsOnEveryBackground_data();
    void focusRingShowsOnEveryBackground();

private:
    // Starts the program and types a new player's name, by keyboard.
    void startAs(const QString &player);
    // Picks the first game of tab and starts it, by keyboard.
    void startFirstGame(int tab);
    // The key of the box that holds the right answer, or a wrong one.
    Qt::Key answerKey(bool right) const;

    // Holds the services and scripted dialogs the tests read back: services.hives for the
    // registry, dialogs.boxes for each message shown, and the answers the dialogs are to give.
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<ProgramWindows> m_windows;
    // Null until startAs sets it; tests that never call startAs reach the main window through
    // m_windows->form.
    TVESKForm *m_form = nullptr;
};

void TestKeyboard::init()
{
    m_fixture = std::make_unique<ProgramFixture>();
    m_windows = std::make_unique<ProgramWindows>(*m_fixture);
}

void TestKeyboard::cleanup()
{
    m_windows.reset();
    m_fixture.reset();
}

void TestKeyboard::startAs(const QString &player)
{
    // start shows the player window first; its focus starts on the new-player zone.
    m_windows->start();
    m_form = m_windows->form;
    TPlayerForm *window = m_windows->player;
    QVERIFY(window->isVisible());
    activate(window);
    QCOMPARE(focused(), window->NewPlayerZone);
    press(Qt::Key_Return);
    // The edit box must exist once Return has been pressed on the zone, before the focus can be
    // compared with it.
    QVERIFY(window->NewPlayerEdit);
    QCOMPARE(focused(), window->NewPlayerEdit);
    QTest::keyClicks(focused(), player);
    // Return in the edit box takes the typed name, hides the player window and sets PlayerName on
    // the main window.
    press(Qt::Key_Return);
    QVERIFY(!window->isVisible());
    QCOMPARE(m_form->PlayerName, player);
    // The keys go on in the main window.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TestKeyboard::startFirstGame(int tab)
{
    // Ctrl with the digit one above the tab index picks the tab: tab 0 is Ctrl+1, tab 5 is Ctrl+6,
    // so tab must stay within 0..8.
    press(Qt::Key(Qt::Key_1 + tab), Qt::ControlModifier);
    QCOMPARE(m_form->VeskPageControl->currentIndex(), tab);
    // Ctrl+L takes the focus to the game list with its first row current, so the F5 that follows
    // starts the first game.
    press(Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(focused(), m_form->GameFileListBox);
    QVERIFY(m_form->GameFileListBox->count() > 0);
    QCOMPARE(m_form->GameFileListBox->currentRow(), 0);
    press(Qt::Key_F5);
    QVERIFY(m_form->engine().GameRunning);
}

// Gives the digit key of a shown box, right or wrong, so every game type can be answered by number
// keys.
Qt::Key TestKeyboard::answerKey(bool right) const
{
    const int rightBox = m_form->engine().data().RightBox;
    int box = rightBox;
    // Phrase Style numbers its answers 1..3 and shows them in boxes 1, 5 and 9: right answer 2 is
    // box 5; the wrong pick is the next answer round, 2 % 3 + 1 = 3, so box 9.
    if (m_form->activeGameType() == GameType::PhraseStyle)
        box = StyleBoxes[(right ? rightBox : rightBox % 3 + 1) - 1];
    else if (!right)
        box = rightBox % 4 + 1; // 1..4 are shown for every type
    // Box 3 becomes Qt::Key_0 + 3, the key "3".
    return Qt::Key(Qt::Key_0 + box);
}

void TestKeyboard::everyGameTypePlayedByKeyboard_data()
{
    // Each row gives a tab and its stepsPerLine, the answers one line of that game type takes.
    AddGameTypeRows();
}

// Plays a whole game of each type by number keys alone, the first answer wrong and the rest right,
// then checks the end message and the score stored.
void TestKeyboard::everyGameTypePlayedByKeyboard()
{
    QFETCH(int, tab);
    QFETCH(int, stepsPerLine);

    startAs(QStringLiteral("Keys"));
    startFirstGame(tab);
    // The game name is read before play, since the stored result is looked up by player and game.
    const QString game = m_form->GameFileListBox->item(0)->text();
    // A game of 10 lines at 2 steps per line takes 20 answers.
    const int steps = m_form->engine().data().LineCount * stepsPerLine;
    for (int step = 1; step <= steps; ++step) {
        QVERIFY2(m_form->engine().GameRunning, qPrintable(QStringLiteral("ended before step %1").arg(step)));
        press(answerKey(step != 1)); // the first answer wrong
        // The step counter reads answers given over answers due, as "3/20" after the third.
        QCOMPARE(m_form->SCL->text(), QStringLiteral("%1/%2").arg(step).arg(steps));
    }
    QVERIFY(!m_form->engine().GameRunning);
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].text, Congratulations);

    // Starting at -1 keeps any count ReadResult leaves unset from matching the counts expected.
    QString time, date;
    int lines = -1, right = -1, wrong = -1;
    TRegOptions(m_fixture->services.hives).ReadResult(QStringLiteral("Keys"), game, time, date, lines, right, wrong);
    QCOMPARE(lines, steps);
    QCOMPARE(right, steps - 1);
    QCOMPARE(wrong, 1);
}

void TestKeyboard::heldOrRepeatedKeyAnswersOnce_data()
{
    // Each row says where the key goes: a number key goes to the window, Enter and Space to a
    // focused box; and whether it is held or pressed twice.
    QTest::addColumn<int>("tab");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("onFocusedBox");
    QTest::addColumn<bool>("twoPressesBeforeHandling");

    QTest::newRow("number key held") << 0 << Qt::Key_2 << false << false;
    // On Phrase Style the key 9 is the third answer's box.
    QTest::newRow("number key held, Phrase Style") << 5 << Qt::Key_9 << false << false;
    QTest::newRow("Enter held on a box") << 0 << Qt::Key_Return << true << false;
    QTest::newRow("Space held on a box") << 1 << Qt::Key_Space << true << false;
    QTest::newRow("number key twice before handling") << 0 << Qt::Key_3 << false << true;
    QTest::newRow("Enter twice before handling") << 3 << Qt::Key_Enter << true << true;
}

void TestKeyboard::heldOrRepeatedKeyAnswersOnce()
{
    QFETCH(int, tab);
    QFETCH(Qt::Key, key);
    QFETCH(bool, onFocusedBox);
    QFETCH(bool, twoPressesBeforeHandling);

    startAs(QStringLiteral("Keys"));
    startFirstGame(tab);
    // Boxes are indexed by their own number, 1 first.
    if (onFocusedBox)
        m_form->ans[1]->setFocus(Qt::TabFocusReason);
    const int before = m_form->engine().AnswerCount;
    // No processEvents between the two clicks, so anything the first one posts is still pending
    // when the second arrives.
    if (twoPressesBeforeHandling) {
        // Both presses are in before the program handles the first answer.
        QTest::keyClick(focused(), key);
        QTest::keyClick(focused(), key);
        QCoreApplication::processEvents();
    } else {
        // One press, five window-system repeats and one release.
        hold(key, 5);
    }
    // Held, repeated or doubled, the key counts a single answer.
    QCOMPARE(m_form->engine().AnswerCount, before + 1);
}

void TestKeyboard::arrowsMoveBetweenShownBoxes_data()
{
    // from and to are box numbers; the boxes stand in rows of four, 1..4 above 5..8, so Down from
    // 2 is 6 and Up from 8 is 4.
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("from");
    QTest::addColumn<Qt::Key>("arrow");
    QTest::addColumn<int>("to");

    QTest::newRow("right along the row") << 0 << 1 << Qt::Key_Right << 2;
    QTest::newRow("left along the row") << 0 << 3 << Qt::Key_Left << 2;
    QTest::newRow("down the column") << 0 << 2 << Qt::Key_Down << 6;
    QTest::newRow("up the column") << 1 << 8 << Qt::Key_Up << 4;
    QTest::newRow("right at the row's end stays") << 0 << 4 << Qt::Key_Right << 4;
    QTest::newRow("up at the top stays") << 0 << 1 << Qt::Key_Up << 1;
    // Tab 3 shows only the top row, so Down from 2 has nowhere to go and keeps the focus.
    QTest::newRow("hidden row below is skipped") << 3 << 2 << Qt::Key_Down << 2;
    // Phrase Style shows 1, 5 and 9 in a single column: Up and Down walk it, Left and Right stay.
    QTest::newRow("Phrase Style: down to the second") << 5 << 1 << Qt::Key_Down << 5;
    QTest::newRow("Phrase Style: down to the third") << 5 << 5 << Qt::Key_Down << 9;
    QTest::newRow("Phrase Style: up from the third") << 5 << 9 << Qt::Key_Up << 5;
    QTest::newRow("Phrase Style: right stays") << 5 << 1 << Qt::Key_Right << 1;
}

void TestKeyboard::arrowsMoveBetweenShownBoxes()
{
    QFETCH(int, tab);
    QFETCH(int, from);
    QFETCH(Qt::Key, arrow);
    QFETCH(int, to);

    startAs(QStringLiteral("Keys"));
    startFirstGame(tab);
    // The start box is given the focus directly, so the single arrow pressed is the only move
    // tested.
    m_form->ans[size_t(from)]->setFocus(Qt::TabFocusReason);
    press(arrow);
    QCOMPARE(focused(), m_form->ans[size_t(to)]);
    // Arrows only move the focus; no answer is counted.
    QCOMPARE(m_form->engine().AnswerCount, 0); // moving answers nothing
}

// Reaches the right box by arrows from box 1, then answers it with Return.
void TestKeyboard::enterAnswersWithTheFocusedBox()
{
    startAs(QStringLiteral("Keys"));
    startFirstGame(0);
    const int rightBox = m_form->engine().data().RightBox;
    // From box 1 the arrows reach any box of the two rows.
    m_form->ans[1]->setFocus(Qt::TabFocusReason);
    if (rightBox > 4)
        press(Qt::Key_Down);
    // The right box's column is (rightBox - 1) % 4 + 1: right box 7 is column 3, reached by Down
    // to 5 and two Rights.
    for (int column = 1; column < (rightBox - 1) % 4 + 1; ++column)
        press(Qt::Key_Right);
    QCOMPARE(focused(), m_form->ans[size_t(rightBox)]);
    press(Qt::Key_Return);
    QCOMPARE(m_form->engine().AnswerCount, 1);
    // RCL reads 1 after the one right answer.
    QCOMPARE(m_form->RCL->text(), QStringLiteral("1"));
}

void TestKeyboard::numberKeysOfHiddenBoxesAnswerNothing()
{
    startAs(QStringLiteral("Keys"));
    startFirstGame(3); // Synonyms shows boxes 1..4
    // 5, 8 and 9 are boxes Synonyms hides; their keys reach the window but answer nothing.
    for (Qt::Key key : {Qt::Key_5, Qt::Key_8, Qt::Key_9})
        press(key);
    QCOMPARE(m_form->engine().AnswerCount, 0);
    // 4 is a shown box, so its key counts, which shows the keys above were heard and refused.
    press(Qt::Key_4);
    QCOMPARE(m_form->engine().AnswerCount, 1);
}

void TestKeyboard::boxesShowTheirNumbers()
{
    startAs(QStringLiteral("Keys"));
    // Box 3 is grabbed before any game, while it is empty, to compare with at the end.
    AnswerBox *box = m_form->ans[3];
    const QImage empty = box->grab().toImage();
    startFirstGame(0);
    const QString caption = box->text();
    QVERIFY(!caption.isEmpty());
    const QImage numbered = box->grab().toImage();

    // The same caption without the number differs only in the top left
    // corner: the caption keeps its place.
    box->setNumber(0);
    const QImage plain = box->grab().toImage();
    QCOMPARE(plain.size(), numbered.size());
    // The number's corner: as wide as the box is high, and half the height plus 2 tall, at the top
    // left.
    const QRect corner(0, 0, box->height(), box->height() / 2 + 2);
    bool cornerDiffers = false;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            // Every pixel that differs must lie in the corner, and at least one must differ, or
            // the number was never drawn.
            if (plain.pixel(x, y) == numbered.pixel(x, y))
                continue;
            QVERIFY2(corner.contains(x, y), qPrintable(QStringLiteral("the number changed %1,%2").arg(x).arg(y)));
            cornerDiffers = true;
        }
    }
    QVERIFY(cornerDiffers);
    // An empty box shows no number.
    box->setNumber(3);
    box->setText(QString());
    QCOMPARE(box->grab().toImage(), empty);
}

void TestKeyboard::commandKeys_data()
{
    // Each row pairs a main-window key with the object name of its button and the caption its
    // tooltip starts with.
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");

    QTest::newRow("Start Game") << MainWindowKeys::StartGame << "NewClickFlash"
                                << "Start Game";
    QTest::newRow("View Scores") << MainWindowKeys::ViewScores << "ScoresClickFlash"
                                 << "View Scores";
    QTest::newRow("Help") << MainWindowKeys::Help << "HelpClickFlash"
                          << "Show Help";
    QTest::newRow("About") << MainWindowKeys::About << "AboutClickFlash"
                           << "About";
    QTest::newRow("Exit") << MainWindowKeys::Exit << "ExitClickFlash"
                          << "Exit Program";
}

void TestKeyboard::commandKeys()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, button);
    QFETCH(QString, caption);

    // Records the file URLs the program asks to open, so Help can be seen without a viewer
    // opening.
    UrlRecorder help(QStringLiteral("file"));
    startAs(QStringLiteral("Keys"));
    auto *flash = m_form->findChild<TClickFlash *>(button);
    QVERIFY(flash);
    // The tooltip reads the caption and then, in brackets, the key as the platform writes it.
    QCOMPARE(flash->toolTip(), QStringLiteral("%1 (%2)").arg(caption, key.toString(QKeySequence::NativeText)));

    // What the key does is what a click on the button does.
    QSignalSpy pressed(flash, &TClickFlash::MouseDown);
    QSignalSpy scores(m_form, &TVESKForm::ViewScores);
    QSignalSpy about(m_form, &TVESKForm::ShowAbout);
    // Only the sequence's first combination is pressed, with its key and modifiers.
    press(Qt::Key(key[0].key()), key[0].keyboardModifiers());
    QCOMPARE(pressed.size(), 1);
    // int of the comparison gives 1 for this row's own button and 0 for the others, so each signal
    // fires for its own key only.
    QCOMPARE(scores.size(), int(button == QLatin1String("ScoresClickFlash")));
    QCOMPARE(about.size(), int(button == QLatin1String("AboutClickFlash")));
    QCOMPARE(help.opened.size(), int(button == QLatin1String("HelpClickFlash")));
    // Exit hides the main window; every other key leaves it shown.
    QCOMPARE(m_form->isVisible(), button != QLatin1String("ExitClickFlash"));
    if (button == QLatin1String("NewClickFlash")) {
        // Nothing chosen in the list: the pupil is told to choose a game.
        QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
        QVERIFY(m_fixture->dialogs.boxes[0].text.startsWith(QStringLiteral("Select a game")));
    }
}

void TestKeyboard::heldStartKeyStartsOnce()
{
    startAs(QStringLiteral("Keys"));
    // Ctrl+L first, as startFirstGame does, so F5 is pressed from the game list.
    press(Qt::Key_L, Qt::ControlModifier);
    QSignalSpy pressed(m_form->NewClickFlash, &TClickFlash::MouseDown);
    hold(Qt::Key_F5, 5);
    // Five repeats of F5 still give one press of the start button.
    QCOMPARE(pressed.size(), 1);
    // Enter held on the focused button presses it once too.
    m_form->NewClickFlash->setFocus(Qt::TabFocusReason);
    hold(Qt::Key_Return, 5);
    // The second press comes from Enter held on the focused button; its repeats add none.
    QCOMPARE(pressed.size(), 2);
}

void TestKeyboard::tabNeverCatchesTheFocus_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QList<int>>("boxes");

    // The boxes each game type shows, all of which Tab must reach besides the five buttons and the
    // list.
    QTest::newRow("Pictures") << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("Five Words") << 2 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("Emotive Word") << 4 << QList<int>{1, 2, 3, 4};
    QTest::newRow("Phrase Style") << 5 << QList<int>{1, 5, 9};
}

void TestKeyboard::tabNeverCatchesTheFocus()
{
    QFETCH(int, tab);
    QFETCH(QList<int>, boxes);

    startAs(QStringLiteral("Keys"));
    startFirstGame(tab);
    QList<QWidget *> expected{m_form->NewClickFlash,   m_form->ScoresClickFlash, m_form->HelpClickFlash,
                              m_form->AboutClickFlash, m_form->ExitClickFlash,   m_form->GameFileListBox};
    for (int box : boxes)
        expected.append(m_form->ans[size_t(box)]);

    // Tab from the list goes all the way round and comes back to it, each
    // widget reached once; Shift+Tab goes back the same way.
    QList<QWidget *> forward;
    // At most 40 Tabs: the loop ends when the focus is back on the list, and the bound stops it if
    // the focus never comes back, when the check after it fails.
    for (int i = 0; i < 40 && (forward.isEmpty() || focused() != m_form->GameFileListBox); ++i) {
        press(Qt::Key_Tab);
        // A widget reached twice means the focus went round a smaller loop.
        QVERIFY(!forward.contains(focused()));
        forward.append(focused());
    }
    QCOMPARE(focused(), m_form->GameFileListBox);
    for (QWidget *widget : expected)
        QVERIFY2(forward.contains(widget), qPrintable(widget->objectName()));
    QList<QWidget *> backward;
    for (int i = 0; i < forward.size(); ++i) {
        // Shift+Tab arrives as Qt::Key_Backtab with Shift held.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(focused());
    }
    // Forward [A, B, list] walked back from the list gives B, A, list; prepending each builds
    // [list, A, B], the list followed by forward without its last entry.
    QCOMPARE(backward, QList<QWidget *>{m_form->GameFileListBox} + forward.mid(0, forward.size() - 1));
}

void TestKeyboard::existingPlayerChosenByKeyboard()
{
    // Two players are stored before start, so the player list has rows to choose from.
    TRegOptions(m_fixture->services.hives).AddPlayer(QStringLiteral("Anna"));
    TRegOptions(m_fixture->services.hives).AddPlayer(QStringLiteral("Ben"));
    m_windows->start();
    TPlayerForm *window = m_windows->player;
    activate(window);
    // From the new-player zone, where the focus starts, one Tab reaches the existing-player zone.
    press(Qt::Key_Tab);
    QCOMPARE(focused(), window->ExistingPlayerZone);
    press(Qt::Key_Space);
    QCOMPARE(focused(), window->PlayerListBox);
    // The first player is chosen at once; the arrows choose another.
    QCOMPARE(window->PlayerListBox->selectedItems().size(), 1);
    QCOMPARE(window->PlayerListBox->currentItem()->text(), QStringLiteral("Anna"));
    press(Qt::Key_Down);
    QCOMPARE(window->PlayerListBox->currentItem()->text(), QStringLiteral("Ben"));
    // Tab on to Continue, which takes the list's choice.
    press(Qt::Key_Tab);
    QCOMPARE(focused(), window->ContinueZone);
    press(Qt::Key_Return);
    QVERIFY(!window->isVisible());
    // startAs is not called here, so m_form is still null and the main window is read through
    // m_windows->form.
    QCOMPARE(m_windows->form->PlayerName, QStringLiteral("Ben"));
}

void TestKeyboard::continueByKeyboardWithoutChoice()
{
    m_windows->start();
    TPlayerForm *window = m_windows->player;
    activate(window);
    // From the first stop, Shift+Tab wraps round to the last, the settings button.
    press(Qt::Key_Backtab, Qt::ShiftModifier); // round to the last stop
    QCOMPARE(focused(), window->SettingsButton);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), window->ContinueZone);
    press(Qt::Key_Enter);
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].text, QStringLiteral("Please select a Player\nor Create a New One"));
    // With no player chosen or typed, Continue only shows its message and the window stays.
    QVERIFY(window->isVisible());
}

void TestKeyboard::deleteKeyDeletesTheSelectedPlayer()
{
    TRegOptions(m_fixture->services.hives).AddPlayer(QStringLiteral("Anna"));
    TRegOptions(m_fixture->services.hives).AddPlayer(QStringLiteral("Ben"));
    m_windows->start();
    TPlayerForm *window = m_windows->player;
    activate(window);
    press(Qt::Key_Tab);
    // Return on the existing-player zone opens the list with its first player, Anna, chosen, as
    // Space does.
    press(Qt::Key_Return);
    // The confirm dialog is scripted to answer yes.
    m_fixture->dialogs.confirmAnswers = {true};
    press(Qt::Key_Delete);
    // Two boxes are recorded: the question, first, and one shown after it.
    QCOMPARE(m_fixture->dialogs.boxes.size(), 2);
    QCOMPARE(m_fixture->dialogs.boxes[0].text,
             QStringLiteral("Do you realy want to delete Anna\n and lose all the records?"));
    QStringList players;
    TRegOptions(m_fixture->services.hives).GetPlayers(players);
    QCOMPARE(players, QStringList{QStringLiteral("Ben")});
}

void TestKeyboard::mousePressesPassThroughTheZones()
{
    m_windows->start();
    TPlayerForm *window = m_windows->player;
    // Pressed where the window system delivers it: at the zone's place, the
    // movie underneath gets the press, as it did before the zones.
    for (KeyZone *zone : {window->NewPlayerZone, window->ExistingPlayerZone, window->ContinueZone})
        QCOMPARE(window->childAt(zone->geometry().center()), window->IntroClickFlash);
    // The press goes to the QWindow, so it is routed through hit-testing as a real click would be,
    // not sent to a widget directly.
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, window->NewPlayerZone->geometry().center());
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, window->NewPlayerZone->geometry().center());
    QCoreApplication::processEvents();
    // A click on the movie where the new-player zone lies opens the name box.
    QVERIFY(window->NewPlayerEdit && window->NewPlayerEdit->isVisible());
}

void TestKeyboard::escapeClosesResultsProgressAndAbout()
{
    startAs(QStringLiteral("Keys"));
    // A game played, so Progress shows its tables.
    HistoryStore(m_fixture->services.hives.user)
        .keep(QStringLiteral("Keys"), AttemptBuilder().lines(1).answer({1, 1, "dog", "cat", 8, false, 900}));
    // Ctrl+R opens the Results window, found among the top-level widgets.
    press(Qt::Key_R, Qt::ControlModifier);
    auto *results = topLevel<TResultsForm>();
    QVERIFY(results);
    QVERIFY(results->isVisible());
    // The keys go on in the window they opened.
    QVERIFY(QTest::qWaitForWindowActive(results));
    // The tables take the focus and give it up to Tab.
    results->ScoresStringGrid->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    QVERIFY(focused() != results->ScoresStringGrid);
    press(Qt::Key_Escape);
    QVERIFY(!results->isVisible());
    QVERIFY(m_form->isVisible());

    // Progress opens from its button by keyboard and closes with Escape.
    activate(m_form);
    press(Qt::Key_R, Qt::ControlModifier);
    // The same Results window is shown again, not a new one.
    QVERIFY(results->isVisible());
    activate(results);
    results->ProgressClickFlash->setFocus(Qt::TabFocusReason);
    // Space on the focused Progress button opens Progress, as a click would.
    press(Qt::Key_Space);
    auto *progress = topLevel<TProgressForm>();
    QVERIFY(progress && progress->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(progress));
    const QList<QTableWidget *> tables = progress->findChildren<QTableWidget *>();
    // The one attempt stored above gives Progress two tables, each visible.
    QCOMPARE(tables.size(), 2);
    for (QTableWidget *table : tables) {
        QVERIFY(table->isVisible());
        table->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
        QVERIFY2(focused() != table, qPrintable(table->accessibleName()));
    }
    press(Qt::Key_Escape);
    QVERIFY(!progress->isVisible());
    // Escape closes Progress alone; Results stays open under it.
    QVERIFY(results->isVisible());

    // About, opened by its key, closes with Escape too.
    activate(m_form);
    // Shift+F1 opens About from the main window.
    press(Qt::Key_F1, Qt::ShiftModifier);
    TAboutForm *about = m_windows->about();
    QVERIFY(about->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(about));
    press(Qt::Key_Escape);
    QVERIFY(!about->isVisible());
}

void TestKeyboard::focusRingShowsOnEveryBackground_data()
{
    QTest::addColumn<bool>("movie");
    QTest::addColumn<QColor>("background");

    // The ring is tried on the button's movie and its still face, each over a white and a black
    // window.
    QTest::newRow("movie, white") << true << QColor(Qt::white);
    QTest::newRow("movie, black") << true << QColor(Qt::black);
    QTest::newRow("face, white") << false << QColor(Qt::white);
    QTest::newRow("face, black") << false << QColor(Qt::black);
}

// A bare window of the given colour holds only the button, so the pixels near the ring come from
// the button and the background alone.
void TestKeyboard::focusRingShowsOnEveryBackground()
{
    QFETCH(bool, movie);
    QFETCH(QColor, background);

    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, background);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(140, 140);
    auto *button = new TClickFlash(&window);
    // The button covers 20..119 in both directions, which the edge points below rely on.
    button->setGeometry(20, 20, 100, 100);
    button->setCaption(QStringLiteral("Start Game"));
    if (movie)
        button->setMovie(QStringLiteral(VESK_CONTENT_DIR "/flash/startgame.swf"));
    window.show();
    activate(&window);
    button->setFocus(Qt::TabFocusReason);
    // The grab is taken with the button focused, so the focus ring is drawn.
    const QImage ring = window.grab().toImage();

    // Along each edge of the button, a dark and a light line, whatever lies
    // under them.
    const int middle = 20 + 50;
    // Lightness runs 0..255; an edge passes when one of its points is below 40 and another above
    // 215, a ring seen on any background.
    auto edgeHasDarkAndLight = [&ring](QList<QPoint> points) {
        bool dark = false, light = false;
        for (QPoint p : points) {
            const int lightness = QColor(ring.pixel(p)).lightness();
            dark = dark || lightness < 40;
            light = light || lightness > 215;
        }
        return dark && light;
    };
    QList<QPoint> left, top, right, bottom;
    // Five points inward from each edge, at x or y of 70: the left edge at 20..24, the right at
    // 119 down to 115.
    for (int i = 0; i < 5; ++i) {
        left << QPoint(20 + i, middle);
        top << QPoint(middle, 20 + i);
        right << QPoint(119 - i, middle);
        bottom << QPoint(middle, 119 - i);
    }
    QVERIFY(edgeHasDarkAndLight(left));
    QVERIFY(edgeHasDarkAndLight(top));
    QVERIFY(edgeHasDarkAndLight(right));
    QVERIFY(edgeHasDarkAndLight(bottom));
}

VESK_GUI_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
