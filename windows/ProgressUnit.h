// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "AppServices.h"
#include "Progress.h"

#include <QWidget>

class ProgressView;
class QPushButton;

// The pupil's progress window: every game the player played, read from the
// user's hive, shown by a ProgressView; Export History saves the whole
// history as a CSV file. A window of its own, shown without blocking the
// others; it reads the history each time it is shown for a player.
class TProgressForm : public QWidget
{
    Q_OBJECT

public:
    explicit TProgressForm(const AppServices &services, QWidget *parent = nullptr);

    // Reads the player's history and shows it, bringing the window to the
    // front when it is already open.
    void ShowFor(const QString &player);
    // Shows the given progress of player, read nowhere.
    void ShowProgress(const QString &player, const ProgressData &data);

    // Asks for a file name and saves the whole history shown there.
    void ExportHistory();

    ProgressView *View = nullptr;
    QPushButton *ExportButton = nullptr;

private:
    void buildLayout();

    AppServices m_services;
};
