// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AboutUnit.h"
#include "AnswerBox.h"
#include "ClickFlash.h"
#include "FormStyle.h"
#include "Hive.h"
#include "PlayerSettings.h"
#include "PlayerUnit.h"
#include "ReadingAids.h"
#include "ResultsUnit.h"
#include "SettingsUnit.h"
#include "VeskUnit.h"
#include "support/GuiTestMain.h"
#include "support/ProgramWindows.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

// Registered so the QTest data rows can carry a ColourScheme column.
Q_DECLARE_METATYPE(ColourScheme)

namespace {

using Kind = ScriptedDialogs::Kind;

// A player's settings with the given reading font and wide spacing on and everything else at its
// default; an empty font means the program's own.
PlayerSettings readingAids(const QString &font)
{
    PlayerSettings settings;
    settings.readingFont = font;
    settings.wideSpacing = true;
    return settings;
}

// A restart of the program, as the windows ask for it.
struct Restart
{
    // The player and size passed to the restartAtSize service in one call.
    QString player;
    int sizePercent = 0;
};

} // namespace

namespace {

// Averages the HSL lightness (0 to 255) of every pixel; the max(1, …) makes an empty image give 0
// rather than divide by zero.
int meanLightness(const QImage &image)
{
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += image.pixelColor(x, y).lightness();
    }
    return int(sum / std::max(1, image.width() * image.height()));
}

} // namespace

// Every test builds a fresh fixture and windows, picks a player and checks the aids through the
// real windows; the restart service is replaced so a test can see each restart asked for and
// choose its outcome.
class TestReadingAids : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aidsAreOffForAPlayerWithoutSettings();
    void readingFontAndSpacingOfTheTextBoxes_data();
    void readingFontAndSpacingOfTheTextBoxes();
    void colourSchemes_data();
    void colourSchemes();
    void marksAreToldByShapeInOtherSchemes();
    void anotherSizeStartsTheProgramAnew_data();
    void anotherSizeStartsTheProgramAnew();
    void programThatCannotStartAnewKeepsItsSize();
    void settingsWindowFromTheMainWindow();
    void settingsWindowGivesTheKeysBack();
    void settingsWindowHoldsTheSizeDuringAGame();
    void settingsWindowFromThePlayerWindow();
    void startedAnewThePlayerIsShownChosen();
    void machineColoursFromTheStart();
    void sizesThatFitTheScreen_data();
    void sizesThatFitTheScreen();
    void settingsWindowTellsWhenASizeDoesNotFit();
    void settingsWindowMeasuresTheScreen();

private:
    void startProgram();
    void choosePlayer(const QString &name);
    // Starts a game of the first game of type's list.
    void startGame(GameType type);
    TSettingsForm *openSettings(QPushButton *button);

    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<ProgramWindows> m_windows;
    TVESKForm *m_form = nullptr;
    // Each restart asked for, in order.
    QList<Restart> m_restarts;
    // What the replaced restart service answers; false makes the program carry on at its current
    // size.
    bool m_restartWorks = true;
};

void TestReadingAids::init()
{
    m_fixture = std::make_unique<ProgramFixture>();
    m_restarts.clear();
    m_restartWorks = true;
    // Installed before any window exists, so every restart the windows ask for is recorded rather
    // than carried out, and answered with m_restartWorks.
    m_fixture->services.restartAtSize = [this](const QString &player, int sizePercent) {
        m_restarts.append({player, sizePercent});
        return m_restartWorks;
    };
}

void TestReadingAids::cleanup()
{
    // The windows are built on the fixture, so they go first.
    m_windows.reset();
    m_fixture.reset();
    // The colours are the whole program's; the next test starts plain.
    ApplyColourScheme(ColourScheme::Program);
}

void TestReadingAids::startProgram()
{
    m_windows = std::make_unique<ProgramWindows>(*m_fixture);
    m_windows->start();
    m_form = m_windows->form;
}

void TestReadingAids::choosePlayer(const QString &name)
{
    m_windows->choosePlayer(name);
}

