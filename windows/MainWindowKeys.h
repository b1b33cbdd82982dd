// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QKeySequence>

class TVESKForm;

// The main window's keys. Each works while the main window is the active
// one, so no other window (the player window, where names are typed) loses
// a key to it, and a held key acts once.
namespace MainWindowKeys {

const QKeySequence StartGame(Qt::Key_F5);
const QKeySequence ViewScores(Qt::CTRL | Qt::Key_R);
const QKeySequence Help(Qt::Key_F1);
const QKeySequence About(Qt::SHIFT | Qt::Key_F1);
const QKeySequence Exit(Qt::CTRL | Qt::Key_Q);
const QKeySequence GameList(Qt::CTRL | Qt::Key_L);
// With reading aloud on, says the question's instruction again.
const QKeySequence SayInstruction(Qt::Key_F3);
// Ctrl+1 .. Ctrl+6 choose the game type tabs in their order; Ctrl+Tab and
// Ctrl+Shift+Tab the next and the previous one.
QKeySequence GameType(int tab);

// Adds the keys to form and names them in the tooltips of what they press:
// 1..9 answer with the box of that number, the keys above press the command
// buttons, choose a tab, put the focus on the game list or say the
// instruction again.
void Add(TVESKForm &form);

} // namespace MainWindowKeys
