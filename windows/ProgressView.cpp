// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ProgressView.h"

#include "FormStyle.h"
#include "TimeChart.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr qint64 DayMillis = 24 * 60 * 60 * 1000;
// Up to this many games each get a marker; more would merge into a blur.
constexpr int MarkedGameLimit = 100;
constexpr int RowHeight = 22;

const QColor GamesColour(0, 0, 128);
const QColor BestColour(30, 130, 60);
const QColor AverageColour(200, 110, 30);

QLabel *headingLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(TimesFont(17, true));
    SetTextColour(label, VeskColours::Navy);
    return label;
}

// A read-only table whose columns fit their texts; the stretched column,
// if any, takes the width left over, so that no scrolling sideways is
// needed.
QTableWidget *makeTable(QWidget *parent, const QString &accessibleName, const QStringList &headings,
                        std::optional<int> stretchedColumn)
{
    auto *table = new QTableWidget(0, int(headings.size()), parent);
    table->setAccessibleName(accessibleName);
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->setTabKeyNavigation(false); // Tab leaves the table; the arrows move in it
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(RowHeight);
    table->verticalHeader()->setMinimumSectionSize(RowHeight);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (stretchedColumn)
        table->horizontalHeader()->setSectionResizeMode(*stretchedColumn, QHeaderView::Stretch);
    SetBackground(table, VeskColours::List);
    return table;
}

int historyColumn(const char *heading)
{
    return int(HistoryHeadings().indexOf(QLatin1String(heading)));
}

int aidsColumn()
{
    return historyColumn("Aids");
}

void fillTable(QTableWidget *table, const QVector<QStringList> &rows)
{
    table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            // The whole text on hovering, where the column cuts it short.
            auto *item = new QTableWidgetItem(rows[row][column]);
            item->setToolTip(rows[row][column]);
            table->setItem(row, column, item);
        }
    }
    // Sized once the cells are in: a header that sized its columns to their
    // contents by itself would measure every cell again at each new item.
    for (int column = 0; column < table->columnCount(); ++column) {
        if (table->horizontalHeader()->sectionResizeMode(column) != QHeaderView::Stretch)
            table->resizeColumnToContents(column);
    }
}

