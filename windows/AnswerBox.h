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
// the gesture its first press began and keeps that press's stamp.
class AnswerBox : public QAbstractButton
{
    Q_OBJECT

public:
    using StepSource = std::function<StepToken()>;

    explicit AnswerBox(QWidget *parent = nullptr);

    void setStepSource(StepSource source) { m_stepSource = std::move(source); }

Q_SIGNALS:
    // The box was clicked; step is the step on screen when it was pressed.
    void answered(StepToken step);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void stampPress();

    StepSource m_stepSource;
    StepToken m_pressStep = 0;
    bool m_secondPressOfDoubleClick = false;
};
