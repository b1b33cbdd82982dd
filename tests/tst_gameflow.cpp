// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Games played through the real main window: start, answers, clock, exit and
// the recording of results at the end.
#include "AboutUnit.h"
#include "AnswerBox.h"
#include "ClickFlash.h"
#include "HistoryStore.h"
#include "Hive.h"
#include "PlayerSettings.h"
#include "PlayerUnit.h"
#include "VeskUnit.h"
#include "support/GameTypeRows.h"
#include "support/GuiTestMain.h"
#include "support/ProgramWindows.h"
#include "support/SchoolServer.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QSignalSpy>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>

namespace {

using Kind = ScriptedDialogs::Kind;

// This is the information box shown when a game ends normally; several tests compare it verbatim.
const QString Congratulations = QStringLiteral("Congratulations!\nThe Game is Over\nPlay another game!");
// The instruction labels show this text whenever no game is running.
const QString StartHint =
    QStringLiteral("Click on the game title on the right\nThen click on the Start Game button to play the game.");

// A two-line One Word game; each line has one word that can be blanked.
const QByteArray TwoLineGame = "The|cat.\r\nA|dog.\r\n";
// init writes this file under exams/one, and the tests select it on tab 1.
const QString TwoLineGameName = QStringLiteral("one two lines.vesk");

// How the presses of a fast gesture on one answer box reach the window.
enum class Gesture {
    // A double-click as the window system reports it: press, release, press.
    WindowSystemDoubleClick,
    // The events a widget gets for a double-click, each handled before the
    // next arrives, as when the pupil's hand is slower than the program.
    DoubleClickHandledInBetween,
    // The same events, all arriving before the program handles any.
    DoubleClickHandledAfter,
    // Two separate clicks, the second arriving before the first is handled.
    TwoClicksHandledAfter,
};

// Whether a panel shows text (its own by default) whole, uncut.
bool textFits(const QLabel *panel, const QString &text = {})
{
    // An empty text argument means the panel's own text is measured. An empty result never counts
    // as fitting.
    const QString shown = text.isEmpty() ? panel->text() : text;
    // The width is compared against contentsRect, which excludes the frame and margins, so a text
    // that only fits by overlapping the border fails.
    return !shown.isEmpty() && panel->fontMetrics().horizontalAdvance(shown) <= panel->contentsRect().width();
}

// Holds one stored result as TRegOptions::ReadResult fills it: the clock text, the date, and the
// line, right and wrong counts.
struct Stored
{
    QString time;
    QString date;
    int lines = -1;
    int right = -1;
    int wrong = -1;
};

} // namespace

// This registration lets Gesture serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Gesture)

class TestGameFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void playEveryGameTypeToTheEnd_data();
    void playEveryGameTypeToTheEnd();
    void gameOverOutcomes_data();
    void gameOverOutcomes();
    void everyGameIsRemembered();
    void gamesKeepTheAidsInForce_data();
    void gamesKeepTheAidsInForce();
    void withoutAResultsServerNothingChanges();
    void aFrozenResultsServerNeverHoldsUpTheGameEnd();
    void clockTexts_data();
    void clockTexts();
    void exitDuringAGame_data();
    void exitDuringAGame();
    void exitWithoutAGameAsksNothing();
    void startWithoutSelectionDuringAGame();
    void clicksAfterTheEndCountNothing();
    void answerBoxesServeScreenReaders();
    void aDoubleClickIsOneAnswer_data();
    void aDoubleClickIsOneAnswer();
    void contentFaultEndsTheGameWithoutRecording();
    void unreadableGameFileLeavesTheProgramIdle();
    void failedStartDuringAGameLeavesNoQuestion_data();
    void failedStartDuringAGameLeavesNoQuestion();

private:
    void startProgram(const QString &player = QStringLiteral("Anna"));
    void selectGame(int tab, const QString &fileName);
    void pressStart();
    // Clicks the right box of the current step (or a wrong one).
    void answer(bool right);
    Stored stored(const QString &game);

    // A fresh fixture is built per test in init. The windows are created later by startProgram.
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<ProgramWindows> m_windows;
    // m_form and m_player are taken from m_windows and are only usable while it exists.
    TVESKForm *m_form = nullptr;
    TPlayerForm *m_player = nullptr;
};