// The time the chart spans: every game, with a margin so that the first and
// the last marker are not cut in half by the plot's edge. A single game gets
// a day on either side.
std::pair<double, double> timeSpan(const QVector<QPointF> &points)
{
    const auto [first, last] = std::minmax_element(points.cbegin(), points.cend(),
                                                   [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    const double margin = first->x() == last->x() ? double(DayMillis) : (last->x() - first->x()) * 0.03;
    return {first->x() - margin, last->x() + margin};
}

} // namespace

ProgressView::ProgressView(QWidget *parent) : QWidget(parent)
{
    buildLayout();
    setProgress(QString(), ProgressData());
}

void ProgressView::buildLayout()
{
    setFont(TimesFont(16));
    SetBackground(this, VeskColours::Window);

    auto *typeLabel = new QLabel(QStringLiteral("&Game type:"), this);
    TypeCombo = new QComboBox(this);
    TypeCombo->setAccessibleName(QStringLiteral("Game type"));
    TypeCombo->addItem(QStringLiteral("All game types"));
    for (int type = 0; type < GameTypeCount; ++type)
        TypeCombo->addItem(GameTypeCaption(GameType(type)));
    typeLabel->setBuddy(TypeCombo);
    connect(TypeCombo, &QComboBox::currentIndexChanged, this, &ProgressView::showChosenType);

    EmptyLabel = new QLabel(this);
    EmptyLabel->setAlignment(Qt::AlignCenter);
    EmptyLabel->setWordWrap(true);
    EmptyLabel->setFont(TimesFont(22));
    SetTextColour(EmptyLabel, VeskColours::Navy);

    m_content = new QWidget(this);
    SuccessChart = makeChart(QStringLiteral("Success rate chart"), QStringLiteral("%.0f%%"));
    PaceChart = makeChart(QStringLiteral("Pace chart"), QStringLiteral("%.1f s"));

    LastGamesLabel = headingLabel(m_content);
    LastGamesLabel->setText(QStringLiteral("Last games, newest first"));
    // The aids stand beside the answers they go with (the history's own
    // order keeps them last) and take the width left over, wrapped over as
    // many lines as they need there; each cell's tooltip holds its text too.
    LastGamesTable = makeTable(m_content, QStringLiteral("Last games"), HistoryHeadings(), std::nullopt);
    LastGamesTable->horizontalHeader()->moveSection(aidsColumn(), historyColumn("Wrong") + 1);
    LastGamesTable->setWordWrap(true);
    LastGamesTable->viewport()->installEventFilter(this);
    HardestLabel = headingLabel(m_content);
    HardestTable = makeTable(m_content, QStringLiteral("Questions answered wrong most often"),
                             {QStringLiteral("Game"), QStringLiteral("Line"), QStringLiteral("Right answer"),
                              QStringLiteral("Wrong")},
                             0);

    auto *top = new QHBoxLayout;
    top->addWidget(typeLabel);
    top->addWidget(TypeCombo);
    top->addStretch();

    auto *charts = new QHBoxLayout;
    charts->addWidget(SuccessChart.view);
    charts->addWidget(PaceChart.view);

    auto *lastGames = new QVBoxLayout;
    lastGames->addWidget(LastGamesLabel);
    lastGames->addWidget(LastGamesTable);
    auto *hardest = new QVBoxLayout;
    hardest->addWidget(HardestLabel);
    hardest->addWidget(HardestTable);
    auto *tables = new QHBoxLayout;
    // Shares that fit both tables' columns in the window's first width.
    tables->addLayout(lastGames, 5);
    tables->addLayout(hardest, 3);

    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->addLayout(charts, 1);
    content->addLayout(tables, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(EmptyLabel, 1);
    layout->addWidget(m_content, 1);
}

bool ProgressView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LastGamesTable->viewport() && event->type() == QEvent::Resize)
        fitAids();
    return QWidget::eventFilter(watched, event);
}

// The aids' column takes what the others leave of the table's width (at
// least its heading's), and each row grows as tall as its aids need there.
void ProgressView::fitAids()
{
    const int column = aidsColumn();
    const QHeaderView *header = LastGamesTable->horizontalHeader();
    int others = 0;
    for (int other = 0; other < LastGamesTable->columnCount(); ++other)
        others += other == column ? 0 : header->sectionSize(other);
    LastGamesTable->setColumnWidth(column,
                                   std::max(header->sectionSizeHint(column),
                                            LastGamesTable->viewport()->width() - others));
    // The cell's text margins, as the style lays the text out.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, LastGamesTable) + 1;
    const QRect room(0, 0, std::max(1, LastGamesTable->columnWidth(column) - 2 * margin), 1 << 20);
    const QFontMetrics metrics(LastGamesTable->font());
    for (int row = 0; row < LastGamesTable->rowCount(); ++row) {
        const QTableWidgetItem *aids = LastGamesTable->item(row, column);
        const int textHeight = aids ? metrics.boundingRect(room, Qt::TextWordWrap, aids->text()).height() : 0;
        LastGamesTable->setRowHeight(row, std::max(RowHeight, textHeight + 2 * margin));
    }
}

ProgressView::Chart ProgressView::makeChart(const QString &accessibleName, const QString &valueFormat)
{
    Chart chart;
    chart.view = new TimeChart(valueFormat, m_content);
    chart.view->setAccessibleName(accessibleName);
    chart.view->setMinimumSize(320, 240);
    chart.games = chart.view->addLine(QStringLiteral("Each game"), QPen(GamesColour, 2, Qt::SolidLine));
    chart.best = chart.view->addLine(QStringLiteral("Best"), QPen(BestColour, 2, Qt::DashLine));
    chart.average = chart.view->addLine(QStringLiteral("Average"), QPen(AverageColour, 2, Qt::DashDotLine));
    return chart;
}

