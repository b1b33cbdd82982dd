// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "GameTableModel.h"

#include "GameForm.h"
#include "GameText.h"

#include <QBrush>
#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QUndoCommand>

namespace {

// Problem rows take the reddish colour; the grey one marks rows that do not fit the game type's
// form and so can only be changed in the stored line.
const QColor ProblemBackground(255, 214, 214);
const QColor AsStoredBackground(235, 235, 235);

// The longest the checks of a file just opened hold up the event loop at a time.
constexpr qint64 CheckSliceMs = 5;

// Typing in one cell or in the line of one question makes one undo step.
constexpr int LineEditId = 1;

} // namespace

// One question line changed.
class LineCommand : public QUndoCommand
{
public:
    // Keeps the row's text before and after the change, so redo and undo each just put one of the
    // two back through replaceLine.
    LineCommand(GameTableModel &model, int row, QString before, QString after)
        : m_model(model), m_row(row), m_before(std::move(before)), m_after(std::move(after))
    {
        setText(QStringLiteral("Edit question %1").arg(row + 1));
    }
    void redo() override { m_model.replaceLine(m_row, m_after); }
    void undo() override { m_model.replaceLine(m_row, m_before); }
    int id() const override { return LineEditId; }
    // QUndoStack offers only commands with the same id for merging, and only LineCommand returns
    // LineEditId, so the cast holds. An edit to the same row keeps the first before-text and takes
    // the newest after-text, so typing several times in row 3 undoes in one step; any other row
    // starts a new step.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const LineCommand *>(other);
        if (next->m_row != m_row)
            return false;
        m_after = next->m_after;
        return true;
    }

private:
    GameTableModel &m_model;
    int m_row;
    QString m_before;
    QString m_after;
};

// Question lines added, or taken away.
class RowsCommand : public QUndoCommand
{
public:
    // One class serves both ways: a delete keeps the removed lines, so its undo puts them back at
    // the same row.
    RowsCommand(GameTableModel &model, int row, QStringList lines, bool adding)
        : m_model(model), m_row(row), m_lines(std::move(lines)), m_adding(adding)
    {
        setText(adding ? QStringLiteral("Add questions") : QStringLiteral("Delete questions"));
    }
    void redo() override { m_adding ? add() : drop(); }
    void undo() override { m_adding ? drop() : add(); }

private:
    void add() { m_model.addLines(m_row, m_lines); }
    void drop() { m_model.dropLines(m_row, int(m_lines.size())); }

    GameTableModel &m_model;
    int m_row;
    QStringList m_lines;
    bool m_adding;
};

// A question taken to another row.
class MoveCommand : public QUndoCommand
{
public:
    MoveCommand(GameTableModel &model, int from, int to) : m_model(model), m_from(from), m_to(to)
    {
        setText(QStringLiteral("Move question %1").arg(from + 1));
    }
    // Undo swaps the two rows, so moving row 2 to 5 is undone by moving 5 back to 2.
    void redo() override { m_model.shiftLine(m_from, m_to); }
    void undo() override { m_model.shiftLine(m_to, m_from); }

private:
    GameTableModel &m_model;
    int m_from;
    int m_to;
};

// The column count is fixed here from the type's form and is not recounted later.
GameTableModel::GameTableModel(GameType type, const ContentChecker *checker, QUndoStack *undo, QObject *parent)
    : QAbstractTableModel(parent), m_type(type), m_checker(checker), m_undo(undo),
      m_columns(int(FormColumns(type).size()))
{}

// Every row starts unchecked, with an unknown fit (-1) and no problems. Checking then runs in
// slices, so opening a large file does not freeze the window.
void GameTableModel::resetLines(const QStringList &lines)
{
    beginResetModel();
    m_lines = lines;
    m_problems = QVector<QVector<LineProblem>>(lines.size());
    m_checked = QVector<bool>(lines.size(), false);
    m_fits = QVector<signed char>(lines.size(), -1);
    m_unchecked = int(lines.size());
    m_problemCount = 0;
    endResetModel();
    checkSlice();
}

