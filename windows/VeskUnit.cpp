// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "VeskUnit.h"

#include "AidsUsed.h"
#include "AnswerBox.h"
#include "AssignedGamesCache.h"
#include "ClickFlash.h"
#include "Dialogs.h"
#include "GameFolders.h"
#include "HistoryStore.h"
#include "MainWindowKeys.h"
#include "MovieTable.h"
#include "PlayerUnit.h"
#include "ReadAloud.h"
#include "ReaderNews.h"
#include "ReadingAids.h"
#include "RegistryUnit.h"
#include "ResultRecord.h"
#include "Speaker.h"
#include "SpokenText.h"
#include "VeskError.h"
#include "WordList.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

const QString StartHint =
    QStringLiteral("Click on the game title on the right\nThen click on the Start Game button to play the game.");
const QString PrivilegesMessage =
    QStringLiteral("You do not have system privileges to run this program\n"
                   "Please ask your system administrator to set your account\nto the Limited account");
const QString InstallationProblem =
    QStringLiteral("There is an installation problem.\nThe program will close now.\nPlease reinstall the application.");
const QString NoPlayerMessage =
    QStringLiteral("No player is chosen, so results cannot be stored.\nPlease restart the program.");
const QString PlayerWindowFailure =
    QStringLiteral("You need to have Flash ActiveX 10 or later\ninstalled on your computer\nfor the program to work");

// The counters' captions, as the labels beside them show them.
// Before the name of a game a teacher assigned, in the game list.
const QString AssignedMark = QStringLiteral("\u2605 ");
const QString StepCaption = QStringLiteral("Step");
const QString RightCaption = QStringLiteral("Right");
const QString WrongCaption = QStringLiteral("Wrong");
const QString TimeCaption = QStringLiteral("Time");

// The program's colours mark a word in blue as well; the other schemes
// leave the text in the scheme's colour, the underline and weight telling
// the marks apart.
QTextCharFormat markFormat(MarkStyle style, ColourScheme colours)
{
    QTextCharFormat format;
    format.setFontWeight(style == MarkStyle::Blank ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(style != MarkStyle::Plain);
    if (colours == ColourScheme::Program)
        format.setForeground(style == MarkStyle::Plain ? QColor(Qt::black) : QColor(Qt::blue));
    return format;
}

} // namespace

TVESKForm::TVESKForm(const AppServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_engine(*this, services.seedSource)
{
    setObjectName(QStringLiteral("VESKForm"));
    buildLayout();
    MainWindowKeys::Add(*this);
    GameNews = new ReaderNews(this);
    ClearChoices();
    ClearCounters();
    FormCreate();
}

TVESKForm::~TVESKForm() = default;

void TVESKForm::setPlayerWindow(TPlayerForm *player)
{
    PlayerForm = player;
    connect(PlayerForm, &TPlayerForm::Closed, this, &TVESKForm::TakeChosenPlayer);
}

// ---------------------------------------------------------------- start-up

void TVESKForm::FormCreate()
{
    InstallFailed = false;
    const QString location = TRegOptions(m_services.hives).GetLocation();
    if (location.isEmpty())
        InstallFailed = true;
    m_engine.ProgramFolder = location.size() < 2 ? QDir::currentPath() : location;
    m_gameRoots = GameRoots(ProgramFolder(), TRegOptions(m_services.hives).GetGamesFolder());

    m_engine.WordList.clear();
    const QString wordListFile = WordListFilePath(ProgramFolder());
    if (!QFileInfo::exists(wordListFile)) {
        m_services.dialogs->showMessage(PrivilegesMessage);
        InstallFailed = true;
        return;
    }
    try {
        m_engine.WordList = ReadWordList(wordListFile);
    } catch (const VeskError &error) {
        m_services.dialogs->showMessage(error.message());
        InstallFailed = true;
        return;
    }
}

QLabel *TVESKForm::keepGamesForServer()
{
    m_sending = HistoryStore::Sending::ToServer;
    buildOutboxPanel();
    return OutboxPanel;
}

void TVESKForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Start-up runs from the event loop once the window is on screen: a close
    // asked for in the middle of showing would leave the window's frame
    // behind, and one asked for before the event loop runs would not end the
    // program.
    QMetaObject::invokeMethod(this, &TVESKForm::FormShow, Qt::QueuedConnection);
}

