// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "GameType.h"

#include <QString>
#include <array>
#include <optional>

// Questions, right and wrong answers summed over results. The sums are 64-bit
// so that many results with large stored counts neither wrap nor overflow the
// percentage arithmetic.
struct ResultCounts
{
    qint64 questions = 0;
    qint64 right = 0;
    qint64 wrong = 0;
};

// The game type a stored result belongs to, told by the first two characters
// of its game file name with exact case: "pi", "on", "fi", "sy", "em", "st".
// Nothing for any other name ("Pictures 1.vesk" included).
std::optional<GameType> ResultGameType(const QString &gameName);
// The word a game file name of the type begins with, as the shipped games
// are named ("pic", "one", "five", "syn", "emo", "style"): a file so named
// counts for its type in the results window.
QString GameFileNamePrefix(GameType type);

// The right answers in whole per cent of the questions, the remainder
// discarded, with a "%" sign: 2 right of 3 gives "66%". "0%" when there were
// no questions.
QString WinPercentage(const ResultCounts &counts);

// The sums of one player's results, per game type and overall. A result whose
// name tells no game type counts only overall, so the sum of the six types
// can be less than the overall sum.
class ResultSummary
{
public:
    void Add(const QString &gameName, int lines, int right, int wrong);

    const ResultCounts &TypeCounts(GameType type) const { return m_types[size_t(type)]; }
    // The sums of the six game types together.
    ResultCounts Totals() const;
    // "Average Success Rate is: 77% or 7 out of 10" from the overall sums,
    // both figures with the remainder discarded; empty when there were no
    // questions.
    QString SuccessRateText() const;

private:
    std::array<ResultCounts, GameTypeCount> m_types{};
    ResultCounts m_overall;
};