void TestGameFlow::init()
{
    // The game file is written before any window opens, so it is already present when the program
    // lists the games.
    m_fixture = std::make_unique<ProgramFixture>();
    m_fixture->writeFile(QStringLiteral("exams/one/") + TwoLineGameName, TwoLineGame);
}

void TestGameFlow::cleanup()
{
    // The windows are destroyed before the fixture, in reverse order of creation, because they
    // were built from it.
    m_windows.reset();
    m_fixture.reset();
}

void TestGameFlow::startProgram(const QString &player)
{
    m_windows = std::make_unique<ProgramWindows>(*m_fixture);
    m_windows->start();
    m_form = m_windows->form;
    m_player = m_windows->player;
    // Every test calls this before touching m_form. The QCOMPARE confirms the chosen player
    // reached the form.
    m_windows->choosePlayer(player);
    QCOMPARE(m_form->PlayerName, player);
}

void TestGameFlow::selectGame(int tab, const QString &fileName)
{
    // The tab is switched first because the file list shows the games of the current tab. The name
    // must then match exactly one item.
    m_form->VeskPageControl->setCurrentIndex(tab);
    const QList<QListWidgetItem *> found = m_form->GameFileListBox->findItems(fileName, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    m_form->GameFileListBox->setCurrentItem(found[0]);
}

void TestGameFlow::pressStart()
{
    // A press alone on the start flash at (50, 50) starts the game. processEvents lets the queued
    // work that follows the press run before the test goes on.
    QTest::mousePress(m_form->NewClickFlash, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
}

void TestGameFlow::answer(bool right)
{
    // RightBox is the 1-based number of the box holding the right answer.
    const int rightBox = m_form->engine().data().RightBox;
    int box = rightBox;
    // Phrase-style games answer in boxes 1, 5 and 9, so RightBox (1 to 3) indexes that array. A
    // wrong answer takes the next of the three: with RightBox 2, a right answer clicks box 5 and a
    // wrong one clicks 9.
    if (m_form->activeGameType() == GameType::PhraseStyle) {
        const int boxes[] = {1, 5, 9};
        box = boxes[(right ? rightBox : rightBox % 3 + 1) - 1];
    } else if (!right) {
        // For example, RightBox 4 gives 1 and RightBox 2 gives 3; the result is always in 1..4 and
        // never equal to RightBox.
        box = rightBox % 4 + 1; // 1..4 are shown for every type
    }
    // ans is indexed by box number 1 to 9, with no use of slot 0.
    QTest::mouseClick(m_form->ans[size_t(box)], Qt::LeftButton);
    QCoreApplication::processEvents();
}

Stored TestGameFlow::stored(const QString &game)
{
    Stored result;
    // The result is read under the form's current player name from the fixture's hives.
    TRegOptions(m_fixture->services.hives)
        .ReadResult(m_form->PlayerName, game, result.time, result.date, result.lines, result.right, result.wrong);
    return result;
}

void TestGameFlow::playEveryGameTypeToTheEnd_data()
{
    // The rows supply the tab and stepsPerLine columns fetched below.
    AddGameTypeRows();
}

void TestGameFlow::playEveryGameTypeToTheEnd()
{
    QFETCH(int, tab);
    QFETCH(int, stepsPerLine);

    startProgram();
    m_form->VeskPageControl->setCurrentIndex(tab);
    QVERIFY(m_form->GameFileListBox->count() > 0);
    const QString game = m_form->GameFileListBox->item(0)->text();
    m_form->GameFileListBox->setCurrentRow(0);
    pressStart();
    QVERIFY(m_form->engine().GameRunning);
    QCOMPARE(m_form->VeskStatusBar[1]->text(), game);
    QVERIFY(m_form->InstructionLabels[size_t(tab)]->text() != StartHint);

    // The total is lines times steps per line, for example a two-line file at five blanks per line
    // makes 10 steps.
    const int steps = m_form->engine().data().LineCount * stepsPerLine;
    for (int step = 1; step <= steps; ++step) {
        QVERIFY2(m_form->engine().GameRunning, qPrintable(QStringLiteral("ended before step %1").arg(step)));
        // One clock tick before the second answer makes the stored time "00:01". That second
        // answer is also the single wrong one.
        if (step == 2)
            m_form->GameTimerTimer();
        answer(step != 2); // one wrong answer
        // The step counter reads "step/total", for example "3/10" after the third answer.
        QCOMPARE(m_form->SCL->text(), QStringLiteral("%1/%2").arg(step).arg(steps));
    }
    QVERIFY(!m_form->engine().GameRunning);
    QVERIFY(!m_form->GameTimer->isActive());
    // Only the congratulations box appears; there is no confirm, because no earlier result exists.
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].text, Congratulations);
    QCOMPARE(m_fixture->dialogs.boxes[0].kind, Kind::Information);

    const Stored result = stored(game);
    QCOMPARE(result.lines, steps);
    QCOMPARE(result.right, steps - 1);
    QCOMPARE(result.wrong, 1);
    QCOMPARE(result.time, QStringLiteral("00:01"));
    QCOMPARE(result.date, TodayShortDate());

    // The end leaves the boxes empty, the counters at their final values and
    // the start hint in the labels.
    for (int box = 1; box <= 9; ++box)
        QVERIFY(m_form->ans[size_t(box)]->text().isEmpty());
    // The right and wrong counters keep their final values after the end, while the answer boxes
    // are emptied.
    QCOMPARE(m_form->RCL->text(), QString::number(steps - 1));
    QCOMPARE(m_form->WCL->text(), QStringLiteral("1"));
    QCOMPARE(m_form->VeskStatusBar[4]->text(), QStringLiteral("Wrong: 1"));
    QCOMPARE(m_form->InstructionLabels[size_t(tab)]->text(), StartHint);
}

