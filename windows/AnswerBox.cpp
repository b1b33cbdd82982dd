// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AnswerBox.h"

#include <QKeyEvent>
#include <QPainter>

#include <limits>

// With TabFocus only, a mouse click does not move keyboard focus onto a box.
AnswerBox::AnswerBox(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // Mouse, Space and a screen reader's press action all go through pressed.
    connect(this, &QAbstractButton::pressed, this, &AnswerBox::stampPress);
    // The answer carries the step stamped at the press, so the time until release does not count.
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT answered(m_pressStep); });
}

void AnswerBox::setNumber(int number)
{
    m_number = number;
    update();
}

// The stamp is taken only when a step source is set; on the second press of a double click, the
// stamp from the first press is kept.
void AnswerBox::stampPress()
{
    if (!m_secondPressOfDoubleClick && m_stepSource)
        m_pressStep = m_stepSource();
}

// Enter bypasses pressed and clicked, so the stamp and the signal are both done here.
void AnswerBox::answerByKey()
{
    stampPress();
    Q_EMIT answered(m_pressStep);
}

void AnswerBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The button treats the second press like any press; only its stamp differs.
    m_secondPressOfDoubleClick = true;
    QAbstractButton::mouseDoubleClickEvent(event);
    m_secondPressOfDoubleClick = false;
}

void AnswerBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Auto-repeat is ignored, so holding Enter answers only once.
        if (!event->isAutoRepeat())
            answerByKey();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        focusToward(Qt::Key(event->key()));
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void AnswerBox::focusToward(Qt::Key arrow)
{
    QList<AnswerBox *> shown;
    QList<QRect> places;
    // Only direct siblings are considered, and hidden ones are skipped; this box is kept even when
    // hidden, so indexOf never gives -1.
    for (AnswerBox *box : parentWidget()->findChildren<AnswerBox *>(Qt::FindDirectChildrenOnly)) {
        if (box->isVisible() || box == this) {
            shown.append(box);
            places.append(box->geometry());
        }
    }
    const int next = BoxToward(places, int(shown.indexOf(this)), arrow);
    // A result of -1 means there is no box that way, and focus stays where it is.
    if (next >= 0)
        shown[next]->setFocus(Qt::TabFocusReason);
}

void AnswerBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QColor(128, 112, 106));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
        // The border drawn thick in the text's colour, so the focused box
        // stands out at a glance.
        painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    if (m_number > 0 && !text().isEmpty()) {
        // Small and in the corner, inside the border, so the centred caption
        // keeps its place and its size.
        QFont small = font();
        // The number's size is half the box height but at least 8 pixels: a height of 30 gives 15,
        // a height of 12 gives 8.
        small.setPixelSize(qMax(8, height() / 2));
        painter.save();
        painter.setFont(small);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect().adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(m_number));
        painter.restore();
    }
    painter.setPen(isDown() ? QColor(0, 0, 160) : palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

// Picks the box whose centre lies ahead in the arrow's direction with the smallest forward plus
// twice the sideways offset. For example, pressing Right from (0,0): a box at (100,0) scores 100,
// and a box at (60,30) scores 60 + 60 = 120, so the first wins. Boxes level with or behind the
// start are never chosen; from must be a valid index.
int BoxToward(const QList<QRect> &boxes, int from, Qt::Key arrow)
{
    const QPoint start = boxes[from].center();
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < boxes.size(); ++i) {
        const QPoint offset = boxes[i].center() - start;
        const bool horizontal = arrow == Qt::Key_Left || arrow == Qt::Key_Right;
        const int forward = arrow == Qt::Key_Left ? -offset.x()
            : arrow == Qt::Key_Right              ? offset.x()
            : arrow == Qt::Key_Up                 ? -offset.y()
                                                  : offset.y();
        if (i == from || forward <= 0)
            continue;
        const int across = horizontal ? qAbs(offset.y()) : qAbs(offset.x());
        const int distance = forward + 2 * across;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}
