// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "SheetTabBar.h"

#include <QPainter>

namespace {

// Around each caption: the padding, a 1 px border and a 1 px gap to the
// next tab.
constexpr int PaddingX = 8;
constexpr int PaddingY = 2;
constexpr int Border = 1;
constexpr int Gap = 1;

const QColor TabColour(0xdd, 0xcc, 0xc5);
const QColor ChosenColour(0xf4, 0xeb, 0xe7);
const QColor BorderColour(0x8c, 0x7a, 0x74);

} // namespace

SheetTabBar::SheetTabBar(QWidget *parent) : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
}

QSize SheetTabBar::tabSizeHint(int index) const
{
    const QFontMetrics metrics = fontMetrics();
    const int around = PaddingX + Border + Gap;
    const int above = PaddingY + Border + Gap;
    return {metrics.horizontalAdvance(tabText(index)) + 2 * around, metrics.height() + 2 * above};
}

void SheetTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int index = 0; index < count(); ++index) {
        const QRect box = tabRect(index).adjusted(Gap, Gap, -Gap - 1, -Gap - 1);
        const bool chosen = index == currentIndex();
        painter.fillRect(box, chosen ? ChosenColour : TabColour);
        if (chosen) {
            // Sunk in: dark above and left, light below and right.
            painter.setPen(BorderColour.darker(130));
            painter.drawLine(box.topLeft(), box.topRight());
            painter.drawLine(box.topLeft(), box.bottomLeft());
            painter.setPen(BorderColour.lighter(130));
            painter.drawLine(box.bottomLeft(), box.bottomRight());
            painter.drawLine(box.topRight(), box.bottomRight());
        } else {
            painter.setPen(BorderColour);
            painter.drawRect(box);
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(box, Qt::AlignCenter, tabText(index));
    }
}