void TestGameFlow::gameOverOutcomes_data()
{
    // The rows map a previous result and a new one to whether the new one is written. More right
    // answers are written without asking. An equal count is written only if strictly faster, e.g.
    // stored 00:10 against 9 ticks. Fewer right answers raise a confirm box whose scripted reply
    // decides. An empty stored time, or 101:00 against a new 100:00, is still written.
    QTest::addColumn<bool>("storedBefore");
    QTest::addColumn<int>("storedRight");
    QTest::addColumn<QString>("storedTime");
    QTest::addColumn<int>("right"); // of the two answers
    QTest::addColumn<int>("seconds"); // clock ticks before the last answer
    QTest::addColumn<QList<bool>>("confirmAnswers");
    QTest::addColumn<bool>("written");

    QTest::newRow("first play") << false << 0 << "" << 1 << 3 << QList<bool>{} << true;
    QTest::newRow("more right") << true << 1 << "00:01" << 2 << 50 << QList<bool>{} << true;
    QTest::newRow("as many, faster") << true << 1 << "00:10" << 1 << 9 << QList<bool>{} << true;
    QTest::newRow("as many, same time") << true << 1 << "00:10" << 1 << 10 << QList<bool>{} << false;
    QTest::newRow("as many, slower") << true << 1 << "00:10" << 1 << 11 << QList<bool>{} << false;
    QTest::newRow("fewer, Yes") << true << 2 << "00:10" << 1 << 5 << QList<bool>{true} << true;
    QTest::newRow("fewer, No") << true << 2 << "00:10" << 1 << 5 << QList<bool>{false} << false;
    QTest::newRow("stored time unreadable") << true << 1 << "" << 1 << 500 << QList<bool>{} << true;
    QTest::newRow("stored over 100 minutes") << true << 1 << "101:00" << 1 << 6000 << QList<bool>{} << true;
}

