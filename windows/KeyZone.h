// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QAbstractButton>

// The keyboard's way into a place of a picture that reacts to the mouse (the
// player window's intro movie): a button laid over that place that the mouse
// passes through, so a press still reaches the picture as before. It draws
// nothing but a focus ring while it has the focus, and Space or Enter
// presses it, once however long the key is held.
class KeyZone : public QAbstractButton
{
    Q_OBJECT

public:
    KeyZone(const QString &name, const QRect &place, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
