// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassReport.h"

#include "ResultSummary.h"
#include "ResultsExport.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace {

// The columns of numbers, lined up on the right in the text table.
constexpr std::array<int, 4> NumberColumns = {4, 5, 6, 7};

// Adds a row's counts to a running sum and keeps the latest last game. A sum whose time is still
// invalid takes the row's, so the first row sets it.
void addTo(ReportLine &sum, const PupilTypeRow &row)
{
    sum.games += row.games;
    sum.right += row.right;
    sum.wrong += row.wrong;
    if (!sum.lastPlayed.isValid() || row.lastPlayed > sum.lastPlayed)
        sum.lastPlayed = row.lastPlayed;
    AddAids(sum.aids, AidsOf(row));
}

ReportLine emptySum(const QString &className, std::optional<GameType> type)
{
    ReportLine sum;
    sum.kind = ReportLine::Kind::ClassSum;
    sum.className = className;
    sum.type = type;
    return sum;
}

// The sums of one class's rows: per game type in the order of the types,
// then over all types; nothing when no pupil of it played.
QVector<ReportLine> classSums(const QString &className, const QVector<PupilTypeRow> &rows)
{
    // There is one slot per game type, indexed by the type's value, so the sums come out in the
    // enum's order whatever order the rows had. A slot stays empty until a row of its type
    // arrives.
    std::array<std::optional<ReportLine>, GameTypeCount> perType;
    std::optional<ReportLine> overall;
    for (const PupilTypeRow &row : rows) {
        // A row without a type is a pupil with no games and adds nothing to any sum.
        if (!row.type)
            continue;
        auto &sum = perType[size_t(*row.type)];
        if (!sum)
            sum = emptySum(className, row.type);
        addTo(*sum, row);
        // The overall sum is created with the first typed row, so it exists exactly when at least
        // one per-type sum does.
        if (!overall)
            overall = emptySum(className, std::nullopt);
        addTo(*overall, row);
    }
    QVector<ReportLine> sums;
    for (const auto &sum : perType) {
        if (sum)
            sums.append(*sum);
    }
    if (overall)
        sums.append(*overall);
    return sums;
}

ReportLine pupilLine(const PupilTypeRow &row)
{
    // The brace initialisation follows ReportLine's field order, so a field added or moved there
    // must be moved here too.
    return {ReportLine::Kind::Pupil, row.className, row.player, row.account, row.type, row.games, row.right, row.wrong,
            row.lastPlayed,          AidsOf(row)};
}

QString successText(const ReportLine &line)
{
    // The first value is right plus wrong: 3 right and 1 wrong pass 4, 3 and 1.
    return WinPercentage({line.right + line.wrong, line.right, line.wrong});
}

bool isTerminalTrick(QChar c)
{
    // Other_Control covers the C0 and C1 control characters, such as escape. 0x202A to 0x202E are
    // the bidirectional embeddings and overrides, and 0x2066 to 0x2069 are the isolates; these can
    // reorder how the rest of a line is shown.
    const char16_t code = c.unicode();
    return c.category() == QChar::Other_Control || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069);
}

QString shownOnTerminal(QString text)
{
    // Each UTF-16 unit is checked on its own and replaced in place on the copy taken by value. The
    // text keeps its length, so the column widths measured later still match.
    for (QChar &c : text) {
        if (isTerminalTrick(c))
            c = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

bool ReportLine::operator==(const ReportLine &other) const
{
    return std::tie(kind, className, player, account, type, games, right, wrong, lastPlayed, aids.aided,
                    aids.unrecorded, aids.aids)
        == std::tie(other.kind, other.className, other.player, other.account, other.type, other.games, other.right,
                    other.wrong, other.lastPlayed, other.aids.aided, other.aids.unrecorded, other.aids.aids);
}

QVector<ReportLine> ClassReportLines(const QVector<PupilTypeRow> &rows)
{
    QVector<ReportLine> lines;
    // Each pass takes the run of consecutive rows with the same class name, from first up to end.
    // Rows are not regrouped, so a class split across the input gets two runs, each with its own
    // sums. Rows A, A, B give pupil A, pupil A, the sums of A, pupil B, then the sums of B.
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype end = first;
        while (end < rows.size() && rows[end].className == rows[first].className)
            ++end;
        const QVector<PupilTypeRow> group = rows.mid(first, end - first);
        for (const PupilTypeRow &row : group)
            lines.append(pupilLine(row));
        if (!rows[first].className.isEmpty())
            lines += classSums(rows[first].className, group);
        first = end;
    }
    return lines;
}

bool HasGames(const QVector<PupilTypeRow> &rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const PupilTypeRow &row) { return row.games > 0; });
}

