// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "KeyboardAccess.h"

#include <QDialog>
#include <QPainter>
#include <QShortcut>
#include <QWidget>

void PaintFocusRing(QPainter &painter, const QRect &rect)
{
    painter.save();
    // Antialiasing off keeps the 2-pixel lines crisp on pixel edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The black ring is inset 1 pixel and the white one 3, so with 2-pixel pens they lie side by
    // side, the dark one outside.
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(rect.adjusted(3, 3, -3, -3));
    painter.restore();
}

void CloseOnEscape(QWidget *window)
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    // A held Escape closes once instead of firing again and again.
    escape->setAutoRepeat(false);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
}

void KeysBackAfter(QDialog *dialog)
{
    QWidget *opener = dialog->parentWidget();
    if (!opener)
        return;
    QObject::connect(dialog, &QDialog::finished, opener, [opener] {
        // A hidden opener is left alone, so no hidden window is activated.
        if (opener->isVisible())
            opener->window()->activateWindow();
    });
}
