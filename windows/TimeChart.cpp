// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "TimeChart.h"

#include "FormStyle.h"
#include "ReadingAids.h"

#include <QDateTime>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int Margin = 8;
constexpr int LabelPixels = 12;
constexpr int TitlePixels = 14;
constexpr int MostTimeLabels = 5;
constexpr int ValueIntervals = 5;
constexpr double MarkerRadius = 3;
const QColor GridColour(205, 205, 205);
const QColor LabelColour(60, 60, 60);

QFont sizedFont(QFont font, int pixels, bool bold = false)
{
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Draws text centred on x, moved inwards where it would leave the widget.
void drawCentredLabel(QPainter &painter, int x, int top, int widgetWidth, const QString &text)
{
    const int width = painter.fontMetrics().horizontalAdvance(text);
    const int left = std::clamp(x - width / 2, 0, std::max(0, widgetWidth - width));
    painter.drawText(left, top + painter.fontMetrics().ascent(), text);
}

enum class TimeUnit { Second, Minute, Hour, Day, Month, Year };

struct TimeStep
{
    TimeUnit unit;
    int count;
};

constexpr qint64 SecondMillis = 1000;
constexpr qint64 DayMillis = 24 * 60 * 60 * SecondMillis;

// The steps below a year, finest first; each step of a day or less divides
// the day, so that its times fall on the same clock times every day.
constexpr TimeStep ShortSteps[] = {
    {TimeUnit::Second, 1},  {TimeUnit::Second, 2},  {TimeUnit::Second, 5},  {TimeUnit::Second, 10},
    {TimeUnit::Second, 15}, {TimeUnit::Second, 30}, {TimeUnit::Minute, 1},  {TimeUnit::Minute, 2},
    {TimeUnit::Minute, 5},  {TimeUnit::Minute, 10}, {TimeUnit::Minute, 15}, {TimeUnit::Minute, 30},
    {TimeUnit::Hour, 1},    {TimeUnit::Hour, 2},    {TimeUnit::Hour, 3},    {TimeUnit::Hour, 6},
    {TimeUnit::Hour, 12},   {TimeUnit::Day, 1},     {TimeUnit::Day, 2},     {TimeUnit::Day, 7},
    {TimeUnit::Day, 14},    {TimeUnit::Month, 1},   {TimeUnit::Month, 2},   {TimeUnit::Month, 3},
    {TimeUnit::Month, 6},
};

// A step's length: exact up to a day, and for months and years near enough
// to tell how many of them a span holds.
double roughMillis(const TimeStep &step)
{
    switch (step.unit) {
    case TimeUnit::Second:
        return double(step.count * SecondMillis);
    case TimeUnit::Minute:
        return double(step.count * 60 * SecondMillis);
    case TimeUnit::Hour:
        return double(step.count * 60 * 60 * SecondMillis);
    case TimeUnit::Day:
        return double(step.count * DayMillis);
    case TimeUnit::Month:
        return step.count * 30.44 * DayMillis;
    case TimeUnit::Year:
        return step.count * 365.25 * DayMillis;
    }
    return 1;
}

// The finest unit whose labels cannot repeat over the span: a clock time
// comes again after a day, a day of the month after a year.
TimeUnit finestUnit(double spanMillis)
{
    if (spanMillis < double(DayMillis))
        return TimeUnit::Second;
    return spanMillis < 365.0 * DayMillis ? TimeUnit::Day : TimeUnit::Month;
}

QString labelFormat(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::Second:
        return QStringLiteral("HH:mm:ss");
    case TimeUnit::Minute:
    case TimeUnit::Hour:
        return QStringLiteral("HH:mm");
    case TimeUnit::Day:
        return QStringLiteral("d MMM");
    case TimeUnit::Month:
        return QStringLiteral("MMM yyyy");
    case TimeUnit::Year:
        break;
    }
    return QStringLiteral("yyyy");
}

// The local start of each day, month or year between the two days whose
// running number (Julian day, month count, year) is a multiple of count.
QList<QDateTime> calendarStarts(const QDate &first, const QDate &last, const TimeStep &step)
{
    QList<QDateTime> starts;
    if (step.unit == TimeUnit::Day) {
        // Julian day 0 was a Monday: weeks start on Mondays.
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            if (day.toJulianDay() % step.count == 0)
                starts.append(day.startOfDay());
        }
    } else if (step.unit == TimeUnit::Month) {
        for (QDate month(first.year(), first.month(), 1); month <= last; month = month.addMonths(1)) {
            if ((month.year() * 12 + month.month() - 1) % step.count == 0)
                starts.append(month.startOfDay());
        }
    } else {
        for (int year = first.year(); year <= last.year(); ++year) {
            if (year % step.count == 0)
                starts.append(QDate(year, 1, 1).startOfDay());
        }
    }
    return starts;
}

