// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassOverviewView.h"

#include "ClassSheetRows.h"
#include "ColumnsSizedWhenFilled.h"
#include "KeyboardAccess.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Light enough that black text stays readable on each.
QColor bandColour(RateBand band)
{
    switch (band) {
    case RateBand::Low:
        return QColor(0xf4, 0xc7, 0xc3);
    case RateBand::Middle:
        return QColor(0xfc, 0xe8, 0xb2);
    case RateBand::High:
        return QColor(0xb7, 0xe1, 0xcd);
    case RateBand::None:
        break;
    }
    // None, or any value the switch does not list, gives an invalid colour. cellItem never asks
    // for None.
    return {};
}

// Rings the current cell while the table has the focus: its whole row is
// selected, and the style's own mark of the cell hardly shows on the
// selection, so nothing told which column the keys (and the sort key) work
// on.
class CurrentCellRing : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // The ring is drawn over the style's own painting, and only on the cell carrying the focus
        // flag, not on the rest of the selected row.
        if (option.state & QStyle::State_HasFocus)
            PaintFocusRing(*painter, option.rect);
    }
};

QTableWidgetItem *cellItem(const QString &text, RateBand band = RateBand::None)
{
    auto *item = new QTableWidgetItem(text);
    // Without ItemIsEditable a cell can be selected but never edited, on top of the table's
    // NoEditTriggers.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (band != RateBand::None) {
        item->setBackground(bandColour(band));
        // Every band colour is light, so the text is set black with it rather than left to the
        // palette's text colour.
        item->setForeground(Qt::black);
    }
    return item;
}

// The aids at a glance, told in sentences on hovering and to screen readers.
QTableWidgetItem *aidsItem(const AidsSeen &aids)
{
    QTableWidgetItem *item = cellItem(AidsCellText(aids));
    const QString description = AidsDescription(aids);
    item->setToolTip(description);
    // The tooltip and the accessible description are the same sentences, so a mouse and a screen
    // reader get the same words.
    item->setData(Qt::AccessibleDescriptionRole, description);
    return item;
}

} // namespace

ClassOverviewView::ClassOverviewView(QWidget *parent) : QWidget(parent)
{
    Table = new QTableWidget(0, AidsColumn + 1);
    Table->setAccessibleName(QStringLiteral("Class overview"));
    QStringList headers{QStringLiteral("Pupil")};
    // Headers in the order fillRow fills the columns: the pupil, then each game type at column
    // type + 1 in GameType order, then the aids.
    for (int type = 0; type < GameTypeCount; ++type)
        headers << GameTypeCaption(GameType(type));
    headers << QStringLiteral("Aids");
    Table->setHorizontalHeaderLabels(headers);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table; the arrows move between its cells.
    Table->setTabKeyNavigation(false);
    Table->setItemDelegate(new CurrentCellRing(Table));
    // With clickable sections and the indicator shown, a click on a header moves the sort
    // indicator, or flips it on the column already sorted. The table's own sorting is never turned
    // on; the sortIndicatorChanged connection below does the sorting through fillTable.
    Table->horizontalHeader()->setSectionsClickable(true);
    Table->horizontalHeader()->setSortIndicatorShown(true);
    // Matches the defaults of m_sortColumn and m_sortOrder. It is set before the connection below
    // exists, so it triggers no fill.
    Table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The aids take the room left, their words cut short where it runs out:
    // the rates stay in view, the whole text is in the cell's tooltip.
    Table->horizontalHeader()->setSectionResizeMode(AidsColumn, QHeaderView::Stretch);
    OpenPupilAction = new QAction(QStringLiteral("O&pen the pupil's progress"), this);
    // Return and Enter both open the pupil, from the main keyboard and the keypad.
    OpenPupilAction->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    SortAction = new QAction(QStringLiteral("&Order by this column"), this);
    SortAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    for (QAction *action : {OpenPupilAction, SortAction}) {
        // A widget shortcut works only while the table itself has the focus, so Enter in another
        // box of the window is left alone.
        action->setShortcutContext(Qt::WidgetShortcut);
        Table->addAction(action);
    }
    // The actions added to the table make up its context menu.
    Table->setContextMenuPolicy(Qt::ActionsContextMenu);
    Table->setToolTip(QStringLiteral("Success rate and games per game type, and the games played with aids; "
                                     "double-click a pupil or press Enter for their progress; click a column's "
                                     "header or press %1 to sort by it")
                          .arg(SortAction->shortcut().toString(QKeySequence::NativeText)));
    CsvButton = new QPushButton(QStringLiteral("Export &CSV…"));
    PdfButton = new QPushButton(QStringLiteral("Export &PDF…"));
    EveryClassPdfButton = new QPushButton(QStringLiteral("PDF of &all classes…"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CsvButton);
    buttons->addWidget(PdfButton);
    buttons->addWidget(EveryClassPdfButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Table);
    layout->addLayout(buttons);

    connect(Table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                m_sortColumn = column;
                m_sortOrder = order;
                // Every change of the indicator, from a header click or from sortByColumn, sorts
                // the pupils again and refills the whole table.
                fillTable();
            });
    connect(Table, &QTableWidget::cellDoubleClicked, this, &ClassOverviewView::openPupil);
    connect(OpenPupilAction, &QAction::triggered, this, [this] { openPupil(Table->currentRow()); });
    connect(SortAction, &QAction::triggered, this, [this] {
        // Without a current cell, currentColumn is -1 and nothing is sorted.
        if (Table->currentColumn() >= 0)
            sortByColumn(Table->currentColumn());
    });
}

