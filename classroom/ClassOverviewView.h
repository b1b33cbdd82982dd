// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassResults.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

// The class window's overview sheet: a row per pupil with their success rate
// and games per game type, coloured by rate, the class average last; sorted
// by the column header the teacher clicks. Its export buttons are the
// window's to act on.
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

Q_SIGNALS:
    // A pupil's row was double-clicked.
    void pupilOpened(const ClassPupil &pupil);

private:
    void fillTable();

    ClassOverview m_overview;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