// Each slice scans from row 0, skips rows already checked, and checks until the time slice runs
// out. At least one row is checked per call while any remain. The changed range runs from the
// first to the last row checked, and may cover rows checked in earlier slices. If unchecked rows
// remain, a zero-delay timer runs the next slice after the event loop has had its turn.
void GameTableModel::checkSlice()
{
    QElapsedTimer timer;
    timer.start();
    const int before = m_problemCount;
    int first = int(m_lines.size());
    int last = -1;
    for (int row = 0; row < m_lines.size() && m_unchecked > 0 && timer.elapsed() < CheckSliceMs; ++row) {
        if (m_checked.at(row))
            continue;
        check(row);
        first = std::min(first, row);
        last = row;
    }
    if (last >= 0) {
        Q_EMIT dataChanged(index(first, 0), index(last, m_columns - 1));
        Q_EMIT headerDataChanged(Qt::Vertical, first, last);
    }
    if (m_unchecked > 0)
        QTimer::singleShot(0, this, &GameTableModel::checkSlice);
    // The count is also sent once all rows are checked, so a file with no problems still reports
    // its final 0.
    if (m_problemCount != before || m_unchecked == 0)
        Q_EMIT problemCountChanged(m_problemCount);
}

// An unchanged line pushes nothing. Pushing runs redo at once, which is what actually stores the
// line.
void GameTableModel::setLine(int row, const QString &line)
{
    if (m_lines.at(row) != line)
        m_undo->push(new LineCommand(*this, row, m_lines.at(row), line));
}

void GameTableModel::insertLines(int row, const QStringList &lines)
{
    if (!lines.isEmpty())
        m_undo->push(new RowsCommand(*this, row, lines, true));
}

// Copies the lines before removing them, so undo can restore the exact text.
void GameTableModel::removeLines(int row, int count)
{
    if (count > 0)
        m_undo->push(new RowsCommand(*this, row, m_lines.mid(row, count), false));
}

void GameTableModel::moveLine(int from, int to)
{
    if (from != to)
        m_undo->push(new MoveCommand(*this, from, to));
}

// Replacing the text makes the cached fit unknown again, so fitsTheForm works it out afresh.
void GameTableModel::replaceLine(int row, const QString &line)
{
    m_lines[row] = line;
    m_fits[row] = -1;
    const int before = m_problemCount;
    check(row);
    Q_EMIT dataChanged(index(row, 0), index(row, m_columns - 1));
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    if (m_problemCount != before)
        Q_EMIT problemCountChanged(m_problemCount);
}

// The four lists are inserted at the same index to stay aligned row for row. Each added row is
// checked at once, so m_unchecked goes up and straight back down.
void GameTableModel::addLines(int row, const QStringList &lines)
{
    beginInsertRows({}, row, row + int(lines.size()) - 1);
    for (int i = 0; i < lines.size(); ++i) {
        m_lines.insert(row + i, lines[i]);
        m_problems.insert(row + i, {});
        m_checked.insert(row + i, false);
        m_fits.insert(row + i, -1);
        ++m_unchecked;
        check(row + i);
    }
    endInsertRows();
    Q_EMIT problemCountChanged(m_problemCount);
}

// Removes at the same index count times, because each removal moves the next row up into it.
// Clearing the problems first takes this row's problems off the total. A row that was never
// checked also comes off m_unchecked.
void GameTableModel::dropLines(int row, int count)
{
    beginRemoveRows({}, row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        setProblems(row, {});
        if (!m_checked.at(row))
            --m_unchecked;
        m_lines.removeAt(row);
        m_problems.removeAt(row);
        m_checked.removeAt(row);
        m_fits.removeAt(row);
    }
    endRemoveRows();
    Q_EMIT problemCountChanged(m_problemCount);
}

