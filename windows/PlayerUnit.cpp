// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "PlayerUnit.h"

#include "ClickFlash.h"
#include "Dialogs.h"
#include "Fields.h"
#include "FormStyle.h"
#include "Hive.h"
#include "KeyZone.h"
#include "MovieTable.h"
#include "RegistryUnit.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {

bool isKey(const QEvent *event, std::initializer_list<int> keys)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool isEnter(const QEvent *event)
{
    return isKey(event, {Qt::Key_Return, Qt::Key_Enter});
}

// Raises a first letter a..z; any other first character stays as it is.
QString withRaisedFirstLetter(QString name)
{
    if (!name.isEmpty() && name.front() >= u'a' && name.front() <= u'z')
        name.front() = QChar(name.front().unicode() - u'a' + u'A');
    return name;
}

} // namespace

PlayerZone HitPlayerZone(QPoint p)
{
    const int x = p.x();
    const int y = p.y();
    if (8 < x && x < 190 && 44 < y && y < 71)
        return PlayerZone::NewPlayer;
    if (8 < x && x < 230 && 125 < y && y <= 158)
        return PlayerZone::ExistingPlayer;
    if (576 < x && x < 676 && 544 < y && y < 570)
        return PlayerZone::Continue;
    return PlayerZone::None;
}

QString PlayerNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("A player name cannot be empty.\nPlease type another name.");
    if (name.contains(u'\\'))
        return QStringLiteral("A player name cannot contain the character \"\\\".\nPlease type another name.");
    if (name.size() > MaxKeyNameLength)
        return QStringLiteral("A player name can be at most %1 characters long.\nPlease type a shorter name.")
            .arg(MaxKeyNameLength);
    return QString();
}

TPlayerForm::TPlayerForm(const AppServices &services, QWidget *parent) : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("PlayerForm"));
    buildLayout();
}

TPlayerForm::~TPlayerForm() = default;

void TPlayerForm::buildLayout()
{
    setWindowTitle(QStringLiteral("Select Rezoriraru"));
    MakeFixedDialogWindow(this, 711, 592, false);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint); // drawn entirely by the intro movie
    setFont(TimesFont(16));

    IntroClickFlash = new TClickFlash(this);
    IntroClickFlash->setObjectName(QStringLiteral("IntroClickFlash"));
    IntroClickFlash->setGeometry(0, 0, 711, 592);
    IntroClickFlash->setFocusPolicy(Qt::NoFocus);
    IntroClickFlash->setCaption(QStringLiteral("Select Rezoriraru"));
    connect(IntroClickFlash, &TClickFlash::MouseDown, this, &TPlayerForm::IntroClickFlashMouseDown);

    // Created after the movie, so it lies above it.
    PlayerListBox = new QListWidget(this);
    PlayerListBox->setObjectName(QStringLiteral("PlayerListBox"));
    PlayerListBox->setGeometry(16, 152, 193, 135);
    PlayerListBox->setAccessibleName(QStringLiteral("Existing players"));
    SetRowHeight(PlayerListBox, ListRowHeight);
    PlayerListBox->hide();
    styleControl(PlayerListBox);
    PlayerListBox->viewport()->installEventFilter(this);

    // Below the list, on the intro movie's plain background.
    SettingsButton = new QPushButton(QStringLiteral("Se&ttings"), this);
    SettingsButton->setObjectName(QStringLiteral("SettingsButton"));
    SettingsButton->setGeometry(16, 291, 100, 24);
    SettingsButton->setToolTip(
        QStringLiteral("Size, colours, reading font and reading aloud of the chosen player (Alt+T)"));
    connect(SettingsButton, &QPushButton::clicked, this, &TPlayerForm::SettingsButtonClick);
    buildKeyZones();
}

