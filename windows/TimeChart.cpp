// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "TimeChart.h"

#include "FormStyle.h"

#include <QDateTime>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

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

} // namespace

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

void TimeChart::setTimeRange(double fromMillis, double toMillis, const QString &labelFormat)
{
    m_timeFrom = fromMillis;
    m_timeTo = std::max(toMillis, fromMillis + 1);
    m_timeFormat = labelFormat;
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

void TimeChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setFont(sizedFont(font(), TitlePixels, true));
    painter.setPen(VeskColours::Navy);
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
        painter.setPen(LabelColour);
        painter.drawText(plot.left() - Margin / 2 - metrics.horizontalAdvance(label),
                         y + metrics.ascent() / 2 - 1, label);
    }
}

void TimeChart::drawTimeAxis(QPainter &painter, const QRect &plot) const
{
    auto labelAt = [this](double millis) {
        return QDateTime::fromMSecsSinceEpoch(qint64(millis)).toString(m_timeFormat);
    };
    // As many labels as fit side by side, up to five.
    const int widest = std::max(painter.fontMetrics().horizontalAdvance(labelAt(m_timeFrom)),
                                painter.fontMetrics().horizontalAdvance(labelAt(m_timeTo)));
    int count = MostTimeLabels;
    while (count > 2 && plot.width() / (count - 1) < widest + Margin)
        --count;
    for (int i = 0; i < count; ++i) {
        const double millis = m_timeFrom + (m_timeTo - m_timeFrom) * i / (count - 1);
        const int x = int(std::lround(place(plot, {millis, 0}).x()));
        painter.setPen(GridColour);
        painter.drawLine(x, plot.top(), x, plot.bottom());
        painter.setPen(LabelColour);
        drawCentredLabel(painter, x, plot.bottom() + Margin / 2, width(), labelAt(millis));
    }
    painter.setPen(QPen(LabelColour, 1));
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
        painter.setPen(line->pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(shape);
        if (!line->markers)
            continue;
        painter.setPen(QPen(line->pen.color(), 1));
        painter.setBrush(line->pen.color());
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
        painter.setPen(line->pen);
        painter.drawLine(x, middle, x + Sample, middle);
        x += Sample + Margin / 2;
        painter.setPen(LabelColour);
        painter.drawText(x, top + metrics.ascent(), line->name);
        x += metrics.horizontalAdvance(line->name) + 2 * Margin;
    }
}
