// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "VeskUnit.h"

#include "AnswerBox.h"
#include "ClickFlash.h"
#include "Dialogs.h"
#include "FormStyle.h"
#include "GameFolders.h"
#include "HistoryStore.h"
#include "PlayerUnit.h"
#include "RegistryUnit.h"
#include "ResultRules.h"
#include "SheetTabBar.h"
#include "VeskError.h"
#include "WordList.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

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

// Client area and the bands of the main window.
constexpr int ClientWidth = 833;
constexpr int ClientHeight = 611;
constexpr int ButtonPanelHeight = 125;
constexpr int DirectoryPanelWidth = 235;
constexpr int AnswersPanelHeight = 111;
constexpr int StatusBarHeight = 25;
constexpr int PagesHeight = ClientHeight - ButtonPanelHeight - AnswersPanelHeight - StatusBarHeight;
constexpr int TabBarHeight = 26;
constexpr int SheetHeight = PagesHeight - TabBarHeight;

// The text box of a tab sheet: below the instruction label, as wide as the
// sheet allows, and ending a small margin above the sheet's bottom so that
// its border and the whole scroll bar stay in sight.
constexpr int TextBoxLeft = 5;
constexpr int TextBoxTop = 125;
constexpr int TextBoxWidth = 581;
constexpr int TextBoxBottomMargin = 5;
constexpr int TextBoxHeight = SheetHeight - TextBoxTop - TextBoxBottomMargin;

struct CommandButton
{
    const char *name;
    const char *caption;
    int left;
};
constexpr CommandButton CommandButtons[] = {
    {"NewClickFlash", "Start Game", 5}, {"ScoresClickFlash", "View Scores", 110}, {"HelpClickFlash", "Show Help", 215},
    {"AboutClickFlash", "About", 320},  {"ExitClickFlash", "Exit Program", 728},
};

// The movie of every movie button that LoadMovies gives: window, button,
// file below the program folder. The player window loads its own intro movie.
struct MovieRow
{
    const char *window;
    const char *button;
    const char *file;
};
constexpr MovieRow MovieTable[] = {
    {"VESKForm", "NewClickFlash", "/flash/startgame.swf"},
    {"VESKForm", "ScoresClickFlash", "/flash/scores.swf"},
    {"VESKForm", "HelpClickFlash", "/flash/help.swf"},
    {"VESKForm", "AboutClickFlash", "/flash/about.swf"},
    {"VESKForm", "ExitClickFlash", "/flash/exit.swf"},
    {"AboutForm", "WebsiteClickFlash", "/flash/visit.swf"},
    {"AboutForm", "CloseClickFlash", "/flash/close.swf"},
    {"AboutForm", "LogoClickFlash", "/flash/logo_vesk.swf"},
    {"ResultsForm", "ResultsClickFlash", "/flash/exportscores.swf"},
    {"ResultsForm", "TotalsClickFlash", "/flash/totals.swf"},
    {"ResultsForm", "CloseClickFlash", "/flash/close.swf"},
    {"ResultsForm", "ProgressClickFlash", "/flash/progress.swf"},
};

// Where each tab sheet puts its instruction label.
struct InstructionPlace
{
    const char *name;
    int left;
    int width;
    int height;
};
constexpr InstructionPlace InstructionPlaces[GameTypeCount] = {
    {"InfoLabel31", 75, 426, 66},  {"LastWordLabel", 75, 426, 66}, {"FillInLabel", 75, 426, 91},
    {"SynonymLabel", 75, 426, 66}, {"EmotiveLabel", 15, 546, 91},  {"StyleLabel", 75, 426, 91},
};

constexpr int AnswerBoxWidth = 131;
constexpr int WideAnswerBoxWidth = 551;
constexpr int AnswerLefts[4] = {15, 155, 295, 435};
constexpr int AnswerTops[2] = {10, 45};

