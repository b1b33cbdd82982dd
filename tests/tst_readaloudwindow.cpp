// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
// The instructions read aloud in the windows: the settings window's choice
// (offered only where speech can be heard), what the main window says as a
// game goes on and with its key, and that a pupil without the aid never
// loads speech.
#include "AnswerBox.h"
#include "Hive.h"
#include "MainWindowKeys.h"
#include "PlayerSettings.h"
#include "ReadAloud.h"
#include "SettingsUnit.h"
#include "SpeechModule.h"
#include "SpokenText.h"
#include "VeskUnit.h"
#include "support/GameTypeRows.h"
#include "support/GuiTestMain.h"
#include "support/ProgramWindows.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>

namespace {

PlayerSettings readingAloud()
{
    PlayerSettings settings;
    settings.readAloud = true;
    return settings;
}

} // namespace

class TestReadAloudWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void settingsOfferReadingAloudWhereSpeechIsHeard();
    void settingsTellWhySpeechCannotBeHeard();
    void instructionIsSaidAndSaidAgain_data();
    void instructionIsSaidAndSaidAgain();
    void theMachineLetsTheTextBeSaid_data();
    void theMachineLetsTheTextBeSaid();
    void withoutTheAidNothingIsSaidNorLoaded();
    void turningTheAidOffStopsIt();

private:
    void startProgram(const QString &player);
    void startGame(GameType type);
    void press(Qt::Key key);
    TSettingsForm *openSettings();

    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<ProgramWindows> m_windows;
    TVESKForm *m_form = nullptr;
};

void TestReadAloudWindow::init()
{
    m_fixture = std::make_unique<ProgramFixture>();
}

void TestReadAloudWindow::cleanup()
{
    m_windows.reset();
    m_fixture.reset();
}

void TestReadAloudWindow::startProgram(const QString &player)
{
    m_windows = std::make_unique<ProgramWindows>(*m_fixture);
    m_windows->start();
    m_form = m_windows->form;
    m_windows->choosePlayer(player);
}

void TestReadAloudWindow::startGame(GameType type)
{
    m_form->VeskPageControl->setCurrentIndex(int(type));
    m_form->GameFileListBox->setCurrentRow(0);
    press(Qt::Key_F5);
    QVERIFY(m_form->engine().GameRunning);
}

void TestReadAloudWindow::press(Qt::Key key)
{
    QTest::keyClick(m_form, key);
    QCoreApplication::processEvents();
}