void TVESKForm::FormShow()
{
    LoadMovies(this);
    setWindowTitle(QStringLiteral("VESK Dedoza Examination"));
    if (InstallFailed) {
        CloseForInstallProblem();
        return;
    }
    ShowStartHint();
    m_engine.RotateSlot = 1;
    m_engine.GameRunning = false;
    pointGameList(GameType::Pictures);
    ClearChoices();
    ClearCounters();
    if (!PlayerForm)
        return;
    // A player window that cannot be shown stops start-up here: the main
    // window stays open without a player. The reason is added to the message
    // so that whoever looks after the machine can mend it.
    auto playerWindowFailed = [this](const QString &reason) {
        PlayerForm->hide();
        m_services.dialogs->showInstallationError(PlayerWindowFailure + QStringLiteral("\n\n") + reason);
    };
    try {
        PlayerForm->ProgramFolder = ProgramFolder();
        PlayerForm->ShowModal();
    } catch (const VeskError &error) {
        playerWindowFailed(error.message());
    } catch (const std::exception &error) {
        playerWindowFailed(QString::fromLocal8Bit(error.what()));
    }
}

void TVESKForm::TakeChosenPlayer()
{
    PlayerName = PlayerForm->PlayerName;
    if (PlayerName.isEmpty()) {
        // The player window was closed without a choice: there is nobody to
        // record results for.
        close();
        return;
    }
    selectTabQuietly(int(GameType::Pictures));
    VeskStatusBar[0]->setText(QStringLiteral("VESK Dedoza: ") + PlayerName);
    VeskStatusBar[6]->setText(QStringLiteral("Today is: ") + TodayShortDate());
    // The keys go on in this window, also where no window manager passes
    // the focus on when the player window closes.
    activateWindow();
}

void TVESKForm::LoadMovies(QWidget *window)
{
    for (const ButtonMovie &movie : MoviesOfWindow(window->objectName())) {
        if (auto *button = window->findChild<TClickFlash *>(movie.button))
            button->setMovie(ProgramFolder() + movie.file, m_services.movies);
    }
}

void TVESKForm::CloseForInstallProblem()
{
    m_services.dialogs->showMessage(PrivilegesMessage);
    close();
}

