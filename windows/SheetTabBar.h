// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QTabBar>

// The tabs of the main window's game sheets: flat boxes in the window's
// colours, the chosen one lighter and sunk in. Drawn here rather than by a
// style sheet, which would cost the program's start-up a style of its own.
class SheetTabBar : public QTabBar
{
public:
    explicit SheetTabBar(QWidget *parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent *event) override;
};
