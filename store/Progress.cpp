// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Progress.h"

#include "AidsUsed.h"
#include "RegistryUnit.h"
#include "ResultsExport.h"
#include "VodaEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

bool inFilter(GameType type, TypeFilter filter)
{
    // A filter without a value lets every game type through.
    return !filter || *filter == type;
}

double millisSinceEpoch(const QDateTime &when)
{
    // Milliseconds as a double, the x coordinate of a chart point.
    return double(when.toMSecsSinceEpoch());
}

// A series of one value per game of the filter, skipping games without one.
template<typename ValueOf>
ProgressSeries seriesOf(const QVector<AttemptSummary> &attempts, TypeFilter filter, ValueOf valueOf)
{
    // Games with no question answered are skipped, so every game reaching valueOf has at least one
    // answer, which SuccessSeries relies on when it dereferences SuccessRate. The average stays at
    // its default for an empty series; rates of 50 and 100 average 75.
    ProgressSeries series;
    double sum = 0;
    for (const AttemptSummary &attempt : attempts) {
        if (!inFilter(attempt.type, filter) || attempt.right + attempt.wrong == 0)
            continue;
        const double value = valueOf(attempt);
        series.points.append({millisSinceEpoch(attempt.endedAt), value});
        sum += value;
    }
    if (!series.points.isEmpty())
        series.average = sum / double(series.points.size());
    return series;
}

// Whole per cent, the remainder discarded. An average of rates that is a
// whole number in exact arithmetic may come out a hair below it in floating
// point; the tolerance keeps 72 from showing as 71.
QString wholePercentText(double percent)
{
    // Adding 1e-9 lifts 71.9999999999 to 72 before flooring, while 71.6 still shows as 71: the
    // value is cut, not rounded.
    return QString::number(qint64(std::floor(percent + 1e-9))) + u'%';
}

QString secondsText(double seconds)
{
    // One decimal place, so 12.34 seconds shows as "12.3 s".
    return QString::number(seconds, 'f', 1) + QStringLiteral(" s");
}

} // namespace

bool AttemptSummary::operator==(const AttemptSummary &other) const
{
    // A field added to AttemptSummary must be added to both ties, or equal-looking summaries would
    // compare by fewer fields.
    return std::tie(id, type, gameFile, lines, right, wrong, steps, startedAt, endedAt, finished, medianMillis, aids)
        == std::tie(other.id, other.type, other.gameFile, other.lines, other.right, other.wrong, other.steps,
                    other.startedAt, other.endedAt, other.finished, other.medianMillis, other.aids);
}

bool QuestionRecord::operator==(const QuestionRecord &other) const
{
    return std::tie(type, gameFile, line, point, rightCaption, wrong, asked)
        == std::tie(other.type, other.gameFile, other.line, other.point, other.rightCaption, other.wrong, other.asked);
}

AttemptSummary SummaryOf(const Attempt &attempt)
{
    // The median is worked out once here, so a summary carries no list of answers.
    return {attempt.id,
            attempt.type,
            attempt.gameFile,
            attempt.lines,
            attempt.right,
            attempt.wrong,
            attempt.steps,
            attempt.startedAt,
            attempt.endedAt,
            attempt.finished,
            MedianMillis(attempt.answers),
            attempt.aids};
}

