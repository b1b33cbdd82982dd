// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Attempt.h"

#include <QLocale>
#include <QPointF>
#include <QStringList>
#include <QVector>
#include <optional>

// A pupil's progress, as the Progress window shows it: the same whether it
// was read from the user's hive or from the school's server.

// One game of the history without its answers.
struct AttemptSummary
{
    QString id;
    GameType type = GameType::Pictures;
    QString gameFile;
    int lines = 0;
    int right = 0;
    int wrong = 0;
    int steps = 0;
    QDateTime startedAt; // UTC
    QDateTime endedAt; // UTC
    bool finished = false;
    qint64 medianMillis = 0; // median time of an answer; 0 without answers
    std::optional<QString> aids = std::nullopt; // as in Attempt

    bool operator==(const AttemptSummary &other) const;
};

// How one question of a game file went for the pupil.
struct QuestionRecord
{
    GameType type = GameType::Pictures;
    QString gameFile;
    int line = 0;
    int point = 0;
    QString rightCaption;
    int wrong = 0; // times answered wrong
    int asked = 0; // times answered

    bool operator==(const QuestionRecord &other) const;
};

struct ProgressData
{
    QVector<AttemptSummary> attempts; // oldest first
    QVector<QuestionRecord> questions; // every question answered at least once
};

// Which games a view of the progress covers: one game type, or all of them.
using TypeFilter = std::optional<GameType>;

AttemptSummary SummaryOf(const Attempt &attempt);
// The median of the answers' times, the lower middle one of an even count.
qint64 MedianMillis(const QVector<AttemptAnswer> &answers);
// Right answers in percent of the answers given, or nothing without answers.
std::optional<double> SuccessRate(const AttemptSummary &attempt);

// A chart's points: x is the game's end in milliseconds since the epoch, as
// a date-time axis counts; y is the value of that game.
struct ProgressSeries
{
    QVector<QPointF> points;
    double best = 0;
    double average = 0;
};

// The success rate of every game of the filter that has answers.
ProgressSeries SuccessSeries(const QVector<AttemptSummary> &attempts, TypeFilter filter);
// The median seconds per answer of every game of the filter that has answers.
ProgressSeries PaceSeries(const QVector<AttemptSummary> &attempts, TypeFilter filter);
// The newest games of the filter first, at most count of them.
QVector<AttemptSummary> LastGames(const QVector<AttemptSummary> &attempts, TypeFilter filter, int count);
// The questions of the filter answered wrong at least once, the most often
// wrong first (then the most often asked, then by file, line and point), at
// most count of them.
QVector<QuestionRecord> HardestQuestions(const QVector<QuestionRecord> &questions, TypeFilter filter, int count);

// The line under a success chart: "Best 90% · Average 72%", in whole per
// cent with the remainder discarded, as the results window counts.
QString SuccessSummaryText(const ProgressSeries &success);
// The line under a pace chart: "Quickest 2.5 s · Average 3.2 s", in seconds
// to one decimal.
QString PaceSummaryText(const ProgressSeries &pace);

// The cells of a question in the table of the hardest ones: file, line, the
// right answer, and how often it was answered wrong of how often it was
// answered ("3 of 4").
QStringList HardestQuestionCells(const QuestionRecord &question);

// When a game was played, in local time: the program's short date with
// four-digit years and the time of day, "12/13/2026 15:05" in en_US; empty
// for no time.
QString PlayedAtText(const QDateTime &when, const QLocale &locale = QLocale::system());

// The headings of those cells: "Date", "Game Type", "Game", "Right",
// "Wrong", "Time", "Ended", "Aids".
QStringList HistoryHeadings();
// The cells of a game in the history table and the export: date and time
// played (local time), type, file, right, wrong, time taken (mm:ss),
// "finished" or "left", and the aids it was played with in a teacher's words
// (AidsText). Files already written rely on the order: new cells go last.
QStringList HistoryCells(const AttemptSummary &attempt);
// The whole history as CSV: a header line, then one line per game, oldest
// first.
QString HistoryCsv(const QVector<AttemptSummary> &attempts);