void TVESKForm::closeEvent(QCloseEvent *event)
{
    // A game still running when the window closes is kept as left.
    m_engine.AbandonGame();
    stopSpeaking();
    m_engine.WordList.clear();
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- tabs and resets

void TVESKForm::selectTabQuietly(int index)
{
    const QSignalBlocker quiet(VeskPageControl);
    VeskPageControl->setCurrentIndex(index);
    showSheet(index);
}

void TVESKForm::VeskPageControlChange(int index)
{
    ShowDefaultAnswerLayout();
    ClearChoices();
    ClearCounters();
    hidePicture();
    m_engine.AbandonGame();
    stopSpeaking();
    if (!QFileInfo::exists(SampleGameFilePath(ProgramFolder()))) {
        m_services.dialogs->showMessage(InstallationProblem);
        InstallFailed = true;
        close();
        return;
    }
    ShowStartHint();
    const GameType type = GameType(index);
    pointGameList(type);
    switch (type) {
    case GameType::Pictures:
    case GameType::OneWord:
    case GameType::FiveWords:
        ShowEightAnswers();
        break;
    case GameType::Synonyms:
    case GameType::EmotiveWord:
        for (int box = 5; box <= 8; ++box)
            ans[size_t(box)]->hide();
        break;
    case GameType::PhraseStyle:
        ShowStyleAnswerLayout();
        break;
    }
}

void TVESKForm::pointGameList(GameType type)
{
    m_gameListFolder = ProgramFolder() + GameTypeFolder(type);
    GameFileListBox->clear();
    const QString userRoot = UserGamesRoot();
    const AssignedGamesCache assigned(userRoot);
    // A missing folder simply lists nothing.
    for (const ListedGame &game : ListGames(m_gameRoots, type).shown) {
        // A teacher's game is marked in the text alone: the path, and so the
        // name results are kept by, stays the file's.
        const bool fromTeacher = game.root == userRoot && assigned.isAssigned(game.name);
        auto *item = new QListWidgetItem(fromTeacher ? AssignedMark + game.name : game.name, GameFileListBox);
        item->setData(Qt::UserRole, game.path(type));
    }
    GameFileListBox->setCurrentRow(-1);
}

void TVESKForm::refreshGameList()
{
    const QListWidgetItem *current = GameFileListBox->currentItem();
    const QString chosen = current && current->isSelected() ? current->data(Qt::UserRole).toString() : QString();
    pointGameList(activeGameType());
    // The game the pupil chose stays chosen while it is still listed.
    for (int row = 0; row < GameFileListBox->count() && !chosen.isEmpty(); ++row) {
        if (GameFileListBox->item(row)->data(Qt::UserRole).toString() == chosen)
            GameFileListBox->setCurrentRow(row);
    }
}

void TVESKForm::ShowStartHint()
{
    for (QLabel *label : InstructionLabels)
        label->setText(StartHint);
}

void TVESKForm::ClearChoices()
{
    for (int box = 1; box <= 9; ++box)
        setChoiceCaption(box, QString());
    m_spokenText.clear();
    m_spokenMarks.clear();
    // A text box not built yet has nothing to clear.
    if (LastWordMemo)
        LastWordMemo->clear();
    for (QTextEdit *box : {FillInRichEdit, SynonymRichEdit, EmotiveRichEdit, StyleRichEdit}) {
        if (box)
            box->clear();
    }
}

void TVESKForm::ClearCounters()
{
    setCounter(SCL, StepCaption, QString());
    setCounter(RCL, RightCaption, QString());
    setCounter(WCL, WrongCaption, QString());
    setCounter(TCL, TimeCaption, QString());
    for (int panel = 2; panel <= 5; ++panel)
        VeskStatusBar[size_t(panel)]->clear();
}

// ---------------------------------------------------------------- commands

void TVESKForm::NewClickFlashMouseDown()
{
    NewGame();
    GameFileListBox->setFocus();
}

void TVESKForm::NewGame()
{
    // Without a player (the player window failed at start-up) a result could
    // not be stored, so the game would be played for nothing.
    if (PlayerName.isEmpty()) {
        m_services.dialogs->showMessage(NoPlayerMessage);
        return;
    }
    const QListWidgetItem *selected = GameFileListBox->currentItem();
    if (!selected || !selected->isSelected()) {
        m_services.dialogs->showInformation(
            QStringLiteral("Select a game from the list on the right\nand then click on the Start Game button"));
        return;
    }
    m_engine.NewGame(selected->data(Qt::UserRole).toString());
}

void TVESKForm::TryOut(GameType type, const QString &gameFilePath)
{
    m_tryingOut = true;
    selectTabQuietly(int(type));
    VeskPageControlChange(int(type));
    m_engine.NewGame(gameFilePath);
}

void TVESKForm::GameTimerTimer()
{
    setCounter(TCL, TimeCaption, m_engine.GameTimerTimer());
    VeskStatusBar[5]->setText(QStringLiteral("Time: ") + TCL->text());
}

void TVESKForm::ShowHelp()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(ProgramFolder() + QStringLiteral("/help/index.htm")));
}

void TVESKForm::ScoresClickFlashMouseDown()
{
    Q_EMIT ViewScores(PlayerName);
    ScoresClickFlash->setFocus();
}

void TVESKForm::AboutClickFlashMouseDown()
{
    Q_EMIT ShowAbout();
    AboutClickFlash->setFocus();
}

void TVESKForm::ExitClickFlashMouseDown()
{
    if (!m_engine.GameRunning
        || m_services.dialogs->confirm(
            QStringLiteral("The game is in progress, \nDo you really want to close the program?")))
        close();
    GameFileListBox->setFocus();
}

