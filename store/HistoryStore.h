// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Attempt.h"
#include "Progress.h"

// The history of every game played: the attempts of each player, kept in
// the user's hive file in tables of their own beside the key tree.
class HistoryStore
{
public:
    explicit HistoryStore(const QString &userHive);

    // The player's progress: every attempt without its answers, oldest
    // first, and how each question the player answered went. A player
    // without attempts, or a hive without a history, has empty progress.
    ProgressData progress(const QString &player) const;

private:
    QString m_userHive;
};