void TestReadingAids::startGame(GameType type)
{
    m_form->VeskPageControl->setCurrentIndex(int(type));
    m_form->GameFileListBox->setCurrentRow(0);
    // A press inside the New movie button starts a game of the selected file.
    QTest::mousePress(m_form->NewClickFlash, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    QVERIFY(m_form->engine().GameRunning);
}

TSettingsForm *TestReadingAids::openSettings(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    // Searched from the button's own window, so this works from the main window and the player
    // window alike; it gives null when no settings window was opened.
    return button->window()->findChild<TSettingsForm *>();
}

void TestReadingAids::aidsAreOffForAPlayerWithoutSettings()
{
    startProgram();
    choosePlayer(QStringLiteral("Ana"));
    startGame(GameType::FiveWords);
    QVERIFY(m_restarts.isEmpty());
    QVERIFY(qApp->styleSheet().isEmpty());
    QCOMPARE(m_form->FillInRichEdit->font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(m_form->FillInRichEdit->font().letterSpacing(), 0.0);
    // The program scheme's text box ground, the same colour the program row of colourSchemes_data
    // expects.
    QCOMPARE(m_form->FillInRichEdit->palette().color(QPalette::Base), QColor(239, 255, 239));
}

// Each row gives a game type, the object name of its question text box and the font stored for the
// player; an empty font keeps the program's Times face.
void TestReadingAids::readingFontAndSpacingOfTheTextBoxes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("font");

    QTest::newRow("one word, Andika") << int(GameType::OneWord) << "LastWordMemo"
                                      << "Andika";
    QTest::newRow("five words, OpenDyslexic") << int(GameType::FiveWords) << "FillInRichEdit"
                                              << "OpenDyslexic";
    QTest::newRow("synonyms, program's font") << int(GameType::Synonyms) << "SynonymRichEdit"
                                              << "";
    QTest::newRow("phrase style, Andika") << int(GameType::PhraseStyle) << "StyleRichEdit"
                                          << "Andika";
}

// The chosen font is the one drawn (the fonts are installed with the
// program), the letters and words stand wider, and every line of the
// question's text is half as high again, not justified.
void TestReadingAids::readingFontAndSpacingOfTheTextBoxes()
{
    QFETCH(int, type);
    QFETCH(QString, box);
    QFETCH(QString, font);

    PlayerSettingsStore(m_fixture->services.hives).write(QStringLiteral("Ana"), readingAids(font));
    startProgram();
    choosePlayer(QStringLiteral("Ana"));
    startGame(GameType(type));

    auto *textBox = m_form->findChild<QAbstractScrollArea *>(box);
    QVERIFY(textBox);
    const QFont shown = textBox->font();
    // QFontInfo reports the face actually resolved, so a font that fell back to another face fails
    // here.
    QCOMPARE(QFontInfo(shown).family(), font.isEmpty() ? QFontInfo(TimesFont(17)).family() : font);
    QCOMPARE(shown.pixelSize(), 17);
    QCOMPARE(shown.letterSpacing(), qreal(WideLetterSpacingPercent));
    QCOMPARE(shown.letterSpacingType(), QFont::PercentageSpacing);
    QVERIFY(shown.wordSpacing() >= 5);

    auto *richTextBox = qobject_cast<QTextEdit *>(textBox);
    QVERIFY(richTextBox);
    QTextDocument *document = richTextBox->document();
    // The check below would pass on an empty document, so some question text must be there first.
    QVERIFY(!document->toPlainText().isEmpty());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Every block of the question text has the wide proportional line height and no justified
        // alignment.
        QCOMPARE(block.blockFormat().lineHeight(), qreal(WideLineHeightPercent));
        QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        QVERIFY(!(block.blockFormat().alignment() & Qt::AlignJustify));
    }
    // And the lines are laid out so: each line of a paragraph stands half
    // its height again below the one before (in a text long enough to wrap).
    m_form->setQuestionText(GameType(type),
                            QStringLiteral("The river ran past the mill and the old bridge. ").repeated(8));
    // With the line height half as high again, a 20 px natural line spacing gives 30 px between
    // lines; the test asks for at least 1.4 times, 28 px, leaving room for rounding.
    const qreal lineSpacing = QFontMetricsF(shown).lineSpacing();
    int linesMeasured = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int line = 1; line < layout->lineCount(); ++line) {
            const qreal step = layout->lineAt(line).y() - layout->lineAt(line - 1).y();
            QVERIFY2(step >= lineSpacing * 1.4, qPrintable(QStringLiteral("%1 px for %2").arg(step).arg(lineSpacing)));
            ++linesMeasured;
        }
    }
    // The long text must have wrapped at least once, or the loop above checked nothing.
    QVERIFY(linesMeasured > 0);
}

