// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ResultsUnit.h"

#include "ClickFlash.h"
#include "Dialogs.h"
#include "FormStyle.h"
#include "KeyboardAccess.h"
#include "ProgressUnit.h"
#include "RegistryUnit.h"
#include "ResultSummary.h"
#include "ResultsExport.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace {

constexpr int RowHeight = 20;
// An empty list of results is asked for again, up to this many times in all,
// each time through a new store object: the window shows a player without
// results only when the store keeps saying so.
constexpr int GetResultsAttempts = 11;

// The first two columns of the scores; a date longer than its column (the
// desktop's date format decides) takes the room it needs from the game's.
constexpr int ScoresDateWidth = 81;
constexpr int ScoresGameWidth = 242;

void fitDateColumn(QTableWidget *grid)
{
    grid->resizeColumnToContents(0);
    const int date = std::max(grid->columnWidth(0), ScoresDateWidth);
    grid->setColumnWidth(0, date);
    grid->setColumnWidth(1, ScoresGameWidth - (date - ScoresDateWidth));
}

QTableWidget *placeGrid(QWidget *parent, const QString &name, const QRect &geometry, const QList<int> &widths,
                        const QStringList &headings)
{
    auto *grid = new QTableWidget(0, int(widths.size()), parent);
    grid->setObjectName(name);
    grid->setGeometry(geometry);
    grid->setHorizontalHeaderLabels(headings);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    // Focused by Tab or a click, the arrow keys and Page Up/Down scroll it.
    grid->setFocusPolicy(Qt::StrongFocus);
    grid->setTabKeyNavigation(false); // Tab leaves the table
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    for (QHeaderView *header : {grid->horizontalHeader(), grid->verticalHeader()}) {
        header->setMinimumSectionSize(RowHeight);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    grid->horizontalHeader()->setFixedHeight(RowHeight);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setSectionsClickable(false);
    grid->horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < widths.size(); ++column)
        grid->setColumnWidth(column, widths[column]);
    return grid;
}

TClickFlash *placeMovieButton(QWidget *parent, const QString &name, const QString &caption, int x, int y)
{
    auto *button = new TClickFlash(parent);
    button->setObjectName(name);
    button->setGeometry(x, y, 100, 100);
    button->setCaption(caption);
    return button;
}

void setRowCells(QTableWidget *grid, int row, const QStringList &cells, int firstColumn = 0)
{
    for (int i = 0; i < cells.size(); ++i) {
        const int column = firstColumn + i;
        if (QTableWidgetItem *item = grid->item(row, column))
            item->setText(cells[i]);
        else
            grid->setItem(row, column, new QTableWidgetItem(cells[i]));
    }
}

QStringList countCells(const ResultCounts &counts)
{
    return {QString::number(counts.questions), WinPercentage(counts), QString::number(counts.right),
            QString::number(counts.wrong)};
}

// Every row of the grid as CSV lines; the header is not part of it.
QString csvText(const QTableWidget &grid)
{
    QString text;
    QStringList cells;
    for (int row = 0; row < grid.rowCount(); ++row) {
        cells.clear();
        for (int column = 0; column < grid.columnCount(); ++column) {
            const QTableWidgetItem *item = grid.item(row, column);
            cells.append(item ? item->text() : QString());
        }
        text += CsvLine(cells);
    }
    return text;
}

} // namespace

TResultsForm::TResultsForm(const AppServices &services, QWidget *parent) : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("ResultsForm"));
    buildLayout();
}

TResultsForm::~TResultsForm() = default;

