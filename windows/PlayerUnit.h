// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "AppServices.h"

#include <QPoint>
#include <QWidget>

class KeyZone;
class QLineEdit;
class QListWidget;
class QPushButton;
class TClickFlash;

// The labelled places of the intro movie that react to a press.
enum class PlayerZone { None, NewPlayer, ExistingPlayer, Continue };

// Which zone a press at window position p falls in. Both ends of each range
// count: New player X 9..189, Y 45..70; Existing player X 9..229, Y 126..158;
// Continue X 577..675, Y 545..569.
PlayerZone HitPlayerZone(QPoint p);

// Why a player name, typed or picked from the list, cannot be used, or an
// empty string when it can. Results are kept under a key named after the
// player, so the name must be a valid key name.
QString PlayerNameProblem(const QString &name);

// The player window: pick an existing player or type a new name, or delete a
// player with a right click on the list (or Delete). The keyboard reaches
// the movie's three zones through buttons laid over them; Tab goes New
// player, Existing player, the list or the name's edit (whichever is shown),
// Continue. Shown once, modally, at start-up; it
// closes itself only through Continue, and then holds the chosen PlayerName.
class TPlayerForm : public QWidget
{
    Q_OBJECT

public:
    explicit TPlayerForm(const AppServices &services, QWidget *parent = nullptr);
    ~TPlayerForm() override;

    QString ProgramFolder;
    QString PlayerName;
    // The player shown chosen in the list when the window opens, if listed.
    QString PreselectedPlayer;

    TClickFlash *IntroClickFlash = nullptr;
    QListWidget *PlayerListBox = nullptr;
    // Made when the New player zone is first pressed.
    QLineEdit *NewPlayerEdit = nullptr;
    KeyZone *NewPlayerZone = nullptr;
    KeyZone *ExistingPlayerZone = nullptr;
    KeyZone *ContinueZone = nullptr;
    QPushButton *SettingsButton = nullptr;

    // Fills the window from the store and shows it, blocking input to the
    // other windows. Store errors leave this function before it shows.
    void ShowModal();
    void Continue();

Q_SIGNALS:
    // The window has closed; PlayerName holds the choice (empty when the
    // window was closed without one).
    void Closed();
    // Settings: show the settings of player, the one chosen in the list.
    void ShowSettings(const QString &player);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void buildKeyZones();
    void buildNewPlayerEdit();
    // The font, colour and key handling that the list and the edit share.
    void styleControl(QWidget *control);
    void FormShow();
    void IntroClickFlashMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void PlayerListBoxRightClick();
    void SettingsButtonClick();
    void preselectPlayer();
    void showNewPlayerEdit();
    void showPlayerList();
    void choosePlayerByKeyboard();

    AppServices m_services;
};