void TVESKForm::AnswerClicked(int box, StepToken step)
{
    m_engine.AnswerClicked(box, step);
}

void TVESKForm::AnswerClicked(int box)
{
    m_engine.AnswerClicked(box);
}

// ---------------------------------------------------------------- the end of a game

void TVESKForm::GameOver(const Attempt &attempt)
{
    // The engine has stopped the clock and the game already.
    GameNews->tell(m_spokenJudgement + SpokenResult(RCL->text(), WCL->text(), TCL->text()));
    m_spokenJudgement.clear();
    m_services.dialogs->showInformation(QStringLiteral("Congratulations!\nThe Game is Over\nPlay another game!"));
    if (m_tryingOut)
        return;
    // The attempt goes with the result when the result is written, and on
    // its own when the stored result stays.
    const Attempt kept = withAidsInForce(attempt);
    if (recordResult(kept))
        Q_EMIT GameKept();
    else
        keepAttempt(kept);
}

bool TVESKForm::recordResult(const Attempt &attempt)
{
    const TGameData &game = m_engine.data();
    const FinishedGame finished{PlayerName,           m_engine.GameFileName, TCL->text(),    game.Seconds,
                                m_engine.AnswerCount, game.RightCount,       game.WrongCount};
    auto askPupil = [this](const QString &question) { return m_services.dialogs->confirm(question); };
    const ResultRecorded recorded = RecordResult(m_services.hives, finished, attempt, m_sending, askPupil);
    // Only a game's first result brings the start hint back; after any
    // other the labels keep the last question.
    if (recorded == ResultRecorded::First)
        ShowStartHint();
    return recorded != ResultRecorded::Kept;
}

void TVESKForm::keepLeftAttempt(const Attempt &attempt)
{
    if (!m_tryingOut)
        keepAttempt(withAidsInForce(attempt));
}

Attempt TVESKForm::withAidsInForce(const Attempt &attempt) const
{
    Attempt withAids = attempt;
    withAids.aids = AidsWords(m_settings);
    return withAids;
}

void TVESKForm::keepAttempt(const Attempt &attempt)
{
    if (!PlayerName.isEmpty())
        HistoryStore(m_services.hives.user).keep(PlayerName, attempt, m_sending);
    Q_EMIT GameKept();
}

// ---------------------------------------------------------------- GameView

GameType TVESKForm::activeGameType() const
{
    return GameType(VeskPageControl->currentIndex());
}

void TVESKForm::setInstruction(GameType type, const QString &text)
{
    InstructionLabels[size_t(type)]->setText(text);
    // Set once for each new question, not for its later blanks or choice
    // points, whose instruction is the same.
    m_instructionToSay = true;
}

QWidget *TVESKForm::textBox(GameType type) const
{
    if (type == GameType::OneWord)
        return LastWordMemo;
    return richTextBox(type);
}

void TVESKForm::applySettings(const PlayerSettings &settings)
{
    if (settings == m_settings)
        return;
    if (!settings.readAloud)
        stopSpeaking();
    m_settings = settings;
    m_engine.Marks = m_settings.colours == ColourScheme::Program ? MarkColour::Blue : MarkColour::SchemeText;
    for (int type = 0; type < GameTypeCount; ++type) {
        if (QWidget *box = textBox(GameType(type)))
            ApplyReadingAids(box, m_settings);
    }
    if (m_settings.readAloud && m_services.speaker) {
        // Speech is loaded now, between games, rather than at the first
        // question, where the pupil would wait for it.
        m_services.speaker();
        m_questionTextReadAloud = PlayerSettingsStore(m_services.hives).questionTextReadAloud();
    }
}

void TVESKForm::sayInstruction()
{
    if (!m_settings.readAloud || !m_services.speaker || !m_engine.GameRunning)
        return;
    QStringList choices;
    for (const QString &choice : m_engine.data().Choices)
        choices << choice;
    const QString instruction = InstructionLabels[size_t(activeGameType())]->text();
    m_services.speaker().say(ReadAloudText(instruction, m_spokenText, m_spokenMarks, choices, m_questionTextReadAloud));
}

