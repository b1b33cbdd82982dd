// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AssignedGameRows.h"

#include "ClassSheetRows.h"
#include "RegistryUnit.h"

namespace {

// The rate is held as a percentage and PercentText takes a fraction: 75 becomes 0.75. Without a
// rate the cell is an en dash.
QString rateText(const std::optional<double> &rate)
{
    return rate ? PercentText(*rate / 100) : QStringLiteral("–");
}

} // namespace

// Six texts, in the order of the games list's columns. assignedAt is turned into local time before
// its date is taken, so the day shown is the teacher's own.
QStringList AssignmentRowTexts(const GameAssignment &assignment, const QLocale &locale)
{
    return {assignment.name,
            GameTypeCaption(assignment.type),
            QString::number(assignment.version),
            assignment.until.isValid() ? ShortDateText(assignment.until, locale) : QStringLiteral("until withdrawn"),
            assignment.assignedBy,
            ShortDateText(assignment.assignedAt.toLocalTime().date(), locale)};
}

QStringList PlaysRowTexts(const AssignedGamePlays &plays)
{
    QString state;
    // 0 and 1 have their own wording; from 2 on the count is given, "played 2 times".
    if (plays.games == 0)
        state = QStringLiteral("not started");
    else if (plays.games == 1)
        state = QStringLiteral("played once");
    else
        state = QStringLiteral("played %1 times").arg(plays.games);
    return {PupilCaption(plays.pupil), state, rateText(plays.bestRate), rateText(plays.lastRate)};
}

QString PlayedSummary(const QVector<AssignedGamePlays> &pupils)
{
    // A pupil counts as having played with one game or more; every pupil in the vector is counted
    // in the total.
    const auto played =
        std::count_if(pupils.cbegin(), pupils.cend(), [](const AssignedGamePlays &plays) { return plays.games > 0; });
    return QStringLiteral("%1 of %2 pupils have played it.").arg(played).arg(pupils.size());
}

QString FacilityText(const FirstAttempts &firsts)
{
    // With 6 first attempts this gives "too few first attempts to tell (6; a figure needs at least
    // 10)"; the check also keeps a total of zero from being divided by.
    if (firsts.total < MinFirstAttemptsForFacility) {
        return QStringLiteral("too few first attempts to tell (%1; a figure needs at least %2)")
            .arg(firsts.total)
            .arg(MinFirstAttemptsForFacility);
    }
    // 6 right of 15 is 0.4, shown as "40% right (of 15 first attempts)".
    return QStringLiteral("%1 right (of %2 first attempts)")
        .arg(PercentText(double(firsts.right) / firsts.total))
        .arg(firsts.total);
}

QString FacilityExplanation()
{
    return QStringLiteral(
               "Facility is the share of first attempts that were right: each pupil's first answer to each of the "
               "game's questions counts once. Before: in any game played before the game was assigned; since: in "
               "any game played after, this one included. A question is the same wherever it stands if it has "
               "the same type, place on its line and right answer, so a question copied into a practice game "
               "counts with the game it came from. The game's questions are those the class has answered in it. "
               "No figure is given on fewer than %1 first attempts.")
        .arg(MinFirstAttemptsForFacility);
}