void ProgressView::setProgress(const QString &player, const ProgressData &data)
{
    m_player = player;
    m_data = data;
    // Every new player starts with all the games.
    const QSignalBlocker blocker(TypeCombo);
    TypeCombo->setCurrentIndex(0);
    showChosenType();
}

TypeFilter ProgressView::chosenFilter() const
{
    const int index = TypeCombo->currentIndex();
    return index <= 0 ? TypeFilter() : TypeFilter(GameType(index - 1));
}

void ProgressView::showChosenType()
{
    const TypeFilter filter = chosenFilter();
    const bool anyGame = !m_data.attempts.isEmpty();
    TypeCombo->setEnabled(anyGame);
    const QVector<AttemptSummary> lastGames = LastGames(m_data.attempts, filter, LastGameCount);
    if (lastGames.isEmpty()) {
        EmptyLabel->setText(filter ? QStringLiteral("No %1 games yet. Play one and your progress appears here.")
                                         .arg(GameTypeCaption(*filter))
                                   : QStringLiteral("No games yet. Play a game and your progress appears here."));
        m_content->hide();
        EmptyLabel->show();
        return;
    }
    EmptyLabel->hide();

    const ProgressSeries success = SuccessSeries(m_data.attempts, filter);
    const ProgressSeries pace = PaceSeries(m_data.attempts, filter);
    // Games left before their first answer have no rate and no pace: without
    // a single point the charts would be empty axes.
    const bool anyPoint = !success.points.isEmpty();
    SuccessChart.view->setVisible(anyPoint);
    PaceChart.view->setVisible(anyPoint);
    if (anyPoint) {
        fillChart(SuccessChart, QStringLiteral("Success rate"), success, SuccessSummaryText(success), 100);
        double slowest = 0;
        for (const QPointF &point : std::as_const(pace.points))
            slowest = std::max(slowest, point.y());
        fillChart(PaceChart, QStringLiteral("Seconds per answer"), pace, PaceSummaryText(pace),
                  std::max(1.0, std::ceil(slowest * 1.1)));
    }
    QVector<QStringList> rows;
    for (const AttemptSummary &game : lastGames)
        rows.append(HistoryCells(game));
    fillTable(LastGamesTable, rows);
    fitAids();
    fillHardest(filter);
    m_content->show();
}

void ProgressView::fillChart(Chart &chart, const QString &title, const ProgressSeries &series, const QString &summary,
                             double valueCeiling)
{
    const auto [from, to] = timeSpan(series.points);
    chart.games->points = series.points;
    // A game on its own has no line to draw, so a few games get markers.
    chart.games->markers = series.points.size() <= MarkedGameLimit;
    chart.best->points = {{from, series.best}, {to, series.best}};
    chart.average->points = {{from, series.average}, {to, series.average}};
    chart.view->setTimeRange(from, to);
    chart.view->setValueCeiling(valueCeiling);
    chart.view->setTitle(title + QStringLiteral(": ") + summary);
    const qsizetype games = series.points.size();
    chart.view->setAccessibleDescription(
        QStringLiteral("%1 of %2 %3. %4")
            .arg(title)
            .arg(games)
            .arg(games == 1 ? QStringLiteral("game") : QStringLiteral("games"), summary));
}

void ProgressView::fillHardest(TypeFilter filter)
{
    const QVector<QuestionRecord> hardest = HardestQuestions(m_data.questions, filter, HardestQuestionCount);
    QVector<QStringList> rows;
    for (const QuestionRecord &question : hardest)
        rows.append(HardestQuestionCells(question));
    HardestLabel->setText(hardest.isEmpty() ? QStringLiteral("No question answered wrong yet.")
                                            : QStringLiteral("Questions answered wrong most often"));
    fillTable(HardestTable, rows);
    HardestTable->setVisible(!hardest.isEmpty());
}