void TestGameFlow::gameOverOutcomes()
{
    QFETCH(bool, storedBefore);
    QFETCH(int, storedRight);
    QFETCH(QString, storedTime);
    QFETCH(int, right);
    QFETCH(int, seconds);
    QFETCH(QList<bool>, confirmAnswers);
    QFETCH(bool, written);

    startProgram();
    TRegOptions store(m_fixture->services.hives);
    if (storedBefore)
        store.WriteResult(QStringLiteral("Anna"), TwoLineGameName, storedTime, 7, storedRight, 5);
    const Stored before = stored(TwoLineGameName);

    // confirmAnswers scripts the replies to confirm boxes, in the order they appear.
    m_fixture->dialogs.confirmAnswers = confirmAnswers;
    selectGame(1, TwoLineGameName);
    pressStart();
    answer(right >= 1);
    // The ticks run between the two answers, so the clock at the end shows exactly the given
    // number of seconds.
    for (int tick = 0; tick < seconds; ++tick)
        m_form->GameTimerTimer();
    answer(right >= 2);
    QVERIFY(!m_form->engine().GameRunning);

    const Stored after = stored(TwoLineGameName);
    if (written) {
        QCOMPARE(after.right, right);
        QCOMPARE(after.wrong, 2 - right);
        QCOMPARE(after.lines, 2);
        // A written result stores the clock label's text as it stands at the end.
        QCOMPARE(after.time, m_form->TCL->text());
    } else {
        QCOMPARE(after.right, before.right);
        QCOMPARE(after.time, before.time);
        QCOMPARE(after.lines, before.lines);
        QCOMPARE(after.date, before.date);
    }
    QCOMPARE(m_fixture->dialogs.boxes[0].text, Congratulations);
    if (!confirmAnswers.isEmpty()) {
        QCOMPARE(m_fixture->dialogs.boxes.size(), 2);
        QCOMPARE(m_fixture->dialogs.boxes[1].kind, Kind::Confirm);
        QCOMPARE(m_fixture->dialogs.boxes[1].text,
                 QStringLiteral("You have played this game before\nand this result is worse than the previous one\n"
                                "Currently you have: %1 right answers\nPreviously you had: %2 right answers\n"
                                "Do you want to replace the old result with the new one?")
                     .arg(right)
                     .arg(storedRight));
    } else {
        QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    }
    // Only a first result brings the start hint back.
    QCOMPARE(m_form->InstructionLabels[1]->text() == StartHint, !storedBefore);

    // The game is remembered whether its result was written or not.
    const QVector<Attempt> attempts = HistoryStore(m_fixture->services.hives.user).attempts("Anna");
    QCOMPARE(attempts.size(), 1);
    QVERIFY(attempts.first().finished);
    QCOMPARE(attempts.first().right, right);
    QCOMPARE(attempts.first().gameFile, TwoLineGameName);
}

void TestGameFlow::everyGameIsRemembered()
{
    startProgram();
    m_fixture->dialogs.confirmAnswers << false; // keep the better first result
    // The three games score 1, 0 and 2 right. The first is stored. The second scores fewer and
    // raises a confirm box, which the single scripted No declines. The third scores more and is
    // written without asking.
    for (const QList<bool> &answers : {QList<bool>{true, false}, {false, false}, {true, true}}) {
        selectGame(1, TwoLineGameName);
        pressStart();
        for (const bool right : answers)
            answer(right);
        QVERIFY(!m_form->engine().GameRunning);
    }
    // A fourth game is left at its first question by a change of tab.
    selectGame(1, TwoLineGameName);
    pressStart();
    answer(false);
    // Changing tab abandons the fourth game, which is recorded as unfinished.
    m_form->VeskPageControl->setCurrentIndex(3);

    // The lookup uses "anna" while the player is "Anna"; the test expects this lower-case name to
    // find all four games.
    const ProgressData progress = HistoryStore(m_fixture->services.hives.user).progress("anna");
    QCOMPARE(progress.attempts.size(), 4);
    QList<bool> finished;
    for (const AttemptSummary &attempt : progress.attempts)
        finished << attempt.finished;
    QCOMPARE(finished, (QList<bool>{true, true, true, false}));
    QCOMPARE(progress.attempts.last().type, GameType::OneWord);

    const ProgressSeries success = SuccessSeries(progress.attempts, GameType::OneWord);
    QVector<double> rates;
    for (const QPointF &point : success.points)
        rates << point.y();
    // The rate is right answers over two lines: 1/2 is 50 and 2/2 is 100. The abandoned game's one
    // wrong answer gives 0.
    QCOMPARE(rates, (QVector<double>{50, 0, 100, 0}));

    // Line 2 was missed in every finished game, line 1 in one of four.
    const QVector<QuestionRecord> hardest = HardestQuestions(progress.questions, GameType::OneWord, 20);
    QCOMPARE(hardest.size(), 2);
    QCOMPARE(hardest.at(0).line, 1);
    QCOMPARE(hardest.at(0).wrong, 2);
    QCOMPARE(hardest.at(0).asked, 4);
    QCOMPARE(hardest.at(1).line, 2);
    QCOMPARE(hardest.at(1).wrong, 2);
    QCOMPARE(hardest.at(1).asked, 3);
}

void TestGameFlow::gamesKeepTheAidsInForce_data()
{
    QTest::addColumn<PlayerSettings>("settings");
    // The aids text lists each enabled aid separated by a blank, and is empty when every aid is
    // off.
    QTest::addColumn<QString>("aids");
    PlayerSettings aided;
    aided.colours = ColourScheme::HighContrast;
    aided.readingFont = QStringLiteral("Andika");
    aided.wideSpacing = true;
    aided.readAloud = true;
    QTest::newRow("every aid off") << PlayerSettings() << "";
    QTest::newRow("aids on") << aided << "high-contrast font:Andika wide-spacing read-aloud";
}