void TVESKForm::stopSpeaking()
{
    // Reading aloud on means the speaker is loaded already.
    if (m_settings.readAloud && m_services.speaker)
        m_services.speaker().stop();
}

QTextEdit *TVESKForm::richTextBox(GameType type) const
{
    switch (type) {
    case GameType::FiveWords:
        return FillInRichEdit;
    case GameType::Synonyms:
        return SynonymRichEdit;
    case GameType::EmotiveWord:
        return EmotiveRichEdit;
    case GameType::PhraseStyle:
        return StyleRichEdit;
    default:
        return nullptr;
    }
}

void TVESKForm::setQuestionText(GameType type, const QString &text)
{
    m_spokenText = text;
    m_spokenMarks.clear();
    buildTextBox(type); // already there when the question's tab has been shown
    if (type == GameType::OneWord) {
        LastWordMemo->setPlainText(text);
        return;
    }
    if (QTextEdit *box = richTextBox(type)) {
        box->setPlainText(text);
        applyMarks(type, ClearStyleMarks(text));
    }
}

void TVESKForm::applyMarks(GameType type, const TextMarks &marks)
{
    m_spokenMarks += marks;
    QTextEdit *box = richTextBox(type);
    if (!box)
        return;
    // One edit block, so the text is laid out once for all the marks.
    QTextCursor cursor(box->document());
    cursor.beginEditBlock();
    for (const TextMark &mark : marks) {
        cursor.setPosition(mark.start);
        cursor.setPosition(mark.start + mark.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(markFormat(mark.style, m_settings.colours));
    }
    cursor.endEditBlock();
}

void TVESKForm::setChoiceCaption(int box, const QString &text)
{
    ans[size_t(box)]->setText(text);
    ans[size_t(box)]->setAccessibleName(SpokenChoice(box, text));
}

void TVESKForm::showPicture(const QImage &picture)
{
    ImageY31->setPixmap(QPixmap::fromImage(picture));
    ImageY31->show();
}

void TVESKForm::hidePicture()
{
    ImageY31->hide();
}

void TVESKForm::showCounters(const QString &step, const QString &right, const QString &wrong)
{
    setCounter(SCL, StepCaption, step);
    setCounter(RCL, RightCaption, right);
    setCounter(WCL, WrongCaption, wrong);
    VeskStatusBar[2]->setText(QStringLiteral("Step: ") + SCL->text());
    VeskStatusBar[3]->setText(QStringLiteral("Right: ") + RCL->text());
    VeskStatusBar[4]->setText(QStringLiteral("Wrong: ") + WCL->text());
}

void TVESKForm::setCounter(QLabel *counter, const QString &caption, const QString &value)
{
    counter->setText(value);
    counter->setAccessibleName(value.isEmpty() ? caption : caption + QStringLiteral(": ") + value);
}

void TVESKForm::questionShown()
{
    QStringList captions;
    for (int box = 1; box <= 9; ++box)
        captions << (ans[size_t(box)]->isVisibleTo(this) ? ans[size_t(box)]->text() : QString());
    const QString instruction = InstructionLabels[size_t(activeGameType())]->text();
    GameNews->tell(m_spokenJudgement + SpokenQuestion(instruction, m_spokenText, m_spokenMarks, captions));
    m_spokenJudgement.clear();
    if (std::exchange(m_instructionToSay, false))
        sayInstruction();
}

void TVESKForm::answerJudged(bool right)
{
    m_spokenJudgement = SpokenAnswer(right, SCL->text(), RCL->text(), WCL->text()) + u' ';
}

void TVESKForm::startClock()
{
    GameTimer->start();
}

void TVESKForm::stopClock()
{
    GameTimer->stop();
}

void TVESKForm::showGameFileName(const QString &fileName)
{
    VeskStatusBar[1]->setText(fileName);
}

void TVESKForm::showMessage(const QString &text)
{
    m_services.dialogs->showMessage(text);
}
