// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QString>
#include <optional>

// What to do with a finished game's result when one is stored already.
enum class ResultAction {
    Write, // replace the stored result without asking
    AskToReplace, // the new result is worse: replace it only if the pupil agrees
    Keep, // keep the stored result and say nothing
};

// Reads a stored time text: minutes (any number of digits), ":" and two-digit
// seconds, as the clock shows it ("03:07", "100:05"). Nothing when the text
// is not in that form or too large to count.
std::optional<int> StoredTimeSeconds(const QString &storedTime);

// Compares a finished game (right answers, seconds played) with the stored
// result. More right answers win; as many right answers win only in strictly
// less time. A stored time that cannot be read counts as longer than any.
ResultAction DecideResult(int right, int seconds, int storedRight, const QString &storedTime);
