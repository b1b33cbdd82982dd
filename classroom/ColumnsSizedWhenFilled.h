// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QHeaderView>
#include <QVector>

// Sizes a view's columns to their contents once, when it has been filled:
// sized at each new item, the view measures all its items again each time,
// which for a class's table took a third of a second. Each column gets back
// the way it was sized before.
class ColumnsSizedWhenFilled
{
public:
    explicit ColumnsSizedWhenFilled(QHeaderView *header) : m_header(header)
    {
        for (int section = 0; section < m_header->count(); ++section) {
            m_modes.append(m_header->sectionResizeMode(section));
            m_header->setSectionResizeMode(section, QHeaderView::Fixed);
        }
    }
    ~ColumnsSizedWhenFilled()
    {
        for (int section = 0; section < m_modes.size(); ++section)
            m_header->setSectionResizeMode(section, m_modes[section]);
    }
    ColumnsSizedWhenFilled(const ColumnsSizedWhenFilled &) = delete;
    ColumnsSizedWhenFilled &operator=(const ColumnsSizedWhenFilled &) = delete;

private:
    QHeaderView *m_header;
    QVector<QHeaderView::ResizeMode> m_modes;
};