void TPlayerForm::buildKeyZones()
{
    // Over the zones HitPlayerZone finds, so the ring goes round each label.
    NewPlayerZone = new KeyZone(QStringLiteral("New player"), QRect(9, 45, 181, 26), this);
    ExistingPlayerZone = new KeyZone(QStringLiteral("Existing player"), QRect(9, 126, 221, 33), this);
    ContinueZone = new KeyZone(QStringLiteral("Continue"), QRect(577, 545, 99, 25), this);
    // Queued, as the movie's presses are. Of the list and the name's edit
    // only one is shown at a time, and Tab comes to it after the zones that
    // show them.
    connect(NewPlayerZone, &KeyZone::clicked, this, &TPlayerForm::showNewPlayerEdit, Qt::QueuedConnection);
    connect(ExistingPlayerZone, &KeyZone::clicked, this, &TPlayerForm::choosePlayerByKeyboard, Qt::QueuedConnection);
    connect(ContinueZone, &KeyZone::clicked, this, &TPlayerForm::Continue, Qt::QueuedConnection);
    setTabOrder(NewPlayerZone, ExistingPlayerZone);
    setTabOrder(ExistingPlayerZone, PlayerListBox);
    setTabOrder(PlayerListBox, ContinueZone);
    // Settings are a side way: Continue comes first.
    setTabOrder(ContinueZone, SettingsButton);
}

void TPlayerForm::styleControl(QWidget *control)
{
    control->setFont(TimesFont(16, true));
    SetTextColour(control, VeskColours::Navy);
    control->installEventFilter(this);
}

// The name edit is made when the New player zone is first pressed: a line
// edit lays out its text in the application's default face while it is
// made, and loading that face, which nothing else shows, delayed the
// window's first showing.
void TPlayerForm::buildNewPlayerEdit()
{
    NewPlayerEdit = new QLineEdit(this);
    NewPlayerEdit->setObjectName(QStringLiteral("NewPlayerEdit"));
    NewPlayerEdit->setGeometry(16, 68, 153, 27);
    NewPlayerEdit->setAccessibleName(QStringLiteral("New player name"));
    styleControl(NewPlayerEdit);
    SetBackground(NewPlayerEdit, VeskColours::PlayerControls);
    setTabOrder(PlayerListBox, NewPlayerEdit);
    setTabOrder(NewPlayerEdit, ContinueZone);
}

void TPlayerForm::ShowModal()
{
    FormShow();
    setWindowModality(Qt::ApplicationModal);
    show();
    NewPlayerZone->setFocus(Qt::TabFocusReason);
}

void TPlayerForm::FormShow()
{
    SetBackground(this, VeskColours::Window);
    IntroClickFlash->setMovie(ProgramFolder + QLatin1String(IntroMovie), m_services.movies);
    SetBackground(PlayerListBox, VeskColours::PlayerControls);
    QStringList players;
    TRegOptions(m_services.hives).GetPlayers(players);
    PlayerListBox->addItems(players);
    preselectPlayer();
}

void TPlayerForm::preselectPlayer()
{
    if (PreselectedPlayer.isEmpty())
        return;
    const QList<QListWidgetItem *> found = PlayerListBox->findItems(PreselectedPlayer, Qt::MatchFixedString);
    if (found.isEmpty())
        return;
    showPlayerList();
    PlayerListBox->setCurrentItem(found.first());
}

void TPlayerForm::SettingsButtonClick()
{
    QListWidgetItem *selected = PlayerListBox->currentItem();
    if (PlayerListBox->isHidden() || !selected || !selected->isSelected()) {
        m_services.dialogs->showInformation(
            QStringLiteral("To change a Player's settings first click on the name\nin the list of existing players."));
        return;
    }
    Q_EMIT ShowSettings(TrimBlanksAndControls(selected->text()));
}

void TPlayerForm::IntroClickFlashMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPoint position)
{
    switch (HitPlayerZone(position)) {
    case PlayerZone::NewPlayer:
        showNewPlayerEdit();
        break;
    case PlayerZone::ExistingPlayer:
        showPlayerList();
        break;
    case PlayerZone::Continue:
        Continue();
        break;
    case PlayerZone::None:
        break;
    }
}