QTextCharFormat markFormat(MarkStyle style)
{
    QTextCharFormat format;
    format.setFontWeight(style == MarkStyle::Blank ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(style != MarkStyle::Plain);
    format.setForeground(style == MarkStyle::Plain ? QColor(Qt::black) : QColor(Qt::blue));
    return format;
}

void placeTextBox(QWidget *box, const char *name)
{
    box->setObjectName(QLatin1String(name));
    box->setGeometry(TextBoxLeft, TextBoxTop, TextBoxWidth, TextBoxHeight);
    box->setFont(TimesFont(17));
    SetBackground(box, VeskColours::TextBox);
}

QTextEdit *newRichTextBox(QWidget *sheet, const char *name)
{
    auto *box = new QTextEdit(sheet);
    placeTextBox(box, name);
    box->setReadOnly(true);
    box->setAcceptRichText(false);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

} // namespace

TVESKForm::TVESKForm(const AppServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_engine(*this, services.seedSource)
{
    setObjectName(QStringLiteral("VESKForm"));
    buildLayout();
    FormCreate();
}

TVESKForm::~TVESKForm() = default;

void TVESKForm::setPlayerWindow(TPlayerForm *player)
{
    PlayerForm = player;
    connect(PlayerForm, &TPlayerForm::Closed, this, &TVESKForm::TakeChosenPlayer);
}

// ---------------------------------------------------------------- layout

void TVESKForm::buildLayout()
{
    MakeFixedDialogWindow(this, ClientWidth, ClientHeight, false);
    setFont(TimesFont(16));
    buildButtonPanel();
    buildPages();
    buildAnswersPanel();
    buildStatusBar();

    GameTimer = new QTimer(this);
    GameTimer->setInterval(1000);
    connect(GameTimer, &QTimer::timeout, this, &TVESKForm::GameTimerTimer);
}

void TVESKForm::buildButtonPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ButtonPanel"));
    panel->setGeometry(0, 0, ClientWidth, ButtonPanelHeight);
    std::array<TClickFlash *, 5> buttons{};
    for (size_t i = 0; i < buttons.size(); ++i) {
        const CommandButton &place = CommandButtons[i];
        auto *button = new TClickFlash(panel);
        button->setObjectName(QLatin1String(place.name));
        button->setGeometry(place.left, 5, 100, 100);
        button->setCaption(QLatin1String(place.caption));
        QLabel *caption = PlaceLabel(panel, QLatin1String(place.caption), place.left, 105);
        caption->setFixedWidth(100);
        caption->setAlignment(Qt::AlignHCenter);
        buttons[i] = button;
    }
    NewClickFlash = buttons[0];
    ScoresClickFlash = buttons[1];
    HelpClickFlash = buttons[2];
    AboutClickFlash = buttons[3];
    ExitClickFlash = buttons[4];
    connect(NewClickFlash, &TClickFlash::MouseDown, this, &TVESKForm::NewClickFlashMouseDown);
    connect(ScoresClickFlash, &TClickFlash::MouseDown, this, &TVESKForm::ScoresClickFlashMouseDown);
    connect(HelpClickFlash, &TClickFlash::MouseDown, this, &TVESKForm::ShowHelp);
    connect(AboutClickFlash, &TClickFlash::MouseDown, this, &TVESKForm::AboutClickFlashMouseDown);
    connect(ExitClickFlash, &TClickFlash::MouseDown, this, &TVESKForm::ExitClickFlashMouseDown);
}

void TVESKForm::buildPages()
{
    const int pagesWidth = ClientWidth - DirectoryPanelWidth;

    auto *directoryPanel = new QWidget(this);
    directoryPanel->setObjectName(QStringLiteral("DirectoryPanel"));
    directoryPanel->setGeometry(pagesWidth, ButtonPanelHeight, DirectoryPanelWidth, PagesHeight);
    GameFileListBox = new QListWidget(directoryPanel);
    GameFileListBox->setObjectName(QStringLiteral("GameFileListBox"));
    GameFileListBox->setGeometry(0, 0, DirectoryPanelWidth, PagesHeight);
    GameFileListBox->setFocusPolicy(Qt::ClickFocus);
    GameFileListBox->setUniformItemSizes(true);
    SetRowHeight(GameFileListBox, ListRowHeight);

    VeskPageControl = new SheetTabBar(this);
    VeskPageControl->setObjectName(QStringLiteral("VeskPageControl"));
    VeskPageControl->setGeometry(0, ButtonPanelHeight, pagesWidth, TabBarHeight);
    VeskPageControl->setFont(TimesFont(17));
    VeskPageControl->setFocusPolicy(Qt::NoFocus);
    m_sheets = new QStackedWidget(this);
    m_sheets->setGeometry(0, ButtonPanelHeight + TabBarHeight, pagesWidth, SheetHeight);

    const char *sheetNames[GameTypeCount] = {"PicturesTabSheet", "LastTabSheet",    "FillInTabSheet",
                                             "SynonymTabSheet",  "EmotiveTabSheet", "StyleTabSheet"};
    for (int type = 0; type < GameTypeCount; ++type) {
        auto *sheet = new QWidget(m_sheets);
        sheet->setObjectName(QLatin1String(sheetNames[type]));
        m_sheets->addWidget(sheet);
        VeskPageControl->addTab(GameTypeCaption(GameType(type)));

        const InstructionPlace &place = InstructionPlaces[type];
        auto *label = new QLabel(sheet);
        label->setObjectName(QLatin1String(place.name));
        label->setGeometry(place.left, 25, place.width, place.height);
        label->setFont(TimesFont(19));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        InstructionLabels[size_t(type)] = label;
    }

    // Only the user's choice of a tab runs the tab change; start-up selects
    // its tab quietly.
    connect(VeskPageControl, &QTabBar::currentChanged, this, &TVESKForm::showSheet);
    connect(VeskPageControl, &QTabBar::currentChanged, this, &TVESKForm::VeskPageControlChange);

    QWidget *pictures = m_sheets->widget(int(GameType::Pictures));
    ShowPanel = new QWidget(pictures);
    ShowPanel->setObjectName(QStringLiteral("ShowPanel"));
    ShowPanel->setGeometry(176, 72, 225, 233);
    ImageY31 = new QLabel(ShowPanel);
    ImageY31->setObjectName(QStringLiteral("ImageY31"));
    ImageY31->setGeometry((225 - 200) / 2, (233 - 200) / 2, 200, 200);
    ImageY31->setAlignment(Qt::AlignCenter); // centred, never scaled; larger pictures are cut
    ImageY31->hide();
}

// The text boxes are built when their sheet is first shown: start-up shows
// only the Pictures sheet, which has none, and building the five of them
// (with the text layout machinery and the default font they load) took a
// good share of the time before the player window appeared.
void TVESKForm::buildTextBox(GameType type)
{
    QWidget *sheet = m_sheets->widget(int(type));
    switch (type) {
    case GameType::Pictures:
        break;
    case GameType::OneWord:
        if (!LastWordMemo) {
            LastWordMemo = new QPlainTextEdit(sheet);
            placeTextBox(LastWordMemo, "LastWordMemo");
            LastWordMemo->setReadOnly(true);
            LastWordMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        break;
    case GameType::FiveWords:
        if (!FillInRichEdit)
            FillInRichEdit = newRichTextBox(sheet, "FillInRichEdit");
        break;
    case GameType::Synonyms:
        if (!SynonymRichEdit)
            SynonymRichEdit = newRichTextBox(sheet, "SynonymRichEdit");
        break;
    case GameType::EmotiveWord:
        if (!EmotiveRichEdit)
            EmotiveRichEdit = newRichTextBox(sheet, "EmotiveRichEdit");
        break;
    case GameType::PhraseStyle:
        if (!StyleRichEdit)
            StyleRichEdit = newRichTextBox(sheet, "StyleRichEdit");
        break;
    }
}

void TVESKForm::showSheet(int index)
{
    // Built while the sheet is still hidden, so the box is shown with it.
    buildTextBox(GameType(index));
    m_sheets->setCurrentIndex(index);
}

void TVESKForm::buildAnswersPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("AnswersPanel"));
    panel->setGeometry(0, ClientHeight - StatusBarHeight - AnswersPanelHeight, ClientWidth, AnswersPanelHeight);
    for (int box = 1; box <= 9; ++box) {
        auto *answer = new AnswerBox(panel);
        answer->setObjectName(QStringLiteral("ans%1").arg(box));
        answer->setFont(TimesFont(17));
        if (box <= 8)
            answer->setGeometry(AnswerLefts[(box - 1) % 4], AnswerTops[(box - 1) / 4], AnswerBoxWidth, 23);
        else
            answer->setGeometry(15, 80, WideAnswerBoxWidth, 23);
        // Queued like the movie buttons' commands: the answer (and the end of
        // the game it may bring) runs once the click has been delivered, for
        // the step that was on screen when the box was pressed.
        answer->setStepSource([this] { return m_engine.currentStep(); });
        connect(
            answer, &AnswerBox::answered, this, [this, box](StepToken step) { AnswerClicked(box, step); },
            Qt::QueuedConnection);
        ans[size_t(box)] = answer;
    }
    ans[9]->hide();

    auto counter = [panel](const char *caption, const char *name, int x, int y, const QColor &colour) {
        QLabel *captionLabel = PlaceLabel(panel, QLatin1String(caption), x, y);
        captionLabel->setFont(TimesFont(16, true));
        captionLabel->adjustSize();
        auto *value = new QLabel(panel);
        value->setObjectName(QLatin1String(name));
        value->setGeometry(x + captionLabel->width(), y, 60, 20);
        value->setFont(TimesFont(16, true));
        SetTextColour(value, colour);
        return value;
    };
    SCL = counter("Step: ", "SCL", 596, 10, Qt::blue);
    RCL = counter("Right: ", "RCL", 596, 45, Qt::blue);
    WCL = counter("Wrong: ", "WCL", 706, 45, Qt::red);
    TCL = counter("Time: ", "TCL", 596, 75, Qt::black);
}

