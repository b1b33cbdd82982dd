// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// The main window's layout: where every panel, button, tab sheet, text box,
// answer box and status panel sits, and the answer boxes' three layouts.
#include "VeskUnit.h"

#include "AnswerBox.h"
#include "ClickFlash.h"
#include "FormStyle.h"
#include "ReadingAids.h"
#include "SheetTabBar.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

namespace {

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
constexpr int SettingsButtonLeft = 618;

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

void placeTextBox(QWidget *box, const char *name)
{
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(QStringLiteral("Question text"));
    box->setGeometry(TextBoxLeft, TextBoxTop, TextBoxWidth, TextBoxHeight);
    box->setFont(TimesFont(17));
    SetBackground(box, VeskColours::TextBox);
}

// Every text box, One Word's plain sentence too, is a QTextEdit: the layout
// of a plain text box puts its lines at the font's own distance, so the
// wider line spacing of the reading aids could not reach it.
QTextEdit *newTextBox(QWidget *sheet, const char *name, Qt::ScrollBarPolicy scrollBar)
{
    auto *box = new QTextEdit(sheet);
    placeTextBox(box, name);
    box->setReadOnly(true);
    box->setAcceptRichText(false);
    box->setVerticalScrollBarPolicy(scrollBar);
    return box;
}

} // namespace

void TVESKForm::buildLayout()
{
    MakeFixedDialogWindow(this, ClientWidth, ClientHeight, false);
    setFont(TimesFont(16));
    buildButtonPanel();
    buildPages();
    buildAnswersPanel();
    buildStatusBar();

    SetBackground(this, VeskColours::Window);
    SetBackground(findChild<QWidget *>(QStringLiteral("ButtonPanel")), VeskColours::Window);
    SetBackground(GameFileListBox, VeskColours::List);
    SetBackground(findChild<QWidget *>(QStringLiteral("AnswersPanel")), VeskColours::AnswersPanel);
    SetBackground(findChild<QWidget *>(QStringLiteral("VeskStatusBar")), VeskColours::TextBox);
    SetBackground(ShowPanel, VeskColours::PicturePanel);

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

    // A small button in the free stretch between About and Exit Program.
    SettingsButton = new QPushButton(QStringLiteral("Se&ttings"), panel);
    SettingsButton->setObjectName(QStringLiteral("SettingsButton"));
    SettingsButton->setGeometry(SettingsButtonLeft, 80, 100, 25);
    SettingsButton->setToolTip(QStringLiteral("Size, colours, reading font and reading aloud (Alt+T)"));
    connect(SettingsButton, &QPushButton::clicked, this, [this] { Q_EMIT ShowSettings(PlayerName); });
}

void TVESKForm::buildPages()
{
    const int pagesWidth = ClientWidth - DirectoryPanelWidth;

    auto *directoryPanel = new QWidget(this);
    directoryPanel->setObjectName(QStringLiteral("DirectoryPanel"));
    directoryPanel->setGeometry(pagesWidth, ButtonPanelHeight, DirectoryPanelWidth, PagesHeight);
    GameFileListBox = new QListWidget(directoryPanel);
    GameFileListBox->setObjectName(QStringLiteral("GameFileListBox"));
    GameFileListBox->setAccessibleName(QStringLiteral("Games"));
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
    if (textBox(type))
        return;
    QWidget *sheet = m_sheets->widget(int(type));
    switch (type) {
    case GameType::Pictures:
        break;
    case GameType::OneWord:
        if (!LastWordMemo)
            LastWordMemo = newTextBox(sheet, "LastWordMemo", Qt::ScrollBarAlwaysOff);
        break;
    case GameType::FiveWords:
        if (!FillInRichEdit)
            FillInRichEdit = newTextBox(sheet, "FillInRichEdit", Qt::ScrollBarAlwaysOn);
        break;
    case GameType::Synonyms:
        if (!SynonymRichEdit)
            SynonymRichEdit = newTextBox(sheet, "SynonymRichEdit", Qt::ScrollBarAlwaysOn);
        break;
    case GameType::EmotiveWord:
        if (!EmotiveRichEdit)
            EmotiveRichEdit = newTextBox(sheet, "EmotiveRichEdit", Qt::ScrollBarAlwaysOn);
        break;
    case GameType::PhraseStyle:
        if (!StyleRichEdit)
            StyleRichEdit = newTextBox(sheet, "StyleRichEdit", Qt::ScrollBarAlwaysOn);
        break;
    }
    QWidget *box = textBox(type);
    if (box && !m_settings.isPlain())
        ApplyReadingAids(box, m_settings);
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
        answer->setNumber(box);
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
// the bar.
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

// The outbox panel is as wide as its count needs, at the right end; the
// game file's panel gives it the room, so that the date keeps the width it
// has without a server and is never cut.
void TVESKForm::buildOutboxPanel()
{
    QWidget *bar = VeskStatusBar.front()->parentWidget();
    OutboxPanel = statusPanel(bar, 0, 0);
    OutboxPanel->setObjectName(QStringLiteral("OutboxPanel"));
    OutboxPanel->setAlignment(Qt::AlignCenter);
    const int width = OutboxPanel->fontMetrics().horizontalAdvance(QStringLiteral("Unsent: 9999"))
        + 2 * OutboxPanel->frameWidth() + OutboxPanel->fontMetrics().averageCharWidth();
    QLabel *fileName = VeskStatusBar[1];
    fileName->resize(fileName->width() - width, fileName->height());
    for (size_t i = 2; i < VeskStatusBar.size(); ++i)
        VeskStatusBar[i]->move(VeskStatusBar[i]->x() - width, VeskStatusBar[i]->y());
    OutboxPanel->setGeometry(ClientWidth - width, 1, width, StatusBarHeight - 2);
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