// Each row gives the window, text and text box colours a scheme should bring; the desktop row
// takes them from the application palette at the time the rows are made.
void TestReadingAids::colourSchemes_data()
{
    QTest::addColumn<ColourScheme>("scheme");
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("textBox");

    QTest::newRow("program") << ColourScheme::Program << QColor(204, 186, 178) << QColor(Qt::black)
                             << QColor(239, 255, 239);
    QTest::newRow("high contrast") << ColourScheme::HighContrast << QColor(Qt::black) << QColor(Qt::white)
                                   << QColor(Qt::black);
    const QPalette desktop = QGuiApplication::palette();
    QTest::newRow("desktop") << ColourScheme::Desktop << desktop.color(QPalette::Window)
                             << desktop.color(QPalette::WindowText) << desktop.color(QPalette::Base);
}

// The scheme reaches the main window, its text boxes (made before the
// choice or after it), the counters that tell right from wrong, and the
// windows opened later.
void TestReadingAids::colourSchemes()
{
    QFETCH(ColourScheme, scheme);
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(QColor, textBox);

    PlayerSettings settings;
    settings.colours = scheme;
    PlayerSettingsStore(m_fixture->services.hives).write(QStringLiteral("Ana"), settings);
    startProgram();
    // Showing One Word before the player is chosen makes its text box exist before the scheme is
    // applied, so the check below covers boxes made earlier and later.
    m_form->VeskPageControl->setCurrentIndex(int(GameType::OneWord)); // a box made before the choice
    choosePlayer(QStringLiteral("Ana"));
    startGame(GameType::FiveWords);
    // One answer is given so the game has moved on under the scheme before the colours are
    // checked.
    QTest::mouseClick(m_form->ans[1], Qt::LeftButton);
    QCoreApplication::processEvents();

    QCOMPARE(m_form->palette().color(QPalette::Window), window);
    // The parts keep their window's face, so captions measured to fit it
    // still fit.
    const QString face = QFontInfo(TimesFont(16)).family();
    // Every widget without a font of its own, other than those whose parent is a scroll area, must
    // keep the window's 16 px Times face; the failing widget's name is printed.
    for (const QWidget *part : m_form->findChildren<QWidget *>()) {
        if (!part->testAttribute(Qt::WA_SetFont) && !qobject_cast<const QAbstractScrollArea *>(part->parentWidget()))
            QVERIFY2(QFontInfo(part->font()).family() == face, qPrintable(part->objectName()));
    }
    for (QWidget *box : {static_cast<QWidget *>(m_form->LastWordMemo), static_cast<QWidget *>(m_form->FillInRichEdit)})
        QCOMPARE(box->palette().color(QPalette::Base), textBox);
    // Under the program scheme the game list keeps its own light ground; the other schemes give it
    // the text box colour.
    QCOMPARE(m_form->GameFileListBox->palette().color(QPalette::Base),
             scheme == ColourScheme::Program ? QColor(234, 251, 255) : textBox);
    // Checked only where the scheme differs from the program's own colours.
    if (scheme != ColourScheme::Program) {
        // The tabs paint light fills of their own.
        QCOMPARE(m_form->VeskPageControl->palette().color(QPalette::WindowText), QColor(Qt::black));
        // The right, wrong and other counters take the scheme's text colour.
        for (QLabel *counter : {m_form->SCL, m_form->RCL, m_form->WCL, m_form->TCL})
            QCOMPARE(counter->palette().color(QPalette::WindowText), text);
        // A window made after the choice also comes up in the scheme.
        TAboutForm *about = m_windows->about();
        about->ensurePolished();
        QCOMPARE(about->palette().color(QPalette::Window), window);
    }
    // The movie buttons' light grounds turn dark under high contrast.
    const QImage button = m_form->ScoresClickFlash->grab().toImage();
    // Mean lightness below the midpoint 128 must hold exactly under high contrast, so the button's
    // light ground is dark there and light in the other schemes.
    QVERIFY2((meanLightness(button) < 128) == (scheme == ColourScheme::HighContrast),
             qPrintable(QString::number(meanLightness(button))));
    // The results window, which sets its colours at every showing, shows
    // the scheme's around its buttons too.
    TResultsForm *results = m_windows->results();
    // The results window is shown for the player and grabbed; the pixel at (10, 650) is expected
    // in the window colour.
    results->ShowFor(QStringLiteral("Ana"));
    QCoreApplication::processEvents();
    const QImage shown = results->grab().toImage();
    QCOMPARE(shown.pixelColor(10, 650), window);
    results->close();
}

