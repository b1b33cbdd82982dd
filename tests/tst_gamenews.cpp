// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AnswerBox.h"
#include "ReaderNews.h"
#include "support/GuiTestMain.h"
#include "support/ProgramWindows.h"

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabBar>
#include <memory>

// What the main window tells a screen reader as a game goes on, read from
// its game news and its named controls.
class TestGameNews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void noNewsBeforeAGame();
    void eachStepIsTold_data();
    void eachStepIsTold();
    void countersAreNamedWithTheirCaptions();

private:
    void startGame(GameType type, const QString &name, const QByteArray &lines);
    void answer(bool right);
    static QString nameOf(QWidget *widget);

    // Owns the files the program reads; cleanup drops it only after m_program, which is built over
    // it.
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<ProgramWindows> m_program;
    // Points into m_program's window and is not owned, so it must not be used once m_program is
    // reset.
    TVESKForm *m_form = nullptr;
};

void TestGameNews::init()
{
    // Each test gets a fresh fixture and program, started with player Ada chosen, so no game or
    // news carries over between tests.
    m_fixture = std::make_unique<ProgramFixture>();
    m_program = std::make_unique<ProgramWindows>(*m_fixture);
    m_program->start();
    m_program->choosePlayer(QStringLiteral("Ada"));
    m_form = m_program->form;
}

void TestGameNews::cleanup()
{
    // The program goes before the fixture it was built from, the reverse of init.
    m_program.reset();
    m_fixture.reset();
}

QString TestGameNews::nameOf(QWidget *widget)
{
    // The accessible name is the text a screen reader announces for the widget.
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

void TestGameNews::startGame(GameType type, const QString &name, const QByteArray &lines)
{
    // Indexed by int(type), so the order must follow GameType; the same index then selects the
    // page below, so folder order and page order must agree for the written file to be listed.
    const QString folders[] = {"pictures/tests", "one", "five", "synonym", "emotive", "style"};
    m_fixture->writeFile(QStringLiteral("exams/%1/%2").arg(folders[int(type)], name), lines);
    m_form->VeskPageControl->setCurrentIndex(int(type));
    // A failing QVERIFY here returns from this helper only; the calling test is already marked
    // failed.
    const QList<QListWidgetItem *> found = m_form->GameFileListBox->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    m_form->GameFileListBox->setCurrentItem(found.first());
    m_form->NewGame();
    QVERIFY(m_form->engine().GameRunning);
}

// Answers through the box, as a click does.
void TestGameNews::answer(bool right)
{
    // For a wrong answer the loop keeps the highest-numbered box, other than the right one, that
    // has a caption: with the right box 3 and boxes 1 to 8 filled it clicks 8. If no other box has
    // a caption, the right box is clicked even when right is false.
    const int rightBox = m_form->engine().data().RightBox;
    int box = rightBox;
    for (int other = 1; !right && other <= 9; ++other) {
        if (other != rightBox && !m_form->ans[size_t(other)]->text().isEmpty())
            box = other;
    }
    m_form->AnswerClicked(box);
}

void TestGameNews::noNewsBeforeAGame()
{
    // Before a game the news area is hidden and the first answer box is named by its number alone.
    QVERIFY(!m_form->GameNews->isVisible());
    QCOMPARE(nameOf(m_form->ans[1]), QStringLiteral("1"));
}

void TestGameNews::eachStepIsTold_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("told"); // a pattern for the news after the start and each answer

    // The trailing .* leaves the rest of the instruction free, so the patterns below depend only
    // on its opening words.
    const QString fiveInstruction = QStringLiteral("The story below has some blank spaces.*");
    // Five different words of at least the blanked length: all are blanked.
    QTest::newRow("five words: the blank moves on, the boxes stay")
        << int(GameType::FiveWords) << QByteArray("Once|upon|a|time|there|lived\r\n")
        << QStringList{fiveInstruction + " blank gap a gap gap gap\\. Choices: (?:\\d: \\w+\\. ){7}\\d: \\w+\\.",
                       "Right\\. Step 1 of 5\\. Right: 1\\. Wrong: 0\\. " + fiveInstruction
                           + " gap blank a gap gap gap\\. Choices: .*",
                       "Wrong\\. Step 2 of 5\\. Right: 1\\. Wrong: 1\\. " + fiveInstruction
                           + " gap gap a blank gap gap\\. Choices: .*"};
    // A one-line file makes a single step, so the one right answer ends the game and the news
    // carries the final totals.
    QTest::newRow("one word: no marks, the text as it is")
        << int(GameType::OneWord) << QByteArray("The|cat|sat|down\r\n")
        << QStringList{"Click on the word that best fits the sentence\\. The .* Choices: .*",
                       "Right\\. Step 1 of 1\\. Right: 1\\. Wrong: 0\\. The game is over\\. Right: 1\\. Wrong: 0\\..*"};
}

void TestGameNews::eachStepIsTold()
{
    QFETCH(int, type);
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, told);

    startGame(GameType(type), QStringLiteral("reader test.vesk"), lines);
    // Step 0 checks the news right after the start; each later step answers first, right on odd
    // steps and wrong on even ones, so every row's patterns must alternate Right and Wrong from
    // step 1.
    for (int step = 0; step < told.size(); ++step) {
        if (step > 0)
            answer(step % 2 == 1);
        QVERIFY(m_form->GameNews->isVisible());
        const QString news = m_form->GameNews->news();
        // anchoredPattern makes the pattern match the whole news, not a part of it; a failure
        // prints the step and the news as read.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(told[step])).match(news).hasMatch(),
                 qPrintable(QStringLiteral("step %1: %2").arg(step).arg(news)));
    }
}

void TestGameNews::countersAreNamedWithTheirCaptions()
{
    // Two lines make two steps, so one answer shows Step 1/2.
    startGame(GameType::Synonyms, QStringLiteral("syn reader.vesk"),
              "huge|enormous|tiny|quick|pale|The whale was huge.\r\nangry|cross|sleepy|hollow|shiny|He was angry.\r\n");
    const QString caption = m_form->ans[1]->text();
    QVERIFY(!caption.isEmpty());
    // During a game an answer box is named by its number and caption, unlike the bare number
    // before a game.
    QCOMPARE(nameOf(m_form->ans[1]), QStringLiteral("1: ") + caption);
    answer(false);
    QCOMPARE(nameOf(m_form->SCL), QStringLiteral("Step: 1/2"));
    QCOMPARE(nameOf(m_form->RCL), QStringLiteral("Right: 0"));
    QCOMPARE(nameOf(m_form->WCL), QStringLiteral("Wrong: 1"));
    // One call of the timer slot counts one second on the clock.
    m_form->GameTimerTimer();
    QCOMPARE(nameOf(m_form->TCL), QStringLiteral("Time: 00:01"));
}

VESK_GUI_TEST_MAIN(TestGameNews)
#include "tst_gamenews.moc"
