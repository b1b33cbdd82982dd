// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassResults.h"

#include <QWidget>

class QAction;
class QPushButton;
class QTableWidget;

// The class window's overview sheet: a row per pupil with their success rate
// and games per game type, coloured by rate, the class average last; sorted
// by the column header the teacher clicks, or by the current cell's column
// from the keyboard. Its export buttons are the window's to act on.
class ClassOverviewView : public QWidget
{
    Q_OBJECT

public:
    explicit ClassOverviewView(QWidget *parent = nullptr);

    void showOverview(const ClassOverview &overview);
    void clear();
    // As shown: the pupils in the table's order.
    const ClassOverview &overview() const { return m_overview; }

    QTableWidget *Table = nullptr; // a row per pupil, the average last
    QPushButton *CsvButton = nullptr;
    QPushButton *PdfButton = nullptr;
    QPushButton *EveryClassPdfButton = nullptr;
    // The keyboard's double click and header click, on the current cell;
    // also in the table's context menu.
    QAction *OpenPupilAction = nullptr;
    QAction *SortAction = nullptr;

Q_SIGNALS:
    // A pupil's row was double-clicked, or Enter pressed on it.
    void pupilOpened(const ClassPupil &pupil);

private:
    void fillTable();
    void openPupil(int row);
    // As a click on the column's header: by it in ascending order, in the
    // other order when sorted by it already.
    void sortByColumn(int column);

    ClassOverview m_overview;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
