// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Attempt.h"
#include "HistoryStore.h"

#include <QString>
#include <functional>

struct HivePaths;

// A finished game's result, as the main window has it at the end of a game.
struct FinishedGame
{
    QString player;
    QString gameFile; // as played; the store keys the result by its file name
    QString time; // the clock's text, "mm:ss", stored as it is
    int seconds = 0; // the time played, compared with the stored time
    int lines = 0; // answers given
    int right = 0;
    int wrong = 0;
};

// What became of a finished game's result.
enum class ResultRecorded {
    First, // there was no stored result: this one is stored now
    Replaced, // it replaced the stored result
    Kept, // the stored result stays and nothing was written
};

// Asks the pupil a yes-or-no question; true for yes.
using AskPupil = std::function<bool(const QString &question)>;

// Stores a finished game's result with its attempt where the rules want it:
// the first result of a game always, a better one (more right answers, or
// as many in strictly less time) without asking, a worse one only when the
// pupil agrees to replace the stored one. The result and the attempt are
// written together or not at all; the attempt of a result that is not
// written is the caller's to keep.
ResultRecorded RecordResult(const HivePaths &hives, const FinishedGame &game, const Attempt &attempt,
                            HistoryStore::Sending sending, const AskPupil &askToReplace);
