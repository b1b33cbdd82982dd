// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "PlayerSettings.h"

#include <QString>

class QPalette;
class QWidget;

// The style sheet that draws every window of the program in scheme: ""
// for the program's own colours, which the windows set themselves.
// HighContrast is white on black with yellow for what is chosen and a
// thick yellow ring round the control that has the keyboard focus; Desktop
// takes its colours from desktop, the palette of the user's desktop.
QString ColourSchemeStyleSheet(ColourScheme scheme, const QPalette &desktop);

// Draws every window of the program, now and later, in scheme.
void ApplyColourScheme(ColourScheme scheme);
// The scheme the windows are drawn in now.
ColourScheme ColourSchemeInForce();

// The reading font and spacing of settings for a text box that shows a
// question's text, or the box's own font and spacing again when settings
// asks for none. The box keeps the font it had when first given aids.
void ApplyReadingAids(QWidget *textBox, const PlayerSettings &settings);

// How much taller a line is with wide spacing, in per cent of the font's.
constexpr int WideLineHeightPercent = 150;
// How much wider the letters stand with wide spacing, in per cent.
constexpr int WideLetterSpacingPercent = 112;
// What a space between two words grows by with wide spacing, in per cent
// of the font's pixel size.
constexpr int WideWordSpacingPercent = 35;
