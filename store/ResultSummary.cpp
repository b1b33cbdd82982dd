// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ResultSummary.h"

namespace {

// The word that starts the game file names of each type, in the order of
// GameType; a result's type is told by its first two characters.
constexpr const char *TypePrefixes[GameTypeCount] = {"pic", "one", "five", "syn", "emo", "style"};
// Only this many characters of each prefix are compared, so "pix.vesk" counts as pictures and "fi"
// alone starts a five-type name.
constexpr qsizetype TellingCharacters = 2;

void addTo(ResultCounts &counts, qint64 questions, qint64 right, qint64 wrong)
{
    counts.questions += questions;
    counts.right += right;
    counts.wrong += wrong;
}

} // namespace

std::optional<GameType> ResultGameType(const QString &gameName)
{
    for (int type = 0; type < GameTypeCount; ++type) {
        // QLatin1String with a length of two takes the prefix's first two characters; the first
        // type that matches wins, and a name shorter than two characters never matches.
        if (gameName.startsWith(QLatin1String(TypePrefixes[type], TellingCharacters), Qt::CaseSensitive))
            return GameType(type);
    }
    return std::nullopt;
}

QString GameFileNamePrefix(GameType type)
{
    // The whole word is returned here, not the two telling characters.
    return QString::fromLatin1(TypePrefixes[int(type)]);
}

QString WinPercentage(const ResultCounts &counts)
{
    if (counts.questions < 1)
        return QStringLiteral("0%");
    // Integer division drops the remainder: 7 right of 9 gives 700 / 9 = 77, so "77%".
    return QString::number(counts.right * 100 / counts.questions) + u'%';
}

void ResultSummary::Add(const QString &gameName, int lines, int right, int wrong)
{
    addTo(m_overall, lines, right, wrong);
    // The overall sums always grow; a type's sums grow only when the name tells that type.
    if (const std::optional<GameType> type = ResultGameType(gameName))
        addTo(m_types[size_t(*type)], lines, right, wrong);
}

ResultCounts ResultSummary::Totals() const
{
    ResultCounts totals;
    // Built from the six type sums, not from m_overall, so unmatched names are left out.
    for (const ResultCounts &counts : m_types)
        addTo(totals, counts.questions, counts.right, counts.wrong);
    return totals;
}

QString ResultSummary::SuccessRateText() const
{
    if (m_overall.questions < 1)
        return QString();
    // 7 right of 9 gives 700 / 9 = 77 and 70 / 9 = 7; each figure is divided on its own.
    return QStringLiteral("Average Success Rate is: %1% or %2 out of 10")
        .arg(m_overall.right * 100 / m_overall.questions)
        .arg(m_overall.right * 10 / m_overall.questions);
}