namespace {

// The widths of the status bar's panels; the last one takes what is left of
// the bar unless a panel is added right of it.
constexpr std::array<int, 7> StatusPanelWidths = {175, 200, 90, 70, 70, 80, 80};

QLabel *statusPanel(QWidget *bar, int x, int width)
{
    auto *panel = new QLabel(bar);
    panel->setGeometry(x, 1, width, StatusBarHeight - 2);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFont(TimesFont(14));
    return panel;
}

} // namespace

void TVESKForm::buildStatusBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("VeskStatusBar"));
    bar->setGeometry(0, ClientHeight - StatusBarHeight, ClientWidth, StatusBarHeight);
    int x = 0;
    for (size_t i = 0; i < StatusPanelWidths.size(); ++i) {
        const bool last = i + 1 == StatusPanelWidths.size();
        VeskStatusBar[i] = statusPanel(bar, x, last ? ClientWidth - x : StatusPanelWidths[i]);
        x += StatusPanelWidths[i];
    }
    VeskStatusBar.back()->setAlignment(Qt::AlignCenter);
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

    SetBackground(this, VeskColours::Window);
    SetBackground(findChild<QWidget *>(QStringLiteral("ButtonPanel")), VeskColours::Window);
    SetBackground(GameFileListBox, VeskColours::List);
    SetBackground(findChild<QWidget *>(QStringLiteral("AnswersPanel")), VeskColours::AnswersPanel);
    SetBackground(findChild<QWidget *>(QStringLiteral("VeskStatusBar")), VeskColours::TextBox);
    SetBackground(ShowPanel, VeskColours::PicturePanel);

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
    QLabel *last = VeskStatusBar.back();
    last->resize(StatusPanelWidths.back(), last->height());
    const int x = last->x() + last->width();
    OutboxPanel = statusPanel(last->parentWidget(), x, ClientWidth - x);
    OutboxPanel->setObjectName(QStringLiteral("OutboxPanel"));
    OutboxPanel->setAlignment(Qt::AlignCenter);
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
}