// Under high contrast no fragment of the story carries a text colour of its own, and at least one
// is underlined, so marks are told by shape.
void TestReadingAids::marksAreToldByShapeInOtherSchemes()
{
    PlayerSettings settings;
    settings.colours = ColourScheme::HighContrast;
    PlayerSettingsStore(m_fixture->services.hives).write(QStringLiteral("Ana"), settings);
    startProgram();
    choosePlayer(QStringLiteral("Ana"));
    startGame(GameType::FiveWords);

    int underlined = 0;
    for (QTextBlock block = m_form->FillInRichEdit->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            QVERIFY2(!format.hasProperty(QTextFormat::ForegroundBrush), qPrintable(fragment.fragment().text()));
            underlined += format.fontUnderline() ? 1 : 0;
        }
    }
    QVERIFY(underlined > 0);
    // And the instruction does not send the pupil looking for blue.
    const QString instruction = m_form->InstructionLabels[size_t(GameType::FiveWords)]->text();
    // The instruction is the one worded for the scheme's text colour, which names no colour.
    QCOMPARE(instruction, InstructionOf(GameType::FiveWords, MarkColour::SchemeText));
    QVERIFY(!instruction.contains(QStringLiteral("blue")));
}

// A stored size of 100 % needs no restart; 150 % and 200 % each ask for one.
void TestReadingAids::anotherSizeStartsTheProgramAnew_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("restarts");

    QTest::newRow("100 %") << 100 << false;
    QTest::newRow("150 %") << 150 << true;
    QTest::newRow("200 %") << 200 << true;
}

void TestReadingAids::anotherSizeStartsTheProgramAnew()
{
    QFETCH(int, stored);
    QFETCH(bool, restarts);

    PlayerSettings settings;
    settings.sizePercent = stored;
    settings.colours = ColourScheme::HighContrast;
    PlayerSettingsStore(m_fixture->services.hives).write(QStringLiteral("Ana"), settings);
    startProgram();
    choosePlayer(QStringLiteral("Ana"));
    // When a restart is asked for, the main window is not shown, since the program is to start
    // anew; otherwise the main window shows and the stored scheme is applied at once.
    if (restarts) {
        QCOMPARE(m_restarts.size(), 1);
        QCOMPARE(m_restarts[0].player, QStringLiteral("Ana"));
        QCOMPARE(m_restarts[0].sizePercent, stored);
        QVERIFY(!m_form->isVisible());
    } else {
        QVERIFY(m_restarts.isEmpty());
        QVERIFY(m_form->isVisible());
        QVERIFY(!qApp->styleSheet().isEmpty());
    }
    // Neither case shows a message box.
    QVERIFY(m_fixture->dialogs.boxes.isEmpty());
}

void TestReadingAids::programThatCannotStartAnewKeepsItsSize()
{
    // The restart service refuses, so the program has to carry on at 100 %.
    m_restartWorks = false;
    PlayerSettings settings;
    settings.sizePercent = 200;
    settings.colours = ColourScheme::HighContrast;
    PlayerSettingsStore(m_fixture->services.hives).write(QStringLiteral("Ana"), settings);
    startProgram();
    choosePlayer(QStringLiteral("Ana"));
    QCOMPARE(m_restarts.size(), 1);
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    // The one message names the size that could not be taken.
    QVERIFY(m_fixture->dialogs.boxes[0].text.contains(QStringLiteral("200 %")));
    // The other settings are applied all the same.
    QVERIFY(!qApp->styleSheet().isEmpty());
}

