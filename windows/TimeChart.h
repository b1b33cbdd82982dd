// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QPen>
#include <QPointF>
#include <QWidget>

#include <memory>
#include <vector>

// The value axis's top and the step between its labels: the step is 1, 2 or
// 5 times a power of ten, chosen so that about `intervals` steps reach the
// ceiling, and the top is the first whole step at or above the ceiling.
struct ValueAxis
{
    double top = 1;
    double step = 1;

    // The labelled values: 0, step, 2 step, ... up to top.
    QList<double> labelledValues() const;
};
ValueAxis NiceValueAxis(double ceiling, int intervals);

// A labelled time of the time axis, in milliseconds since the epoch.
struct TimeTick
{
    double millis = 0;
    QString label;

    bool operator==(const TimeTick &other) const { return millis == other.millis && label == other.label; }
};

// The labelled times between fromMillis and toMillis, both included, at
// most `most` of them: the round times of the finest step that keeps to
// that many (1 second up to 12 hours, 1, 2, 7 or 14 days, 1 to 6 months,
// then whole years), in local time. The labels follow the span and never
// repeat: times of day ("15:05", with seconds below a minute's step) within
// a day, dates ("13 Dec") within a year, months ("Dec 2026") or years
// beyond.
QList<TimeTick> TimeAxisTicks(double fromMillis, double toMillis, int most);

// One line of a chart; x is a time in milliseconds since the epoch.
struct ChartLine
{
    QString name;
    QPen pen;
    QList<QPointF> points;
    // A marker on every point, for lines of a few points.
    bool markers = false;
};

// A chart of values over time that draws itself: a title above, the time
// axis below, the value axis from 0 on the left, the lines, and a legend
// that names them under the time axis.
class TimeChart : public QWidget
{
public:
    // valueFormat is a printf format for one value label, such as "%.0f%%".
    explicit TimeChart(const QString &valueFormat, QWidget *parent = nullptr);

    // The line stays the chart's; fill its points, then call update().
    ChartLine *addLine(const QString &name, const QPen &pen);
    void setTitle(const QString &title);
    const QString &title() const { return m_title; }
    // The span of the time axis; its labels follow it.
    void setTimeRange(double fromMillis, double toMillis);
    double timeFrom() const { return m_timeFrom; }
    double timeTo() const { return m_timeTo; }
    // The labelled times drawn last, as many as fit side by side.
    const QList<TimeTick> &shownTimeTicks() const { return m_shownTicks; }
    // The values shown reach at least ceiling; the axis ends at a round value.
    void setValueCeiling(double ceiling);
    const ValueAxis &valueAxis() const { return m_values; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor ink(const QColor &own) const;
    QRect plotArea(const QFontMetrics &labels, int titleHeight) const;
    void drawValueAxis(QPainter &painter, const QRect &plot) const;
    void drawTimeAxis(QPainter &painter, const QRect &plot);
    void drawLines(QPainter &painter, const QRect &plot) const;
    void drawLegend(QPainter &painter, int top) const;
    QPointF place(const QRect &plot, const QPointF &point) const;
    QString valueLabel(double value) const;

    QString m_valueFormat;
    QString m_title;
    double m_timeFrom = 0;
    double m_timeTo = 1;
    ValueAxis m_values;
    QList<TimeTick> m_shownTicks;
    std::vector<std::unique_ptr<ChartLine>> m_lines;
};