TSettingsForm *TestReadAloudWindow::openSettings()
{
    QTest::mouseClick(m_form->SettingsButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    return m_form->findChild<TSettingsForm *>();
}

void TestReadAloudWindow::settingsOfferReadingAloudWhereSpeechIsHeard()
{
    startProgram(QStringLiteral("Ana"));
    TSettingsForm *settings = openSettings();
    QVERIFY(settings);
    QVERIFY(settings->ReadAloudBox->isEnabled());
    QVERIFY(!settings->ReadAloudBox->isChecked());
    QVERIFY(settings->ReadAloudNote->isHidden());
    QVERIFY(settings->ReadAloudBox->text().contains(MainWindowKeys::SayInstruction.toString(QKeySequence::NativeText)));

    settings->ReadAloudBox->click();
    settings->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCoreApplication::processEvents();
    QCOMPARE(PlayerSettingsStore(m_fixture->services.hives).read(QStringLiteral("Ana")), readingAloud());
    QVERIFY(m_form->settings().readAloud);
}

// The program's own loader, pointed at a folder without the speech module:
// the choice is shown as it was, cannot be changed, and the reason is
// beside it and told to a screen reader; OK keeps the choice.
void TestReadAloudWindow::settingsTellWhySpeechCannotBeHeard()
{
    QTemporaryDir noModule;
    SpeechModule module(noModule.path());
    m_fixture->services.speaker = [&module]() -> Speaker & { return module.speaker(); };
    PlayerSettingsStore(m_fixture->services.hives).write(QStringLiteral("Ana"), readingAloud());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Reading aloud is not available: ")));
    startProgram(QStringLiteral("Ana"));
    // Between games the program has loaded what it could of speech already.
    QVERIFY(module.loaded());
    TSettingsForm *settings = openSettings();
    QVERIFY(settings);
    QVERIFY(!settings->ReadAloudBox->isEnabled());
    QVERIFY(settings->ReadAloudBox->isChecked());
    QVERIFY(settings->ReadAloudNote->isVisibleTo(settings));
    const QString reason = settings->ReadAloudNote->text();
    QVERIFY2(reason.startsWith(QStringLiteral("Reading aloud needs speech to be installed on this computer")),
             qPrintable(reason));
    QCOMPARE(settings->ReadAloudBox->accessibleDescription(), reason);

    settings->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCoreApplication::processEvents();
    QVERIFY(PlayerSettingsStore(m_fixture->services.hives).read(QStringLiteral("Ana")).readAloud);
}

void TestReadAloudWindow::instructionIsSaidAndSaidAgain_data()
{
    AddGameTypeRows();
}

// A question's instruction is said as it appears, not again for its later
// blanks or choice points, and again at the key whenever the pupil asks.
void TestReadAloudWindow::instructionIsSaidAndSaidAgain()
{
    QFETCH(int, tab);
    QFETCH(int, stepsPerLine);

    PlayerSettingsStore(m_fixture->services.hives).write(QStringLiteral("Ana"), readingAloud());
    startProgram(QStringLiteral("Ana"));
    QStringList &said = m_fixture->speaker.said;
    QVERIFY(said.isEmpty());
    startGame(GameType(tab));

    const QString instruction = SpokenSentence(m_form->InstructionLabels[size_t(tab)]->text());
    QCOMPARE(said, QStringList{instruction});
    press(Qt::Key_F3);
    QCOMPARE(said, QStringList(2, instruction));

    // The next step: a new question says its instruction, a later blank or
    // choice point of the same question does not.
    press(Qt::Key_1);
    QCOMPARE(said.size(), stepsPerLine == 1 ? 3 : 2);
    press(Qt::Key_F3);
    QCOMPARE(said.last(), instruction);
}

void TestReadAloudWindow::theMachineLetsTheTextBeSaid_data()
{
    QTest::addColumn<bool>("allowed");

    QTest::newRow("text not allowed") << false;
    QTest::newRow("text allowed") << true;
}

// Five Words shows the story with its blank, and eight choices: the story
// is said only where the machine allows it, the choices never.
void TestReadAloudWindow::theMachineLetsTheTextBeSaid()
{
    QFETCH(bool, allowed);

    Hive(m_fixture->services.hives.machine)
        .setValues({"Software", "vezezude", "settings"}, {{SettingValues::ReadQuestionText, qint32(allowed)}});
    PlayerSettingsStore(m_fixture->services.hives).write(QStringLiteral("Ana"), readingAloud());
    startProgram(QStringLiteral("Ana"));
    startGame(GameType::FiveWords);

    const QStringList &said = m_fixture->speaker.said;
    QCOMPARE(said.size(), 1);
    const QString instruction = SpokenSentence(m_form->InstructionLabels[size_t(GameType::FiveWords)]->text());
    QVERIFY(said[0].startsWith(instruction));
    QCOMPARE(said[0] == instruction, !allowed);
    // The story's blank being asked is said as such.
    QCOMPARE(said[0].mid(instruction.size()).contains(QStringLiteral(" blank ")), allowed);
    for (int box = 1; box <= 8; ++box) {
        const QString caption = m_form->ans[size_t(box)]->text();
        QVERIFY(!caption.isEmpty());
        const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(caption)),
                                      QRegularExpression::CaseInsensitiveOption);
        QVERIFY2(!word.match(said[0].mid(instruction.size())).hasMatch(), qPrintable(caption + u'|' + said[0]));
    }
}

void TestReadAloudWindow::withoutTheAidNothingIsSaidNorLoaded()
{
    startProgram(QStringLiteral("Ana"));
    startGame(GameType::Synonyms);
    press(Qt::Key_F3);
    press(Qt::Key_1);
    press(Qt::Key_F3);
    m_form->VeskPageControl->setCurrentIndex(int(GameType::OneWord));
    QCoreApplication::processEvents();
    m_form->close();
    QVERIFY(m_fixture->speaker.said.isEmpty());
    QCOMPARE(m_fixture->speaker.stops, 0);
    // Speech was never asked for, so the program never loaded it.
    QCOMPARE(m_fixture->speakerAsked, 0);
}

void TestReadAloudWindow::turningTheAidOffStopsIt()
{
    PlayerSettingsStore(m_fixture->services.hives).write(QStringLiteral("Ana"), readingAloud());
    startProgram(QStringLiteral("Ana"));
    startGame(GameType::OneWord);
    QCOMPARE(m_fixture->speaker.said.size(), 1);
    // Leaving the game cuts the instruction short.
    const int stopsBefore = m_fixture->speaker.stops;
    m_form->VeskPageControl->setCurrentIndex(int(GameType::Synonyms));
    QCoreApplication::processEvents();
    QCOMPARE(m_fixture->speaker.stops, stopsBefore + 1);

    startGame(GameType::Synonyms);
    QCOMPARE(m_fixture->speaker.said.size(), 2);
    TSettingsForm *settings = openSettings();
    QVERIFY(settings);
    settings->ReadAloudBox->click();
    settings->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCoreApplication::processEvents();
    QCOMPARE(m_fixture->speaker.stops, stopsBefore + 2);
    press(Qt::Key_F3);
    press(Qt::Key_1);
    QCOMPARE(m_fixture->speaker.said.size(), 2);
}

VESK_GUI_TEST_MAIN(TestReadAloudWindow)
#include "tst_readaloudwindow.moc"