void TestReadingAids::settingsWindowFromTheMainWindow()
{
    startProgram();
    choosePlayer(QStringLiteral("Ana"));
    startGame(GameType::FiveWords);
    QTest::mouseClick(m_form->ans[1], Qt::LeftButton);
    m_form->VeskPageControl->setCurrentIndex(int(GameType::Pictures));

    TSettingsForm *settings = openSettings(m_form->SettingsButton);
    QVERIFY(settings);
    QVERIFY(settings->isVisible());
    QVERIFY(settings->windowTitle().contains(QStringLiteral("Ana")));
    QVERIFY(settings->SizeBox->isEnabled());
    // A player with nothing stored opens the window with the default settings.
    QCOMPARE(settings->chosen(), PlayerSettings());
    settings->ColoursBox->setCurrentIndex(settings->ColoursBox->findData(int(ColourScheme::HighContrast)));
    settings->FontBox->setCurrentIndex(settings->FontBox->findData(QStringLiteral("OpenDyslexic")));
    // Space ticks the wide spacing box and Return accepts the window.
    QTest::keyClick(settings->SpacingBox, Qt::Key_Space);
    QTest::keyClick(settings, Qt::Key_Return);
    QCoreApplication::processEvents();

    PlayerSettings expected = readingAids(QStringLiteral("OpenDyslexic"));
    expected.colours = ColourScheme::HighContrast;
    // After OK the choice is stored for the player and applied to the running window, with no
    // restart since the size did not change.
    QCOMPARE(PlayerSettingsStore(m_fixture->services.hives).read(QStringLiteral("Ana")), expected);
    QCOMPARE(m_form->settings(), expected);
    QCOMPARE(m_form->FillInRichEdit->font().family(), QStringLiteral("OpenDyslexic"));
    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(Qt::black));
    QVERIFY(m_restarts.isEmpty());

    // Another size starts the program anew at once.
    settings = openSettings(m_form->SettingsButton);
    QVERIFY(settings);
    QCOMPARE(settings->chosen(), expected);
    // Only the size changes here, and that alone asks for a restart at 150 %.
    settings->SizeBox->setCurrentIndex(settings->SizeBox->findData(150));
    QTest::keyClick(settings, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(m_restarts.size(), 1);
    QCOMPARE(m_restarts[0].sizePercent, 150);

    // Escape leaves the settings as they were.
    settings = openSettings(m_form->SettingsButton);
    // Another colours entry is picked, then thrown away by Escape, so the stored scheme stays high
    // contrast.
    settings->ColoursBox->setCurrentIndex(0);
    QTest::keyClick(settings, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCOMPARE(PlayerSettingsStore(m_fixture->services.hives).read(QStringLiteral("Ana")).colours,
             ColourScheme::HighContrast);
}

// Closed by its keys, the settings window leaves the keys with the main
// window, which takes them even where no window manager hands them back.
void TestReadingAids::settingsWindowGivesTheKeysBack()
{
    startProgram();
    choosePlayer(QStringLiteral("Ana"));
    // The main window must be active first so the test can tell that the keys came back to it.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    TSettingsForm *settings = openSettings(m_form->SettingsButton);
    QVERIFY(settings);
    settings->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(settings));
    QTest::keyClick(settings, Qt::Key_Escape);
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // Checks that the keys went back to the main window and not only that some window is active.
    QCOMPARE(QApplication::activeWindow(), m_form);
}

void TestReadingAids::settingsWindowHoldsTheSizeDuringAGame()
{
    startProgram();
    choosePlayer(QStringLiteral("Ana"));
    startGame(GameType::OneWord);
    TSettingsForm *settings = openSettings(m_form->SettingsButton);
    QVERIFY(settings);
    // During a game the size cannot be changed, and the note beside it is shown.
    QVERIFY(!settings->SizeBox->isEnabled());
    QVERIFY(settings->SizeNote->isVisibleTo(settings));
}