void TestGameFlow::gamesKeepTheAidsInForce()
{
    QFETCH(PlayerSettings, settings);
    QFETCH(QString, aids);
    // The settings are stored before the program starts, so they apply from the first game.
    PlayerSettingsStore(m_fixture->services.hives).write(QStringLiteral("Anna"), settings);
    startProgram();
    // One game played to its end, one left at its first question.
    selectGame(1, TwoLineGameName);
    pressStart();
    answer(true);
    answer(false);
    // The second start comes after the first game has ended.
    pressStart();
    answer(true);
    // Leaving the tab abandons the second game at its first question.
    m_form->VeskPageControl->setCurrentIndex(3);

    const QVector<AttemptSummary> games = HistoryStore(m_fixture->services.hives.user).progress("Anna").attempts;
    QCOMPARE(games.size(), 2);
    QCOMPARE(games.at(0).aids, aids);
    QCOMPARE(games.at(1).aids, aids);
    QVERIFY(!games.at(1).finished);
}

void TestGameFlow::withoutAResultsServerNothingChanges()
{
    startProgram();
    // With no ResultsServer configured, no outbox panel is created, and status panel 6 runs to the
    // form's right edge.
    QVERIFY(!m_form->findChild<QLabel *>(QStringLiteral("OutboxPanel")));
    const QLabel *last = m_form->VeskStatusBar[6];
    QCOMPARE(last->geometry().right(), m_form->width() - 1);
    QVERIFY2(textFits(last), qPrintable(last->text()));

    selectGame(1, TwoLineGameName);
    pressStart();
    answer(true);
    answer(true);
    QCOMPARE(HistoryStore(m_fixture->services.hives.user).attempts("Anna").size(), 1);
    // The finished game is kept in history but nothing is queued for sending.
    QCOMPARE(HistoryStore(m_fixture->services.hives.user).queuedCount(), 0);
}

void TestGameFlow::aFrozenResultsServerNeverHoldsUpTheGameEnd()
{
    SchoolServer school;
    QVERIFY2(school.start() && school.newDatabase(), qPrintable(school.error()));
    // The server's connection is written to the machine hive before startProgram, so the form
    // finds it when it opens.
    Hive(m_fixture->services.hives.machine)
        .setValues(SplitKeyPath(QStringLiteral("Software\\vezezude")),
                   {{QStringLiteral("ResultsServer"), school.connectionAs(QStringLiteral("anna"))}});
    startProgram();

    // The new panel ends the bar, and the date beside it is never cut.
    const QLabel *last = m_form->VeskStatusBar[6];
    const auto *outbox = m_form->findChild<QLabel *>(QStringLiteral("OutboxPanel"));
    QVERIFY(outbox);
    // The outbox panel starts right after panel 6 and ends at the form's right edge.
    QCOMPARE(outbox->x(), last->geometry().right() + 1);
    QCOMPARE(outbox->geometry().right(), m_form->width() - 1);
    QVERIFY2(textFits(last), qPrintable(last->text()));
    // The first contact with the server may take a while, hence the 30-second wait for the queue
    // to report empty.
    QTRY_COMPARE_WITH_TIMEOUT(outbox->text(), QStringLiteral("Unsent: 0"), 30000);
    // The panel is checked against a four-digit count, not only against its current text.
    QVERIFY(textFits(outbox, QStringLiteral("Unsent: 9999")));

    // Once frozen, the server stops answering. The game end must still show its box at once and
    // leave one result unsent.
    QVERIFY(school.server().freeze());
    selectGame(1, TwoLineGameName);
    pressStart();
    answer(true);
    answer(false);
    // The game ended and its box came at once, with the server not answering.
    QCOMPARE(m_fixture->dialogs.boxes.last().text, Congratulations);
    QCOMPARE(outbox->text(), QStringLiteral("Unsent: 1"));

    QVERIFY(school.server().thaw());
    // After the thaw, the queue drains and exactly one attempt row reaches the database.
    QTRY_COMPARE_WITH_TIMEOUT(outbox->text(), QStringLiteral("Unsent: 0"), 60000);
    QCOMPARE(school.count("SELECT count(*) FROM vezezude.attempts"), 1);
}

