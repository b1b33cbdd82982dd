// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

// Tells screen readers what the program's own widgets are where Qt cannot
// tell by itself: the pupils' windows are windows (a plain top-level widget
// is otherwise a nameless pane) and the game news is a notification. The
// application installs it before the first window is made.
void InstallAccessibleRoles();