void TestReadingAids::settingsWindowFromThePlayerWindow()
{
    TRegOptions(m_fixture->services.hives).AddPlayer(QStringLiteral("Bor"));
    startProgram();
    TPlayerForm *player = m_windows->player;
    // With no player chosen the button shows an information box and opens no settings window.
    QVERIFY(!openSettings(player->SettingsButton));
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].kind, Kind::Information);

    QTest::mousePress(player->IntroClickFlash, Qt::LeftButton, {}, QPoint(20, 140)); // Existing player
    QCoreApplication::processEvents();
    player->PlayerListBox->setCurrentRow(0);
    TSettingsForm *settings = openSettings(player->SettingsButton);
    QVERIFY(settings);
    QVERIFY(settings->windowTitle().contains(QStringLiteral("Bor")));
    settings->SizeBox->setCurrentIndex(settings->SizeBox->findData(200));
    QTest::keyClick(settings, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The size is stored as soon as the window is accepted, but the restart waits until the player
    // is taken with Return in the list.
    QCOMPARE(PlayerSettingsStore(m_fixture->services.hives).read(QStringLiteral("Bor")).sizePercent, 200);
    // Taken with Continue, not before.
    QVERIFY(m_restarts.isEmpty());
    QTest::keyClick(player->PlayerListBox, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(m_restarts.size(), 1);
    QCOMPARE(m_restarts[0].player, QStringLiteral("Bor"));
    QCOMPARE(m_restarts[0].sizePercent, 200);
}

// Started anew at a player's size, the program shows the player window
// with that player chosen (named on its command line), in any case.
void TestReadingAids::startedAnewThePlayerIsShownChosen()
{
    // The value after "--player" is returned as written; the option without a value, or no option
    // at all, gives an empty string.
    QCOMPARE(PlayerOnCommandLine({"vezezude", "--player", "bor"}), QStringLiteral("bor"));
    QCOMPARE(PlayerOnCommandLine({"vezezude", "--player"}), QString());
    QCOMPARE(PlayerOnCommandLine({"vezezude"}), QString());

    TRegOptions(m_fixture->services.hives).AddPlayer(QStringLiteral("Ana"));
    TRegOptions(m_fixture->services.hives).AddPlayer(QStringLiteral("Bor"));
    TPlayerForm player(m_fixture->services);
    player.ProgramFolder = m_fixture->programFolder();
    // Given in lower case, yet the list chooses "Bor", so the name is matched in any case.
    player.PreselectedPlayer = QStringLiteral("bor");
    player.ShowModal();
    QVERIFY(player.PlayerListBox->isVisible());
    QCOMPARE(player.PlayerListBox->currentItem()->text(), QStringLiteral("Bor"));
    QTest::keyClick(player.PlayerListBox, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(player.PlayerName, QStringLiteral("Bor"));
}

void TestReadingAids::machineColoursFromTheStart()
{
    // A colour scheme set for the whole machine is used before any player is chosen.
    Hive(m_fixture->services.hives.machine)
        .setValues(SplitKeyPath(QStringLiteral("Software\\vezezude\\settings")),
                   {{SettingValues::Colours, QStringLiteral("high-contrast")}});
    startProgram();
    TPlayerForm *player = m_windows->player;
    QVERIFY(player->isVisible());
    QCOMPARE(player->SettingsButton->palette().color(QPalette::Window), QColor(Qt::black));
    QTest::mousePress(player->IntroClickFlash, Qt::LeftButton, {}, QPoint(20, 140)); // Existing player
    QCoreApplication::processEvents();
    // Drawn so, though the window gives the list a palette of its own.
    const QImage list = player->PlayerListBox->grab().toImage();
    // A pixel near the bottom middle of the list, below its entries, shows the list's ground.
    QCOMPARE(list.pixelColor(list.width() / 2, list.height() - 10), QColor(Qt::black));

    // A player who chose the program's colours gets them back.
    PlayerSettingsStore(m_fixture->services.hives).write(QStringLiteral("Ana"), PlayerSettings());
    // Choosing a player with settings stored at the defaults brings back the program's colours,
    // over the machine's scheme.
    choosePlayer(QStringLiteral("Ana"));
    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(204, 186, 178));
}

void TestReadingAids::sizesThatFitTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("largest");
    QTest::addColumn<QString>("noteAt200");

    // The main window: 833 x 611 at 100 %, 1,250 x 917 at 150 %, 1,666 x 1,222 at 200 %.
    QTest::newRow("a large screen") << QSize(2560, 1400) << 200 << "";
    // 1,666 × 1,222 is exactly the 200 % size, and a window that equals the screen still fits.
    QTest::newRow("just large enough") << QSize(1666, 1222) << 200 << "";
    QTest::newRow("a pixel too narrow")
        << QSize(1665, 1222) << 150
        << "At 200 % the program needs 1,666 \u00d7 1,222 pixels, more than this screen's 1,665 \u00d7 1,222. "
           "The largest size that fits is 150 %.";
    // 1,040 is below the 1,222 needed at 200 %, but the 917 needed at 150 % fits in it.
    QTest::newRow("full HD with a panel")
        << QSize(1920, 1040) << 150
        << "At 200 % the program needs 1,666 \u00d7 1,222 pixels, more than this screen's 1,920 \u00d7 1,040. "
           "The largest size that fits is 150 %.";
    // 728 is below the 917 needed at 150 %, and 611 at 100 % fits.
    QTest::newRow("a small laptop")
        << QSize(1366, 728) << 100
        << "At 200 % the program needs 1,666 \u00d7 1,222 pixels, more than this screen's 1,366 \u00d7 728. "
           "The largest size that fits is 100 %.";
    // 833 is wider than the 800 screen even at 100 %, so LargestFittingSize gives 0 and the note
    // says no size fits.
    QTest::newRow("smaller than the program")
        << QSize(800, 600) << 0
        << "At 200 % the program needs 1,666 \u00d7 1,222 pixels, more than this screen's 800 \u00d7 600. "
           "No size fits it whole.";
}

