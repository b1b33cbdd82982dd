// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QHeaderView>

// Sizes a view's columns to their contents once, when it has been filled:
// sized at each new item, the view measures all its items again each time,
// which for a class's table took a third of a second.
class ColumnsSizedWhenFilled
{
public:
    explicit ColumnsSizedWhenFilled(QHeaderView *header) : m_header(header)
    {
        m_header->setSectionResizeMode(QHeaderView::Fixed);
    }
    ~ColumnsSizedWhenFilled() { m_header->setSectionResizeMode(QHeaderView::ResizeToContents); }
    ColumnsSizedWhenFilled(const ColumnsSizedWhenFilled &) = delete;
    ColumnsSizedWhenFilled &operator=(const ColumnsSizedWhenFilled &) = delete;

private:
    QHeaderView *m_header;
};