void TPlayerForm::showNewPlayerEdit()
{
    if (!NewPlayerEdit)
        buildNewPlayerEdit();
    NewPlayerEdit->show();
    PlayerListBox->hide();
    NewPlayerEdit->setFocus();
}

void TPlayerForm::showPlayerList()
{
    if (NewPlayerEdit)
        NewPlayerEdit->hide();
    PlayerListBox->show();
    PlayerListBox->setFocus();
}

void TPlayerForm::choosePlayerByKeyboard()
{
    showPlayerList();
    // A player is chosen at once, so Enter can follow; the arrows choose
    // another.
    const QListWidgetItem *current = PlayerListBox->currentItem();
    if (PlayerListBox->count() > 0 && !(current && current->isSelected()))
        PlayerListBox->setCurrentRow(qMax(0, PlayerListBox->currentRow()));
}

bool TPlayerForm::eventFilter(QObject *watched, QEvent *event)
{
    // The commands run once the key or mouse event has been delivered, as
    // the movie buttons' do, so that a store error reaches the error handler
    // from the event loop.
    if (watched == NewPlayerEdit && isEnter(event)) {
        if (!NewPlayerEdit->text().isEmpty())
            QMetaObject::invokeMethod(this, &TPlayerForm::Continue, Qt::QueuedConnection);
        return true;
    }
    if (watched == PlayerListBox && isEnter(event)) {
        QMetaObject::invokeMethod(this, &TPlayerForm::Continue, Qt::QueuedConnection);
        return true;
    }
    if (watched == PlayerListBox && isKey(event, {Qt::Key_Delete})) {
        QMetaObject::invokeMethod(this, &TPlayerForm::PlayerListBoxRightClick, Qt::QueuedConnection);
        return true;
    }
    // A right press deletes the selected player; it must not select the
    // item under the mouse first.
    if (watched == PlayerListBox->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        QMetaObject::invokeMethod(this, &TPlayerForm::PlayerListBoxRightClick, Qt::QueuedConnection);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TPlayerForm::PlayerListBoxRightClick()
{
    QListWidgetItem *selected = PlayerListBox->currentItem();
    if (!selected || !selected->isSelected()) {
        m_services.dialogs->showInformation(
            QStringLiteral("To Delete a Player first click on the name\nand then right click on the selection."));
        return;
    }
    const QString name = TrimBlanksAndControls(selected->text());
    if (!m_services.dialogs->confirm("Do you realy want to delete " + name + "\n and lose all the records?"))
        return;
    if (!TRegOptions(m_services.hives).DeletePlayer(name))
        return;
    m_services.dialogs->showInformation("VESK Dedoza " + name + "\n has been deleted.");
    delete PlayerListBox->takeItem(PlayerListBox->row(selected));
}

void TPlayerForm::Continue()
{
    // Without the edit nothing has been typed.
    if (NewPlayerEdit)
        NewPlayerEdit->setText(TrimBlanksAndControls(NewPlayerEdit->text()));
    const bool typed = NewPlayerEdit && !NewPlayerEdit->text().isEmpty();
    const QListWidgetItem *selected = PlayerListBox->currentItem();
    if (!typed && !(selected && selected->isSelected())) {
        m_services.dialogs->showInformation(QStringLiteral("Please select a Player\nor Create a New One"));
        return;
    }
    // A listed name may come from elsewhere (vezezude-reg, an older hive),
    // so it is checked as a typed one is, before a game whose result could
    // not be stored.
    const QString problem = PlayerNameProblem(typed ? NewPlayerEdit->text() : selected->text());
    if (!problem.isEmpty()) {
        m_services.dialogs->showInformation(problem);
        return;
    }
    if (typed) {
        NewPlayerEdit->setText(withRaisedFirstLetter(NewPlayerEdit->text()));
        TRegOptions(m_services.hives).AddPlayer(NewPlayerEdit->text());
        PlayerName = NewPlayerEdit->text();
    } else {
        PlayerName = selected->text();
    }
    close();
}

void TPlayerForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    Q_EMIT Closed();
}