void TestReadingAids::sizesThatFitTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(int, largest);
    QFETCH(QString, noteAt200);

    const QSize window(833, 611);
    // The main window's size at 100 %; every other size is measured from it.
    QCOMPARE(LargestFittingSize(window, screen), largest);
    QCOMPARE(SizeFitNote(200, window, screen), noteAt200);
    // A size gets a note exactly when it is larger than the largest that fits; with 0, every size
    // gets one.
    for (int percent : SizePercents)
        QCOMPARE(SizeFitNote(percent, window, screen).isEmpty(), percent <= largest);
}

// The note follows the chosen size, beside it and for a screen reader; every
// size can still be chosen.
void TestReadingAids::settingsWindowTellsWhenASizeDoesNotFit()
{
    // Built directly rather than through the windows, then given the main window's size and a
    // 1,366 × 728 screen; the default 100 % fits, so no note is shown.
    TSettingsForm settings(QStringLiteral("Ana"), PlayerSettings());
    settings.showScreenRoom(QSize(833, 611), QSize(1366, 728));
    QVERIFY(settings.FitNote->isHidden());
    QVERIFY(settings.SizeBox->accessibleDescription().isEmpty());

    // 200 % does not fit that screen: the note appears, is also the box's accessible description,
    // and the 200 % choice still stands.
    settings.SizeBox->setCurrentIndex(settings.SizeBox->findData(200));
    QVERIFY(settings.FitNote->isVisibleTo(&settings));
    QVERIFY2(settings.FitNote->text().endsWith(QStringLiteral("The largest size that fits is 100 %.")),
             qPrintable(settings.FitNote->text()));
    QCOMPARE(settings.SizeBox->accessibleDescription(), settings.FitNote->text());
    QCOMPARE(settings.chosen().sizePercent, 200);

    // Going back to a size that fits hides the note and clears the description.
    settings.SizeBox->setCurrentIndex(settings.SizeBox->findData(100));
    QVERIFY(settings.FitNote->isHidden());
    QVERIFY(settings.SizeBox->accessibleDescription().isEmpty());
}

// Opened from the program, the window measures the screen it is on against
// the main window.
void TestReadingAids::settingsWindowMeasuresTheScreen()
{
    startProgram();
    choosePlayer(QStringLiteral("Ana"));
    TSettingsForm *settings = openSettings(m_form->SettingsButton);
    QVERIFY(settings);
    settings->SizeBox->setCurrentIndex(settings->SizeBox->findData(200));
    // The expected note comes from the main window's frame size and the free area of its own
    // screen, and names that screen's height as its last figure.
    const QSize screen = m_form->screen()->availableGeometry().size();
    QCOMPARE(settings->FitNote->text(), SizeFitNote(200, m_form->frameGeometry().size(), screen));
    QVERIFY2(settings->FitNote->text().contains(QStringLiteral("\u00d7 %1.").arg(screen.height())),
             qPrintable(settings->FitNote->text()));
}

VESK_GUI_TEST_MAIN(TestReadingAids)
#include "tst_readingaids.moc"
