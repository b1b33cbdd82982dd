// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "GameData.h"

#include <QAbstractButton>
#include <functional>

// One answer box: a flat, centred caption that is clicked to answer. As a
// button it can be focused and pressed with Space, and screen readers see it
// as a button named by its caption.
//
// The answer a click gives is handled after the click has been delivered, by
// which time the game may have moved on. So every press is stamped, when it
// is accepted, with the step on screen (asked of the step source), and the
// click reports that stamp. The second press of a double-click is part of
// the gesture its first press began and keeps that press's stamp. Keys are
// stamped the same way when they are pressed: Space through the button,
// Enter and the box's number key through answerByKey; a held key answers
// once.
//
// The arrow keys move the focus to the nearest visible box of the same
// panel in their direction.
class AnswerBox : public QAbstractButton
{
    Q_OBJECT

public:
    using StepSource = std::function<StepToken()>;

    explicit AnswerBox(QWidget *parent = nullptr);

    void setStepSource(StepSource source) { m_stepSource = std::move(source); }
    // The box's number, shown small in its top left corner while it has a
    // caption; the number key that answers with it.
    void setNumber(int number);
    int number() const { return m_number; }

    // Answers with this box for the step on screen now, as a click would.
    void answerByKey();

Q_SIGNALS:
    // The box was clicked; step is the step on screen when it was pressed.
    void answered(StepToken step);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void stampPress();
    void focusToward(Qt::Key arrow);

    StepSource m_stepSource;
    StepToken m_pressStep = 0;
    bool m_secondPressOfDoubleClick = false;
    int m_number = 0;
};

// The index in boxes of the box nearest to boxes[from] in the direction of
// arrow (Qt::Key_Left, _Right, _Up or _Down), or -1 when none lies that way.
// Nearness counts the distance across the direction twice, so a box in the
// same row or column wins over a closer one beside it.
int BoxToward(const QList<QRect> &boxes, int from, Qt::Key arrow);
