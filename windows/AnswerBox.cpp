// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AnswerBox.h"

#include <QPainter>

AnswerBox::AnswerBox(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // Mouse, Space and a screen reader's press action all go through pressed.
    connect(this, &QAbstractButton::pressed, this, &AnswerBox::stampPress);
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT answered(m_pressStep); });
}

void AnswerBox::stampPress()
{
    if (!m_secondPressOfDoubleClick && m_stepSource)
        m_pressStep = m_stepSource();
}

void AnswerBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The button treats the second press like any press; only its stamp differs.
    m_secondPressOfDoubleClick = true;
    QAbstractButton::mouseDoubleClickEvent(event);
    m_secondPressOfDoubleClick = false;
}

void AnswerBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QColor(128, 112, 106));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus())
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    painter.setPen(isDown() ? QColor(0, 0, 160) : palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, text());
}