void GameTableModel::shiftLine(int from, int to)
{
    // The model's rows go before the row given; downwards that is the one
    // after the question's new place.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_lines.move(from, to);
    m_problems.move(from, to);
    m_checked.move(from, to);
    m_fits.move(from, to);
    endMoveRows();
    Q_EMIT headerDataChanged(Qt::Vertical, std::min(from, to), std::max(from, to));
}

// Without a checker the row is still marked checked, with whatever problems it already had.
void GameTableModel::check(int row)
{
    if (m_checker)
        setProblems(row, m_checker->lineProblemsAtFields(m_type, GameText::fromText(m_lines.at(row)), 0));
    if (!m_checked.at(row)) {
        m_checked[row] = true;
        --m_unchecked;
    }
}

// The total changes by the difference: a row going from 2 problems to 3 adds 1.
void GameTableModel::setProblems(int row, QVector<LineProblem> problems)
{
    m_problemCount += int(problems.size()) - int(m_problems.at(row).size());
    m_problems[row] = std::move(problems);
}

// The cached fit is 1 or 0 once known and -1 until then. It is filled lazily, even from const
// callers.
bool GameTableModel::fitsTheForm(int row) const
{
    if (m_fits.at(row) < 0)
        m_fits[row] = CellsFromLine(m_type, m_lines.at(row)).has_value() ? 1 : 0;
    return m_fits.at(row) == 1;
}

// Problems about the whole line, or about a field with no column of its own, are named "Question".
QString GameTableModel::columnName(int field) const
{
    const int column = field == WholeLine ? -1 : ColumnOfField(m_type, field);
    return column < 0 ? QStringLiteral("Question") : FormColumns(m_type).at(column).title;
}

QStringList GameTableModel::problemTexts(int row) const
{
    QStringList texts;
    for (const LineProblem &problem : m_problems.at(row))
        texts << columnName(problem.field) + QStringLiteral(": ") + problem.text;
    return texts;
}

int GameTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int GameTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

// Cells come from the nearest split of the line, and value() gives an empty cell past its end.
// Problems without a column are shown on column 0. A problem's red background wins over the grey
// of a line that does not fit the form.
QVariant GameTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return NearestCells(m_type, m_lines.at(row)).value(index.column());
    if (role != Qt::BackgroundRole && role != Qt::ToolTipRole)
        return {};
    QStringList here;
    for (const LineProblem &problem : m_problems.at(row)) {
        const int column = problem.field == WholeLine ? -1 : ColumnOfField(m_type, problem.field);
        if (column == index.column() || (column < 0 && index.column() == 0))
            here << problem.text;
    }
    if (role == Qt::ToolTipRole) {
        if (!fitsTheForm(row))
            here.prepend(QStringLiteral("This question is edited as stored, in the line below the table."));
        return here.isEmpty() ? QVariant() : QVariant(here.join(u'\n'));
    }
    if (!here.isEmpty())
        return QBrush(ProblemBackground);
    if (!fitsTheForm(row))
        return QBrush(AsStoredBackground);
    return {};
}

QVariant GameTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return FormColumns(m_type).value(section).title;
    const QString number = QString::number(section + 1);
    // Row numbers count from 1, and " !" marks rows that have problems; value() copes with a
    // section past the end.
    return m_problems.value(section).isEmpty() ? number : number + QStringLiteral(" !");
}

// Only rows that fit the form can be edited in the table; the rest are changed through the stored
// line.
Qt::ItemFlags GameTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && fitsTheForm(index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

// A refused text is reported through cellRefused and nothing changes. Otherwise the whole line is
// rebuilt from its cells with this one replaced, and sent through setLine so the edit can be
// undone. Text equal to the old cell still returns true.
bool GameTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !fitsTheForm(index.row()))
        return false;
    const QString text = value.toString();
    if (const QString fault = CellTextFault(text); !fault.isEmpty()) {
        Q_EMIT cellRefused(fault);
        return false;
    }
    QStringList cells = NearestCells(m_type, m_lines.at(index.row()));
    cells[index.column()] = text;
    setLine(index.row(), LineFromCells(m_type, cells));
    return true;
}
