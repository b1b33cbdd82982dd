// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassResults.h"

// The name of a question's game file comes from a pupil's machine: raises
// VeskError when it is not a plain file name (one with a "/" could point
// anywhere).
void RequirePlainGameFileName(const QString &gameFile);

// The game file a question was asked from, for the teacher to edit: the one
// the game list of its type shows under its name, from the first of roots
// (GameRoots: the program folder, the school's, the teacher's own) that
// holds it. Raises VeskError naming the game and every folder looked in when
// none holds it.
QString QuestionGameFilePath(const QStringList &roots, const HardQuestion &question);
