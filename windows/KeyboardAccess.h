// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QRect>

class QDialog;
class QPainter;
class QWidget;

// What keyboard users share across the windows: the focus ring of the
// widgets that draw themselves, and closing a window with Escape.

// A ring just inside rect: a dark line outside a light one, so one of the
// two stands out on any background, light, dark or a moving picture.
void PaintFocusRing(QPainter &painter, const QRect &rect);

// Escape closes window, as it does a dialog, whichever of its widgets has
// the focus.
void CloseOnEscape(QWidget *window);

// When dialog is done, the window it was opened from takes the keys again.
// Window managers mostly do it themselves; without one, no window would
// take the keys once the dialog has gone.
void KeysBackAfter(QDialog *dialog);
