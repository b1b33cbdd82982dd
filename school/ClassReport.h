// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassResults.h"

// The teachers' report of the results server: per pupil and game type the
// games, right and wrong answers, success rate and last game, and after the
// pupils of each class that class's sums per game type and over all types.

struct ReportLine
{
    enum class Kind { Pupil, ClassSum };
    Kind kind = Kind::Pupil;
    QString className;
    QString player; // empty for a sum
    QString account;
    // A pupil's row without a type has no games; a sum without one is over
    // all types.
    std::optional<GameType> type;
    qint64 games = 0;
    qint64 right = 0;
    qint64 wrong = 0;
    QDateTime lastPlayed; // UTC
    AidsSeen aids = {}; // which of the games were played with aids

    bool operator==(const ReportLine &other) const;
};

// The rows as the server ordered them (by class, pupils in no class last),
// with each class's sums after its pupils; pupils in no class get none.
QVector<ReportLine> ClassReportLines(const QVector<PupilTypeRow> &rows);
// Whether any row has a game.
bool HasGames(const QVector<PupilTypeRow> &rows);

// "Class", "Player", "Account", "Game Type", "Games", "Right", "Wrong",
// "Success", "Last Played", "Aids".
QStringList ClassReportHeadings();
// The cells of a line. A sum has an empty player and account, a pupil
// without games "no games" for the type; the success rate is right answers
// in whole per cent of the answers, as the results window counts; the last
// game as PlayedAtText writes it; the aids as the class window's overview
// says them (AidsCellText).
QStringList ClassReportCells(const ReportLine &line);
// The report as CSV: the headings, then one line per report line.
QString ClassReportCsv(const QVector<ReportLine> &lines);
// The report as a table for a terminal: columns lined up, a blank line
// between classes, a sum marked "(class sum)" in the player's column, and
// control characters of names shown as U+FFFD, so that a name cannot play
// tricks on the terminal.
QString ClassReportText(const QVector<ReportLine> &lines);