// The clock times of a step of a day or less from the last one at or before
// from up to to. A clock time that a change to summer time skips is left
// out: it would be shown as the hour after it.
QList<QDateTime> clockTimes(const QDateTime &from, const QDateTime &to, const TimeStep &step)
{
    const qint64 stepMillis = qint64(roughMillis(step));
    QList<QDateTime> times;
    for (QDate day = from.date(); day <= to.date(); day = day.addDays(1)) {
        const qint64 sinceMidnight = day == from.date() ? from.time().msecsSinceStartOfDay() : 0;
        for (qint64 at = sinceMidnight / stepMillis * stepMillis; at < DayMillis; at += stepMillis) {
            const QTime clock = QTime::fromMSecsSinceStartOfDay(int(at));
            const QDateTime time(day, clock);
            if (time > to)
                return times;
            if (time.time() == clock)
                times.append(time);
        }
    }
    return times;
}

QList<TimeTick> ticksOf(double fromMillis, double toMillis, const TimeStep &step)
{
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(qint64(std::ceil(fromMillis)));
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(toMillis)));
    const QList<QDateTime> times =
        step.unit <= TimeUnit::Hour ? clockTimes(from, to, step) : calendarStarts(from.date(), to.date(), step);
    const QString format = labelFormat(step.unit);
    QList<TimeTick> ticks;
    for (const QDateTime &time : times) {
        if (time >= from && time <= to)
            ticks.append({double(time.toMSecsSinceEpoch()), time.toString(format)});
    }
    return ticks;
}

} // namespace

QList<TimeTick> TimeAxisTicks(double fromMillis, double toMillis, int most)
{
    // Beyond some thirty thousand years from 1970 no game was played.
    constexpr double FarthestMillis = 1e15;
    if (!(std::abs(fromMillis) < FarthestMillis) || !(std::abs(toMillis) < FarthestMillis) || !(toMillis > fromMillis)
        || most < 1)
        return {};
    const double span = toMillis - fromMillis;
    const TimeUnit finest = finestUnit(span);
    // The rough length tells which steps are worth laying out: only those
    // with about `most` ticks in the span are.
    const auto tryStep = [&](const TimeStep &step) -> std::optional<QList<TimeTick>> {
        if (step.unit < finest || span / roughMillis(step) > most + 1)
            return std::nullopt;
        QList<TimeTick> ticks = ticksOf(fromMillis, toMillis, step);
        if (ticks.size() > most)
            return std::nullopt;
        return ticks;
    };
    for (const TimeStep &step : ShortSteps) {
        if (std::optional<QList<TimeTick>> ticks = tryStep(step))
            return *ticks;
    }
    for (int years = 1;; years *= 10) {
        for (const int factor : {1, 2, 5}) {
            if (std::optional<QList<TimeTick>> ticks = tryStep({TimeUnit::Year, years * factor}))
                return *ticks;
        }
    }
}

ValueAxis NiceValueAxis(double ceiling, int intervals)
{
    if (!(ceiling > 0) || !std::isfinite(ceiling) || intervals < 1)
        return {};
    const double rough = ceiling / intervals;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    for (const double factor : {1.0, 2.0, 5.0}) {
        // The tolerance keeps a rough step that is a round number already
        // (20 for a ceiling of 100) from rounding up to the next one.
        if (rough <= factor * power * (1 + 1e-9)) {
            step = factor * power;
            break;
        }
    }
    return {std::ceil(ceiling / step - 1e-9) * step, step};
}

QList<double> ValueAxis::labelledValues() const
{
    QList<double> values;
    const long steps = std::lround(top / step);
    for (long i = 0; i <= steps; ++i)
        values.append(double(i) * step);
    return values;
}

TimeChart::TimeChart(const QString &valueFormat, QWidget *parent)
    : QWidget(parent), m_valueFormat(valueFormat), m_values(NiceValueAxis(1, ValueIntervals))
{
    SetBackground(this, VeskColours::List);
}

ChartLine *TimeChart::addLine(const QString &name, const QPen &pen)
{
    m_lines.push_back(std::make_unique<ChartLine>(ChartLine{name, pen, {}, false}));
    return m_lines.back().get();
}

void TimeChart::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void TimeChart::setTimeRange(double fromMillis, double toMillis)
{
    m_timeFrom = fromMillis;
    m_timeTo = std::max(toMillis, fromMillis + 1);
    update();
}

void TimeChart::setValueCeiling(double ceiling)
{
    m_values = NiceValueAxis(ceiling, ValueIntervals);
    update();
}

QString TimeChart::valueLabel(double value) const
{
    return QString::asprintf(qPrintable(m_valueFormat), value);
}

// The program's own colours are its own; under the other schemes every
// part is drawn in the scheme's ink, and the lines are told apart by their
// dashes alone.
QColor TimeChart::ink(const QColor &own) const
{
    return ColourSchemeInForce() == ColourScheme::Program ? own : palette().color(QPalette::WindowText);
}

void TimeChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setFont(sizedFont(font(), TitlePixels, true));
    painter.setPen(ink(VeskColours::Navy));
    const int titleHeight = painter.fontMetrics().height() + Margin;
    painter.drawText(QRect(Margin, Margin / 2, width() - 2 * Margin, titleHeight), Qt::AlignCenter,
                     painter.fontMetrics().elidedText(m_title, Qt::ElideRight, width() - 2 * Margin));

    painter.setFont(sizedFont(font(), LabelPixels));
    const QRect plot = plotArea(painter.fontMetrics(), titleHeight);
    if (plot.width() < 10 || plot.height() < 10)
        return;
    drawValueAxis(painter, plot);
    drawTimeAxis(painter, plot);
    drawLines(painter, plot);
    drawLegend(painter, plot.bottom() + painter.fontMetrics().height() + Margin);
}

QRect TimeChart::plotArea(const QFontMetrics &labels, int titleHeight) const
{
    int labelWidth = 0;
    for (const double value : m_values.labelledValues())
        labelWidth = std::max(labelWidth, labels.horizontalAdvance(valueLabel(value)));
    const int left = Margin + labelWidth + Margin / 2;
    const int top = titleHeight + labels.height() / 2;
    // Below the plot: a row of time labels, then the legend.
    const int bottom = height() - Margin - 2 * (labels.height() + Margin / 2);
    return QRect(QPoint(left, top), QPoint(width() - 3 * Margin, bottom));
}

QPointF TimeChart::place(const QRect &plot, const QPointF &point) const
{
    const double x = plot.left() + (point.x() - m_timeFrom) / (m_timeTo - m_timeFrom) * plot.width();
    const double y = plot.bottom() - point.y() / m_values.top * plot.height();
    return {x, y};
}

void TimeChart::drawValueAxis(QPainter &painter, const QRect &plot) const
{
    const QFontMetrics &metrics = painter.fontMetrics();
    for (const double value : m_values.labelledValues()) {
        const int y = int(std::lround(place(plot, {m_timeFrom, value}).y()));
        painter.setPen(GridColour);
        painter.drawLine(plot.left(), y, plot.right(), y);
        const QString label = valueLabel(value);
        painter.setPen(ink(LabelColour));
        painter.drawText(plot.left() - Margin / 2 - metrics.horizontalAdvance(label), y + metrics.ascent() / 2 - 1,
                         label);
    }
}

void TimeChart::drawTimeAxis(QPainter &painter, const QRect &plot)
{
    // As many labels as fit side by side, up to five: fewer labels may take
    // a coarser step, so each count is laid out until one fits.
    const auto fits = [&](const QList<TimeTick> &ticks) {
        int widest = 0;
        for (const TimeTick &tick : ticks)
            widest = std::max(widest, painter.fontMetrics().horizontalAdvance(tick.label));
        for (qsizetype i = 1; i < ticks.size(); ++i) {
            if (place(plot, {ticks[i].millis, 0}).x() - place(plot, {ticks[i - 1].millis, 0}).x() < widest + Margin)
                return false;
        }
        return true;
    };
    for (int most = MostTimeLabels; most >= 1; --most) {
        m_shownTicks = TimeAxisTicks(m_timeFrom, m_timeTo, most);
        if (fits(m_shownTicks))
            break;
    }
    for (const TimeTick &tick : std::as_const(m_shownTicks)) {
        const int x = int(std::lround(place(plot, {tick.millis, 0}).x()));
        painter.setPen(GridColour);
        painter.drawLine(x, plot.top(), x, plot.bottom());
        painter.setPen(ink(LabelColour));
        drawCentredLabel(painter, x, plot.bottom() + Margin / 2, width(), tick.label);
    }
    painter.setPen(QPen(ink(LabelColour), 1));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
}

void TimeChart::drawLines(QPainter &painter, const QRect &plot) const
{
    painter.save();
    // Markers on the edge are drawn whole.
    const int edge = int(std::ceil(MarkerRadius)) + 1;
    painter.setClipRect(plot.adjusted(-edge, -edge, edge, edge));
    for (const auto &line : m_lines) {
        QPolygonF shape;
        for (const QPointF &point : line->points)
            shape.append(place(plot, point));
        QPen pen = line->pen;
        pen.setColor(ink(pen.color()));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(shape);
        if (!line->markers)
            continue;
        painter.setPen(QPen(pen.color(), 1));
        painter.setBrush(pen.color());
        for (const QPointF &at : std::as_const(shape))
            painter.drawEllipse(at, MarkerRadius, MarkerRadius);
    }
    painter.restore();
}

void TimeChart::drawLegend(QPainter &painter, int top) const
{
    constexpr int Sample = 22;
    const QFontMetrics &metrics = painter.fontMetrics();
    int total = 0;
    for (const auto &line : m_lines)
        total += Sample + Margin / 2 + metrics.horizontalAdvance(line->name) + 2 * Margin;
    int x = std::max(Margin, (width() - total + 2 * Margin) / 2);
    const int middle = top + metrics.height() / 2;
    for (const auto &line : m_lines) {
        QPen pen = line->pen;
        pen.setColor(ink(pen.color()));
        painter.setPen(pen);
        painter.drawLine(x, middle, x + Sample, middle);
        x += Sample + Margin / 2;
        painter.setPen(ink(LabelColour));
        painter.drawText(x, top + metrics.ascent(), line->name);
        x += metrics.horizontalAdvance(line->name) + 2 * Margin;
    }
}
