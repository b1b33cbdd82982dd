// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QAbstractItemView;
class QLabel;
class QWidget;

// Small helpers shared by the fixed-layout windows: every window places its
// parts at pixel positions and sets fonts by pixel height.

// A font of the given family and pixel height; "Times New Roman" and "Arial"
// resolve to their metric twins where the originals are not installed.
QFont PixelFont(const QString &family, int pixelSize, bool bold = false);
QFont TimesFont(int pixelSize, bool bold = false);

// Fills the widget's background with colour.
void SetBackground(QWidget *widget, const QColor &colour);
// Sets the colour of the widget's text.
void SetTextColour(QWidget *widget, const QColor &colour);

// A window of a fixed client size, without the system menu and its buttons,
// centred on the screen.
void MakeFixedDialogWindow(QWidget *window, int width, int height, bool stayOnTop);

// The rows of the game and player lists, in pixels.
constexpr int ListRowHeight = 19;
// Makes every row of the view height pixels high.
void SetRowHeight(QAbstractItemView *view, int height);

// A label with text at x, y, sized to its text.
QLabel *PlaceLabel(QWidget *parent, const QString &text, int x, int y);

// The colours of the program's windows (red, green, blue).
namespace VeskColours {
inline const QColor Window(204, 186, 178);
inline const QColor List(234, 251, 255);
inline const QColor AnswersPanel(219, 199, 191);
inline const QColor TextBox(239, 255, 239);
inline const QColor PicturePanel(208, 168, 203);
inline const QColor PlayerControls(156, 137, 131);
inline const QColor Navy(0, 0, 128);
} // namespace VeskColours
