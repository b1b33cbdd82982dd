// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QAbstractButton>

// One answer box: a flat, centred caption that is clicked to answer. As a
// button it can be focused and pressed with Space, and screen readers see it
// as a button named by its caption.
class AnswerBox : public QAbstractButton
{
    Q_OBJECT

public:
    explicit AnswerBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