void TestGameFlow::clockTexts_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("clock");

    // Minutes are not capped at 99, so 6000 ticks show "100:00". 15365 is 256 × 60 + 5, giving
    // "256:05".
    QTest::newRow("59") << 59 << "00:59";
    QTest::newRow("60") << 60 << "01:00";
    QTest::newRow("3599") << 3599 << "59:59";
    QTest::newRow("6000") << 6000 << "100:00";
    QTest::newRow("15365") << 15365 << "256:05"; // never taken modulo 256
}

void TestGameFlow::clockTexts()
{
    QFETCH(int, ticks);
    QFETCH(QString, clock);
    startProgram();
    selectGame(1, TwoLineGameName);
    pressStart();
    QVERIFY(m_form->GameTimer->isActive());
    // The clock label stays empty until the first tick.
    QVERIFY(m_form->TCL->text().isEmpty());
    for (int tick = 0; tick < ticks; ++tick)
        m_form->GameTimerTimer();
    QCOMPARE(m_form->TCL->text(), clock);
    // Status panel 5 repeats the clock with a "Time: " prefix.
    QCOMPARE(m_form->VeskStatusBar[5]->text(), QStringLiteral("Time: ") + clock);
}

void TestGameFlow::exitDuringAGame_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes closes") << true;
    QTest::newRow("No plays on") << false;
}

void TestGameFlow::exitDuringAGame()
{
    QFETCH(bool, yes);
    startProgram();
    selectGame(1, TwoLineGameName);
    pressStart();
    m_fixture->dialogs.confirmAnswers = {yes};
    // A right-button press on the exit flash also asks to close during a game.
    QTest::mousePress(m_form->ExitClickFlash, Qt::RightButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();

    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].text,
             QStringLiteral("The game is in progress, \nDo you really want to close the program?"));
    // Yes hides the form. No leaves the game running with its timer still active.
    QCOMPARE(m_form->isVisible(), !yes);
    if (!yes) {
        QVERIFY(m_form->engine().GameRunning);
        QVERIFY(m_form->GameTimer->isActive());
    }
    QStringList results;
    // GetResults returns 0 because the interrupted game never stored a result.
    QCOMPARE(TRegOptions(m_fixture->services.hives).GetResults(QStringLiteral("Anna"), results), 0);
}

void TestGameFlow::exitWithoutAGameAsksNothing()
{
    startProgram();
    QTest::mousePress(m_form->ExitClickFlash, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_fixture->dialogs.boxes.isEmpty());
}

void TestGameFlow::startWithoutSelectionDuringAGame()
{
    startProgram();
    selectGame(1, TwoLineGameName);
    pressStart();
    answer(true);
    // With no game selected, a press on Start only shows the information box. The running game
    // continues at step "1/2".
    m_form->GameFileListBox->clearSelection();
    pressStart();
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].kind, Kind::Information);
    QCOMPARE(m_fixture->dialogs.boxes[0].text,
             QStringLiteral("Select a game from the list on the right\nand then click on the Start Game button"));
    QVERIFY(m_form->engine().GameRunning);
    QCOMPARE(m_form->SCL->text(), QStringLiteral("1/2"));
}

