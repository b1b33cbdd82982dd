// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassResults.h"

// The name of a question's game file comes from a pupil's machine: raises
// VeskError when it is not a plain file name (one with a "/" could point
// anywhere).
void RequirePlainGameFileName(const QString &gameFile);

// The game file a question was asked from, for the teacher to edit: the
// game type's folder below programFolder (the installed games) when it is
// there, else the same folder below the teacher's own games folder. Raises
// VeskError naming the game and every folder looked in when neither holds
// it.
QString QuestionGameFilePath(const QString &programFolder, const HardQuestion &question);