qint64 MedianMillis(const QVector<AttemptAnswer> &answers)
{
    if (answers.isEmpty())
        return 0;
    QVector<qint64> times;
    times.reserve(answers.size());
    for (const AttemptAnswer &answer : answers)
        times.append(answer.millis);
    // For an even count this takes the lower of the two middle times: for 4, 1, 3, 2 the index is
    // (4 - 1) / 2 = 1, giving 2. nth_element only partly orders the copy.
    const auto middle = times.begin() + (times.size() - 1) / 2;
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

std::optional<double> SuccessRate(const AttemptSummary &attempt)
{
    const int answered = attempt.right + attempt.wrong;
    if (answered == 0)
        return std::nullopt;
    // Three right and one wrong give 100 * 3 / 4 = 75.0.
    return 100.0 * attempt.right / answered;
}

ProgressSeries SuccessSeries(const QVector<AttemptSummary> &attempts, TypeFilter filter)
{
    // Best is the largest rate, compared against the series' own default for best.
    ProgressSeries series = seriesOf(attempts, filter, [](const AttemptSummary &a) { return *SuccessRate(a); });
    for (const QPointF &point : std::as_const(series.points))
        series.best = std::max(series.best, point.y());
    return series;
}

ProgressSeries PaceSeries(const QVector<AttemptSummary> &attempts, TypeFilter filter)
{
    ProgressSeries series =
        seriesOf(attempts, filter, [](const AttemptSummary &a) { return double(a.medianMillis) / 1000.0; });
    // The best pace is the quickest one.
    if (!series.points.isEmpty()) {
        // Seeded from the first point, so the quickest pace comes from the data alone; an empty
        // series keeps the default.
        series.best = series.points.first().y();
        for (const QPointF &point : std::as_const(series.points))
            series.best = std::min(series.best, point.y());
    }
    return series;
}

QVector<AttemptSummary> LastGames(const QVector<AttemptSummary> &attempts, TypeFilter filter, int count)
{
    QVector<AttemptSummary> games;
    // Walks from the end of the list, so the last games come first; a count of 0 or less gives
    // none.
    for (auto it = attempts.crbegin(); it != attempts.crend() && games.size() < count; ++it) {
        if (inFilter(it->type, filter))
            games.append(*it);
    }
    return games;
}

QVector<QuestionRecord> HardestQuestions(const QVector<QuestionRecord> &questions, TypeFilter filter, int count)
{
    QVector<QuestionRecord> hardest;
    for (const QuestionRecord &question : questions) {
        // Only questions answered wrong at least once can be among the hardest.
        if (question.wrong > 0 && inFilter(question.type, filter))
            hardest.append(question);
    }
    std::sort(hardest.begin(), hardest.end(), [](const QuestionRecord &a, const QuestionRecord &b) {
        // Most wrong first, then most asked; file, line and point break the remaining ties, so
        // equal questions always come out in the same order.
        return std::make_tuple(-a.wrong, -a.asked, a.gameFile, a.line, a.point)
            < std::make_tuple(-b.wrong, -b.asked, b.gameFile, b.line, b.point);
    });
    if (hardest.size() > count)
        hardest.resize(count);
    return hardest;
}

QString SuccessSummaryText(const ProgressSeries &success)
{
    // A best of 100 and an average of 72 give "Best 100% · Average 72%".
    return QStringLiteral("Best ") + wholePercentText(success.best) + QStringLiteral(" \u00b7 Average ")
        + wholePercentText(success.average);
}

QString PaceSummaryText(const ProgressSeries &pace)
{
    return QStringLiteral("Quickest ") + secondsText(pace.best) + QStringLiteral(" \u00b7 Average ")
        + secondsText(pace.average);
}

QStringList HardestQuestionCells(const QuestionRecord &question)
{
    // A question answered wrong 3 times in 10 gives "3 of 10" in the last cell.
    return {question.gameFile, QString::number(question.line), question.rightCaption,
            QStringLiteral("%1 of %2").arg(question.wrong).arg(question.asked)};
}

QString PlayedAtText(const QDateTime &when, const QLocale &locale)
{
    // An invalid time gives an empty cell rather than a made-up date.
    if (!when.isValid())
        return {};
    // The date and the HH:mm clock are both taken from the machine's local time.
    const QDateTime local = when.toLocalTime();
    return ShortDateText(local.date(), locale) + u' ' + local.toString(QStringLiteral("HH:mm"));
}

QStringList HistoryCells(const AttemptSummary &attempt)
{
    // An end before the start counts as 0 seconds, and the duration is capped at the largest int
    // before ClockText gets it.
    const qint64 seconds = std::max<qint64>(0, attempt.startedAt.secsTo(attempt.endedAt));
    // The cells are in the order of HistoryHeadings; a change to one needs the same change to the
    // other.
    return {PlayedAtText(attempt.endedAt),
            GameTypeCaption(attempt.type),
            attempt.gameFile,
            QString::number(attempt.right),
            QString::number(attempt.wrong),
            ClockText(int(std::min<qint64>(seconds, std::numeric_limits<int>::max()))),
            attempt.finished ? QStringLiteral("finished") : QStringLiteral("left"),
            AidsText(attempt.aids)};
}

QStringList HistoryHeadings()
{
    return {QStringLiteral("Date"),  QStringLiteral("Game Type"), QStringLiteral("Game"),  QStringLiteral("Right"),
            QStringLiteral("Wrong"), QStringLiteral("Time"),      QStringLiteral("Ended"), QStringLiteral("Aids")};
}

QString HistoryCsv(const QVector<AttemptSummary> &attempts)
{
    // The CSV holds the headings, then one line per attempt with the same cells as the table, in
    // the order given.
    QString text = CsvLine(HistoryHeadings());
    for (const AttemptSummary &attempt : attempts)
        text += CsvLine(HistoryCells(attempt));
    return text;
}