void TestGameFlow::clicksAfterTheEndCountNothing()
{
    startProgram();
    selectGame(1, TwoLineGameName);
    pressStart();
    answer(true);
    answer(true);
    QVERIFY(!m_form->engine().GameRunning);
    const int answers = m_form->engine().AnswerCount;
    // Boxes 1 to 8 are clicked after the end. The answer count, step counter and stored line count
    // must all stay as the end left them.
    for (int box = 1; box <= 8; ++box) {
        QTest::mouseClick(m_form->ans[size_t(box)], Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QCOMPARE(m_form->engine().AnswerCount, answers);
    QCOMPARE(m_form->SCL->text(), QStringLiteral("2/2"));
    QCOMPARE(stored(TwoLineGameName).lines, 2);
}

void TestGameFlow::answerBoxesServeScreenReaders()
{
    startProgram();
    selectGame(1, TwoLineGameName);
    pressStart();
    const int rightBox = m_form->engine().data().RightBox;
    AnswerBox *box = m_form->ans[size_t(rightBox)];
    // The accessible name is the box number followed by its caption, e.g. "2: cat" when the right
    // box is 2 on the line "The|cat.".
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
    QVERIFY(accessible);
    // Named by its number, as the choices are told, and its caption.
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("%1: cat").arg(rightBox));
    QCOMPARE(accessible->role(), QAccessible::Button);
    QSignalSpy clicked(box, &AnswerBox::clicked);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(clicked.wait(2000)); // a screen reader's press lands when the button comes up
    QCoreApplication::processEvents();
    QCOMPARE(m_form->SCL->text(), QStringLiteral("1/2"));
    QCOMPARE(m_form->RCL->text(), QStringLiteral("1"));
}

void TestGameFlow::aDoubleClickIsOneAnswer_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("stepsPerLine");
    QTest::addColumn<Gesture>("gesture");

    // Each gesture is paired with One Word (tab 1, one step per line) and Five Words (tab 2, five
    // steps per line), making eight rows.
    const struct
    {
        const char *name;
        Gesture gesture;
    } gestures[] = {
        {"window system double-click", Gesture::WindowSystemDoubleClick},
        {"double-click handled in between", Gesture::DoubleClickHandledInBetween},
        {"double-click handled after", Gesture::DoubleClickHandledAfter},
        {"two clicks handled after", Gesture::TwoClicksHandledAfter},
    };
    for (const auto &row : gestures) {
        QTest::addRow("One Word, %s", row.name) << 1 << 1 << row.gesture;
        QTest::addRow("Five Words, %s", row.name) << 2 << 5 << row.gesture;
    }
}

// However fast the presses on a box come, the first one answers the question
// on screen and the rest belong to that answered question: the next question
// (or the next blank of the same story) is left for the pupil to read.
void TestGameFlow::aDoubleClickIsOneAnswer()
{
    QFETCH(int, tab);
    QFETCH(int, stepsPerLine);
    QFETCH(Gesture, gesture);

    startProgram();
    m_form->VeskPageControl->setCurrentIndex(tab);
    m_form->GameFileListBox->setCurrentRow(0);
    pressStart();
    QVERIFY(m_form->engine().GameRunning);
    AnswerBox *box = m_form->ans[size_t(m_form->engine().data().RightBox)];

    switch (gesture) {
    case Gesture::WindowSystemDoubleClick:
        // This double-click goes to the window handle at the box centre in form coordinates, so it
        // takes the window system's event path instead of being sent straight to the widget.
        QTest::mouseDClick(m_form->windowHandle(), Qt::LeftButton, {}, box->mapTo(m_form, box->rect().center()));
        break;
    case Gesture::DoubleClickHandledInBetween:
        QTest::mousePress(box, Qt::LeftButton);
        QCoreApplication::processEvents();
        QTest::mouseRelease(box, Qt::LeftButton);
        QCoreApplication::processEvents();
        QTest::mouseDClick(box, Qt::LeftButton);
        QCoreApplication::processEvents();
        QTest::mouseRelease(box, Qt::LeftButton);
        break;
    case Gesture::DoubleClickHandledAfter:
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::mouseDClick(box, Qt::LeftButton);
        QTest::mouseRelease(box, Qt::LeftButton);
        break;
    case Gesture::TwoClicksHandledAfter:
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::mouseClick(box, Qt::LeftButton);
        break;
    }
    // In the "handled after" cases, every event is still queued until this point and is processed
    // here in one go.
    QCoreApplication::processEvents();

    const TGameData &game = m_form->engine().data();
    QCOMPARE(m_form->engine().AnswerCount, 1);
    QCOMPARE(game.RightCount, 1);
    QCOMPARE(game.WrongCount, 0);
    // Only the first step counts, whatever the gesture, and the game goes on.
    QCOMPARE(m_form->SCL->text(), QStringLiteral("1/%1").arg(game.LineCount * stepsPerLine));
    QVERIFY(m_form->engine().GameRunning);

    // The next press answers the step now on screen.
    answer(true);
    QCOMPARE(m_form->engine().AnswerCount, 2);
    QCOMPARE(game.RightCount, 2);
}