void ClassOverviewView::openPupil(int row)
{
    // The bound also leaves out the average row and "no current row". With 25 pupils, row 25 is
    // the class average and opens nothing, and currentRow's -1 opens nothing either.
    if (row >= 0 && row < m_overview.pupils.size())
        Q_EMIT pupilOpened(m_overview.pupils[row].pupil);
}

void ClassOverviewView::sortByColumn(int column)
{
    const Qt::SortOrder order =
        column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Setting the indicator emits sortIndicatorChanged, whose connection in the constructor stores
    // the column and order and refills.
    Table->horizontalHeader()->setSortIndicator(column, order);
}

void ClassOverviewView::showOverview(const ClassOverview &overview)
{
    m_overview = overview;
    fillTable();
}

void ClassOverviewView::clear()
{
    m_overview = {};
    // The sort column and order are kept for the next overview.
    Table->setRowCount(0);
}

void ClassOverviewView::fillTable()
{
    // Sorts m_overview's own list, so overview() hands out the pupils in the order the table shows
    // them.
    SortPupils(m_overview.pupils, m_sortColumn, m_sortOrder);
    const ColumnsSizedWhenFilled sizing(Table->horizontalHeader());
    // One row more than pupils for the class average. An overview with no pupils still shows the
    // average row, at row 0.
    Table->setRowCount(int(m_overview.pupils.size()) + 1);
    const auto fillRow = [this](int row, const QString &name, const OverviewRow &line) {
        Table->setItem(row, 0, cellItem(name));
        for (int type = 0; type < GameTypeCount; ++type) {
            const OverviewCell &cell = line.cells[size_t(type)];
            Table->setItem(row, type + 1, cellItem(CellText(cell), BandOf(cell.rate)));
        }
        Table->setItem(row, AidsColumn, aidsItem(line.aids));
    };
    for (int row = 0; row < m_overview.pupils.size(); ++row)
        fillRow(row, PupilCaption(m_overview.pupils[row].pupil), m_overview.pupils[row]);
    const int last = int(m_overview.pupils.size());
    // The average goes in the last row after sorting, so it never moves with the sort.
    fillRow(last, ClassAverageCaption(), m_overview.average);
    QFont bold = Table->font();
    bold.setBold(true);
    for (int column = 0; column < Table->columnCount(); ++column)
        Table->item(last, column)->setFont(bold);
    Table->item(last, 0)->setToolTip(QStringLiteral("The class average: each pupil who played a game type counts "
                                                    "once, however many answers they gave; the games are all the "
                                                    "class's games"));
}