void TResultsForm::buildLayout()
{
    MakeFixedDialogWindow(this, 602, 727, true);
    CloseOnEscape(this);
    setFont(TimesFont(16));
    // Set once, before the colour scheme's style sheet polishes the window:
    // set at a showing, they would cover the scheme's.
    SetBackground(this, VeskColours::Window);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, 602, 369);
    ScoresStringGrid = placeGrid(Panel1, QStringLiteral("ScoresStringGrid"), QRect(1, 1, 600, 368),
                                 {ScoresDateWidth, ScoresGameWidth, 69, 71, 58, 54},
                                 {QStringLiteral("Date"), QStringLiteral("Game"), QStringLiteral("Time"),
                                  QStringLiteral("Questions"), QStringLiteral("Right"), QStringLiteral("Wrong")});
    ScoresStringGrid->setAccessibleName(QStringLiteral("Scores"));
    SetBackground(ScoresStringGrid, VeskColours::List);

    AveragesStringGrid =
        placeGrid(this, QStringLiteral("AveragesStringGrid"), QRect(1, 377, 600, 176), {204, 160, 80, 76, 69},
                  {QStringLiteral("Game Type"), QStringLiteral("Questions"), QStringLiteral("Win %"),
                   QStringLiteral("Right"), QStringLiteral("Wrong")});
    AveragesStringGrid->setAccessibleName(QStringLiteral("Averages"));
    SetBackground(AveragesStringGrid, VeskColours::List);
    AveragesStringGrid->setRowCount(GameTypeCount + 1);
    for (int type = 0; type < GameTypeCount; ++type)
        setRowCells(AveragesStringGrid, type, {GameTypeCaption(GameType(type))});
    setRowCells(AveragesStringGrid, GameTypeCount, {QStringLiteral("Totals")});

    ResultsLabel = new QLabel(this);
    ResultsLabel->setObjectName(QStringLiteral("ResultsLabel"));
    ResultsLabel->setGeometry(72, 560, 602 - 72, 26);
    ResultsLabel->setFont(PixelFont(QStringLiteral("Arial"), 19));
    SetTextColour(ResultsLabel, VeskColours::Navy);

    ResultsClickFlash =
        placeMovieButton(this, QStringLiteral("ResultsClickFlash"), QStringLiteral("Export Results"), 32, 600);
    PlaceLabel(this, QStringLiteral("Export Results"), 40, 704)->setObjectName(QStringLiteral("Label1"));
    TotalsClickFlash =
        placeMovieButton(this, QStringLiteral("TotalsClickFlash"), QStringLiteral("Export Totals"), 256, 600);
    PlaceLabel(this, QStringLiteral("Export Totals"), 264, 704)->setObjectName(QStringLiteral("Label2"));
    CloseClickFlash = placeMovieButton(this, QStringLiteral("CloseClickFlash"), QStringLiteral("Close"), 472, 600);
    PlaceLabel(this, QStringLiteral("Close"), 504, 704)->setObjectName(QStringLiteral("Label3"));
    // Progress sits in the middle of the gap between Export Results and
    // Export Totals, its caption centred under it.
    ProgressClickFlash =
        placeMovieButton(this, QStringLiteral("ProgressClickFlash"), QStringLiteral("Progress"), 144, 600);
    QLabel *progressLabel = PlaceLabel(this, QStringLiteral("Progress"), 0, 704);
    progressLabel->setObjectName(QStringLiteral("Label4"));
    progressLabel->move(ProgressClickFlash->geometry().center().x() - progressLabel->width() / 2, 704);

    connect(ResultsClickFlash, &TClickFlash::MouseDown, this, &TResultsForm::ExportResults);
    connect(TotalsClickFlash, &TClickFlash::MouseDown, this, &TResultsForm::ExportTotals);
    connect(CloseClickFlash, &TClickFlash::MouseDown, this, &QWidget::close);
    connect(ProgressClickFlash, &TClickFlash::MouseDown, this, &TResultsForm::ShowProgress);
}

void TResultsForm::ShowFor(const QString &player)
{
    PlayerName = player;
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
    // The keys that opened it go on here.
    activateWindow();
}

void TResultsForm::showEvent(QShowEvent *event)
{
    ShowResults();
    QWidget::showEvent(event);
}

// Fills the caption, the tables and the label from the store. A store error
// leaves here with what was filled so far; nothing of an earlier showing
// stays in the averages or the label.
void TResultsForm::ShowResults()
{
    ShownPlayer = PlayerName;
    setWindowTitle(QStringLiteral("VESK Dedoza Results for ") + PlayerName);
    clearTables();

    const QStringList games = listResults();
    ResultSummary summary;
    fillScores(games, summary);
    fillAverages(summary);
    ResultsLabel->setText(summary.SuccessRateText());
}

QStringList TResultsForm::listResults() const
{
    QStringList games;
    for (int attempt = 0; attempt < GetResultsAttempts && games.isEmpty(); ++attempt)
        TRegOptions(m_services.hives).GetResults(PlayerName, games);
    return games;
}

void TResultsForm::fillScores(const QStringList &games, ResultSummary &summary)
{
    ScoresStringGrid->setRowCount(int(games.size()));
    for (int row = 0; row < games.size(); ++row) {
        const QString &game = games[row];
        // A result deleted since the list was read (by another copy of the
        // program) keeps its row, with no date or time and zero counts.
        QString time, date;
        int lines = 0, right = 0, wrong = 0;
        TRegOptions(m_services.hives).ReadResult(PlayerName, game, time, date, lines, right, wrong);
        setRowCells(ScoresStringGrid, row,
                    {date, game, time, QString::number(lines), QString::number(right), QString::number(wrong)});
        summary.Add(game, lines, right, wrong);
    }
    fitDateColumn(ScoresStringGrid);
}

void TResultsForm::fillAverages(const ResultSummary &summary)
{
    for (int type = 0; type < GameTypeCount; ++type)
        setRowCells(AveragesStringGrid, type, countCells(summary.TypeCounts(GameType(type))), 1);
    setRowCells(AveragesStringGrid, GameTypeCount, countCells(summary.Totals()), 1);
}

void TResultsForm::clearTables()
{
    ScoresStringGrid->setRowCount(0);
    ResultsLabel->clear();
    for (int row = 0; row < AveragesStringGrid->rowCount(); ++row)
        setRowCells(AveragesStringGrid, row, {QString(), QString(), QString(), QString()}, 1);
}

void TResultsForm::ExportResults()
{
    exportTable(*ScoresStringGrid, QStringLiteral("VESK Results for "), QStringLiteral("VESK Voda Export Results"));
}

void TResultsForm::ExportTotals()
{
    exportTable(*AveragesStringGrid, QStringLiteral("VESK Results Totals for "),
                QStringLiteral("VESK Voda Export Result Totals"));
}

void TResultsForm::exportTable(const QTableWidget &table, const QString &leadingWords, const QString &title)
{
    SaveExport(*m_services.dialogs, title, ExportFileName(leadingWords, ShownPlayer, TodayShortDate()), csvText(table));
}

void TResultsForm::ShowProgress()
{
    if (!ProgressForm)
        ProgressForm = new TProgressForm(m_services, this);
    ProgressForm->ShowFor(ShownPlayer);
}
