// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "KeyZone.h"

#include "KeyboardAccess.h"

#include <QKeyEvent>
#include <QPainter>

KeyZone::KeyZone(const QString &name, const QRect &place, QWidget *parent) : QAbstractButton(parent)
{
    setText(name);
    setAccessibleName(name);
    setGeometry(place);
    setFocusPolicy(Qt::TabFocus);
    // The mouse passes through to the picture below, so only the keyboard and assistive technology
    // press this button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KeyZone::paintEvent(QPaintEvent *)
{
    // Nothing is drawn without the focus, so the picture beneath stays visible.
    if (!hasFocus())
        return;
    QPainter painter(this);
    PaintFocusRing(painter, rect());
}

void KeyZone::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Auto-repeated presses are ignored, so a held Enter presses once.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