void TVESKForm::LoadMovies(QWidget *window)
{
    for (const MovieRow &row : MovieTable) {
        if (window->objectName() != QLatin1String(row.window))
            continue;
        if (auto *button = window->findChild<TClickFlash *>(QLatin1String(row.button)))
            button->setMovie(ProgramFolder() + QLatin1String(row.file), m_services.movies);
    }
}

QStringList StartUpMovies(const QString &programFolder)
{
    QStringList files;
    for (const MovieRow &row : MovieTable) {
        if (QLatin1String(row.window) == QLatin1String("VESKForm"))
            files.append(programFolder + QLatin1String(row.file));
    }
    files.append(programFolder + QLatin1String(IntroMovie));
    return files;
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
    // A missing folder simply lists nothing.
    for (const ListedGame &game : ListGames(m_gameRoots, type).shown) {
        auto *item = new QListWidgetItem(game.name, GameFileListBox);
        item->setData(Qt::UserRole, game.path(type));
    }
    GameFileListBox->setCurrentRow(-1);
}

void TVESKForm::ShowStartHint()
{
    for (QLabel *label : InstructionLabels)
        label->setText(StartHint);
}

void TVESKForm::ClearChoices()
{
    for (int box = 1; box <= 9; ++box)
        ans[size_t(box)]->setText(QString());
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
    for (QLabel *counter : {SCL, RCL, WCL, TCL})
        counter->clear();
    for (int panel = 2; panel <= 5; ++panel)
        VeskStatusBar[size_t(panel)]->clear();
}

