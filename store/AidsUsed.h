// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "PlayerSettings.h"

#include <QString>
#include <QStringList>
#include <optional>

// Which aids a game was played with, kept with the attempt so that a teacher
// reads a result in its context.
//
// The stored form is a line of words separated by single spaces, in a fixed
// order, one word per aid that was on; "" when every aid was off:
//   size-150 | size-200     the size, when not 100 %
//   high-contrast | desktop-colours
//   font:NAME               the reading font, its spaces, "%" and control
//                           characters written as %XX (UTF-8 bytes)
//   wide-spacing
//   read-aloud
// Histories and the school's server keep these words, so they never change
// meaning; a later program may add words, which this one shows as they are.
// An attempt kept without its aids (by an older program) has none at all:
// std::nullopt, "not recorded", which is not the same as "none".

// The longest stored form taken: the words above with a font name of
// MaxFontNameLength characters fit well within it.
constexpr int MaxAidsLength = 400;

// The stored form of the settings in force.
QString AidsWords(const PlayerSettings &settings);

// What a teacher reads: "150 %, high contrast, Andika, wide spacing, read
// aloud"; "none" for "", "not recorded" for nothing stored. A word this
// program does not know is shown as it is; a stored form longer than
// MaxAidsLength is read up to its last whole word within it, followed by
// "…".
QString AidsText(const std::optional<QString> &stored);

// The aids of several games in one stored form: each word once, in the order
// AidsWords writes them, words this program does not know last.
QString MergedAids(const QStringList &storedForms);