QStringList ClassReportHeadings()
{
    return {QStringLiteral("Class"),     QStringLiteral("Player"),  QStringLiteral("Account"),
            QStringLiteral("Game Type"), QStringLiteral("Games"),   QStringLiteral("Right"),
            QStringLiteral("Wrong"),     QStringLiteral("Success"), QStringLiteral("Last Played"),
            QStringLiteral("Aids")};
}

QStringList ClassReportCells(const ReportLine &line)
{
    // Ten cells are returned, matching the ten headings, with the figures after Games left empty.
    if (line.kind == ReportLine::Kind::Pupil && !line.type)
        return {line.className,      line.player, line.account, QStringLiteral("no games"),
                QStringLiteral("0"), QString(),   QString(),    QString(),
                QString(),           QString()};
    const QString type = line.type ? GameTypeCaption(*line.type) : QStringLiteral("All types");
    return {line.className,
            line.player,
            line.account,
            type,
            QString::number(line.games),
            QString::number(line.right),
            QString::number(line.wrong),
            successText(line),
            PlayedAtText(line.lastPlayed),
            AidsCellText(line.aids)};
}

QString ClassReportCsv(const QVector<ReportLine> &lines)
{
    QString text = CsvLine(ClassReportHeadings());
    for (const ReportLine &line : lines)
        text += CsvLine(ClassReportCells(line));
    return text;
}

QString ClassReportText(const QVector<ReportLine> &lines)
{
    // Row 0 of the table holds the headings, so table row r shows lines[r - 1].
    QVector<QStringList> table;
    table.append(ClassReportHeadings());
    for (const ReportLine &line : lines) {
        QStringList cells = ClassReportCells(line);
        // Column 1 is the player's, which is empty for a sum. The label fills it before the cells
        // are cleaned.
        if (line.kind == ReportLine::Kind::ClassSum)
            cells[1] = QStringLiteral("(class sum)");
        for (QString &cell : cells)
            cell = shownOnTerminal(cell);
        table.append(cells);
    }
    // Widths are counted in UTF-16 units over the headings and every cleaned cell; the widest cell
    // in each column sets its width.
    QVector<qsizetype> widths(table.first().size(), 0);
    for (const QStringList &cells : std::as_const(table)) {
        for (qsizetype column = 0; column < cells.size(); ++column)
            widths[column] = std::max(widths[column], cells[column].size());
    }
    const auto isNumber = [](qsizetype column) {
        return std::find(NumberColumns.begin(), NumberColumns.end(), column) != NumberColumns.end();
    };
    QString text;
    for (qsizetype row = 0; row < table.size(); ++row) {
        // From the second report line on, a class name that differs from the previous line's
        // starts with a blank line. The headings row and the first report line never get one.
        if (row > 1 && lines[row - 1].className != lines[row - 2].className)
            text += u'\n';
        QStringList padded;
        for (qsizetype column = 0; column < table[row].size(); ++column) {
            const QString &cell = table[row][column];
            padded.append(isNumber(column) ? cell.rightJustified(widths[column]) : cell.leftJustified(widths[column]));
        }
        QString line = padded.join(QStringLiteral("  "));
        // Left-justified cells are padded to the column width, the last column included, so the
        // padding after the last visible text is dropped here.
        while (line.endsWith(u' '))
            line.chop(1);
        text += line + u'\n';
    }
    return text;
}