void TestGameFlow::contentFaultEndsTheGameWithoutRecording()
{
    m_fixture->writeFile(QStringLiteral("exams/five/five short.vesk"),
                         "Once|upon|a|time|there|lived|a|king.\r\nToo|few|words.\r\n");
    startProgram();
    selectGame(2, QStringLiteral("five short.vesk"));
    pressStart();
    for (int step = 0; step < 5; ++step)
        answer(true);
    QVERIFY(!m_form->engine().GameRunning);
    QVERIFY(!m_form->GameTimer->isActive());
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    // A content fault shows a Message box naming the file and the faulty line. It stops the game
    // and timer and stores no result.
    QCOMPARE(m_fixture->dialogs.boxes[0].kind, Kind::Message);
    QCOMPARE(m_fixture->dialogs.boxes[0].text,
             QStringLiteral("There is an error in file: \n")
                 + m_fixture->path(QStringLiteral("exams/five/five short.vesk"))
                 + QStringLiteral("\nPlease reinstall the game\nLine 2: fewer than five different words to blank"));
    QCOMPARE(m_form->InstructionLabels[2]->text(), StartHint);
    QStringList results;
    QCOMPARE(TRegOptions(m_fixture->services.hives).GetResults(QStringLiteral("Anna"), results), 0);
}

void TestGameFlow::unreadableGameFileLeavesTheProgramIdle()
{
    // Giving the length 8 keeps the terminating NUL byte in the file content.
    m_fixture->writeFile(QStringLiteral("exams/one/one broken.vesk"), QByteArray("The|cat\0", 8));
    startProgram();
    selectGame(1, QStringLiteral("one broken.vesk"));
    pressStart();
    QVERIFY(!m_form->engine().GameRunning);
    QVERIFY(!m_form->GameTimer->isActive());
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QVERIFY(m_fixture->dialogs.boxes[0].text.contains(m_fixture->path(QStringLiteral("exams/one/one broken.vesk"))));
    // The file cannot be read, so no game starts. The message names the file and the NUL.
    QVERIFY(m_fixture->dialogs.boxes[0].text.contains(QStringLiteral("NUL")));
}

void TestGameFlow::failedStartDuringAGameLeavesNoQuestion_data()
{
    // The two rows cover two failures: a NUL byte in the file, and a file that disappears between
    // its selection and the press on Start.
    QTest::addColumn<bool>("removed");
    QTest::newRow("NUL byte") << false;
    QTest::newRow("removed meanwhile") << true;
}

// A game file that cannot be read leaves the screen as a file fault does:
// the old game's question, counters and clock are gone, the start hint is
// back. Status panel 1 is written only once a file has been read, so it
// still names the game played before.
void TestGameFlow::failedStartDuringAGameLeavesNoQuestion()
{
    QFETCH(bool, removed);
    const QString broken = QStringLiteral("exams/one/one broken.vesk");
    m_fixture->writeFile(broken, QByteArray("The|cat\0", 8));
    startProgram();
    selectGame(1, TwoLineGameName);
    pressStart();
    answer(true);
    // One tick gives the clock text that the failed start must then clear.
    m_form->GameTimerTimer();
    // An answer fills LastWordMemo, so it can be shown empty after the failed start.
    QVERIFY(!m_form->LastWordMemo->toPlainText().isEmpty());

    // The list shows bare file names, so the path is reduced to "one broken.vesk".
    selectGame(1, QFileInfo(broken).fileName());
    if (removed)
        m_fixture->removeFile(broken);
    pressStart();

    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].kind, Kind::Message);
    QVERIFY(m_fixture->dialogs.boxes[0].text.contains(m_fixture->path(broken)));
    QVERIFY(!m_form->engine().GameRunning);
    QVERIFY(!m_form->GameTimer->isActive());
    for (int box = 1; box <= 9; ++box)
        QVERIFY(m_form->ans[size_t(box)]->text().isEmpty());
    QVERIFY(m_form->LastWordMemo->toPlainText().isEmpty());
    for (QLabel *counter : {m_form->SCL, m_form->RCL, m_form->WCL, m_form->TCL})
        QVERIFY(counter->text().isEmpty());
    for (int panel = 2; panel <= 5; ++panel)
        QVERIFY(m_form->VeskStatusBar[size_t(panel)]->text().isEmpty());
    QCOMPARE(m_form->VeskStatusBar[1]->text(), TwoLineGameName);
    for (QLabel *label : m_form->InstructionLabels)
        QCOMPARE(label->text(), StartHint);

    // The earlier game had one answer, so a count of 0 shows the failed start reset the count. The
    // click afterwards counts nothing.
    answer(true);
    QCOMPARE(m_form->engine().AnswerCount, 0);
    QVERIFY(m_form->SCL->text().isEmpty());
}

VESK_GUI_TEST_MAIN(TestGameFlow)
#include "tst_gameflow.moc"