void TVESKForm::ShowDefaultAnswerLayout()
{
    for (int box : {2, 3, 4, 6, 7, 8})
        ans[size_t(box)]->show();
    ans[9]->hide();
    for (int box : {1, 5})
        ans[size_t(box)]->resize(ans[2]->width(), ans[size_t(box)]->height());
}

void TVESKForm::ShowEightAnswers()
{
    for (int box = 1; box <= 8; ++box)
        ans[size_t(box)]->show();
}

void TVESKForm::ShowStyleAnswerLayout()
{
    for (int box : {2, 3, 4, 6, 7, 8})
        ans[size_t(box)]->hide();
    ans[5]->show();
    ans[9]->show();
    for (int box : {1, 5})
        ans[size_t(box)]->resize(ans[9]->width(), ans[size_t(box)]->height());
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
    TCL->setText(m_engine.GameTimerTimer());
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
    m_services.dialogs->showInformation(QStringLiteral("Congratulations!\nThe Game is Over\nPlay another game!"));
    if (m_tryingOut)
        return;
    // The attempt goes with the result when the result is written, and on
    // its own when the stored result stays.
    if (recordResult(attempt))
        Q_EMIT GameKept();
    else
        keepAttempt(attempt);
}

bool TVESKForm::recordResult(const Attempt &attempt)
{
    TRegOptions store(m_services.hives);
    const TGameData &game = m_engine.data();
    auto write = [&] {
        store.WriteResult(PlayerName, m_engine.GameFileName, TCL->text(), m_engine.AnswerCount, game.RightCount,
                          game.WrongCount, attempt, m_sending);
        return true;
    };
    QString storedTime, storedDate;
    int storedLines = 0, storedRight = 0, storedWrong = 0;
    if (!store.ReadResult(PlayerName, m_engine.GameFileName, storedTime, storedDate, storedLines, storedRight,
                          storedWrong)) {
        write();
        ShowStartHint();
        return true;
    }
    switch (DecideResult(game.RightCount, game.Seconds, storedRight, storedTime)) {
    case ResultAction::Write:
        return write();
    case ResultAction::AskToReplace:
        return m_services.dialogs->confirm(
                   QStringLiteral("You have played this game before\nand this result is worse than the previous one\n"
                                  "Currently you have: %1 right answers\nPreviously you had: %2 right answers\n"
                                  "Do you want to replace the old result with the new one?")
                       .arg(game.RightCount)
                       .arg(storedRight))
            && write();
    case ResultAction::Keep:
        break;
    }
    return false;
}

void TVESKForm::keepLeftAttempt(const Attempt &attempt)
{
    if (!m_tryingOut)
        keepAttempt(attempt);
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
    QTextEdit *box = richTextBox(type);
    if (!box)
        return;
    // One edit block, so the text is laid out once for all the marks.
    QTextCursor cursor(box->document());
    cursor.beginEditBlock();
    for (const TextMark &mark : marks) {
        cursor.setPosition(mark.start);
        cursor.setPosition(mark.start + mark.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(markFormat(mark.style));
    }
    cursor.endEditBlock();
}

void TVESKForm::setChoiceCaption(int box, const QString &text)
{
    ans[size_t(box)]->setText(text);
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
    SCL->setText(step);
    RCL->setText(right);
    WCL->setText(wrong);
    VeskStatusBar[2]->setText(QStringLiteral("Step: ") + SCL->text());
    VeskStatusBar[3]->setText(QStringLiteral("Right: ") + RCL->text());
    VeskStatusBar[4]->setText(QStringLiteral("Wrong: ") + WCL->text());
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
