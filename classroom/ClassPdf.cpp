// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassPdf.h"

#include "VeskError.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

// Each pupil's line: the name, then per game type its cell's text, then
// the aids, in columns as wide as the page allows; aids too long for their
// column end in "…".
void printClass(QPainter &painter, const PrintedClass &printed)
{
    // The painter's window is the page's drawing area in logical units; every width below is a
    // share of it.
    const int width = painter.window().width();
    QFont heading = painter.font();
    heading.setPointSize(14);
    heading.setBold(true);
    QFont body = painter.font();
    body.setPointSize(8);
    QFont bold = body;
    bold.setBold(true);

    painter.setFont(heading);
    const int headingHeight = painter.fontMetrics().height();
    painter.drawText(QRect(0, 0, width, headingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Class %1 — %2").arg(printed.name, PeriodText(printed.period)));

    painter.setFont(body);
    // Each line is one and a half times the body font's height, which leaves room above and below
    // the text.
    const int lineHeight = painter.fontMetrics().height() * 3 / 2;
    const int nameWidth = width / 5;
    const int aidsWidth = width / 4;
    // For a width of 1,000, names take 200 and aids 250. The 550 left is split evenly among the
    // game types, and integer division drops any remainder.
    const int cellWidth = (width - nameWidth - aidsWidth) / GameTypeCount;
    // The table starts one heading's height below the heading, leaving a blank band.
    int y = headingHeight * 2;
    const auto printLine = [&](const QString &name, const QStringList &cells, const QFont &font) {
        painter.setFont(font);
        painter.drawText(QRect(0, y, nameWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
        for (int column = 0; column < GameTypeCount; ++column) {
            // cells must hold a text per game type, then the aids last. Both cellsOf and the
            // header list are built that way.
            painter.drawText(QRect(nameWidth + column * cellWidth, y, cellWidth, lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, cells[column]);
        }
        painter.drawText(QRect(width - aidsWidth, y, aidsWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(cells.constLast(), Qt::ElideRight, aidsWidth));
        y += lineHeight;
        // A rule under each line, drawn after y has moved down to the line's foot.
        painter.drawLine(0, y, width, y);
    };
    const auto cellsOf = [](const OverviewRow &row) {
        QStringList cells;
        for (const OverviewCell &cell : row.cells)
            cells << CellText(cell);
        return cells << AidsCellText(row.aids);
    };
    QStringList types;
    for (int type = 0; type < GameTypeCount; ++type)
        types << GameTypeCaption(GameType(type));
    types << QStringLiteral("Aids");
    printLine(QStringLiteral("Pupil"), types, bold);
    for (const OverviewRow &row : printed.overview.pupils)
        printLine(QStringLiteral("%1 (%2)").arg(row.pupil.player, row.pupil.account), cellsOf(row), body);
    printLine(ClassAverageCaption(), cellsOf(printed.overview.average), bold);
}

} // namespace

void WriteOverviewPdf(const QString &fileName, const QVector<PrintedClass> &classes)
{
    // QSaveFile writes to a file of its own and puts it in place of fileName only on commit. A
    // throw before the commit leaves any file already at fileName as it was.
    QSaveFile file(fileName);
    const auto fail = [&] {
        // The message carries QSaveFile's own reason for the failure.
        throw VeskError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    {
        // The inner block destroys the painter and then the writer before commit. Ending the
        // painter is what finishes the PDF into the file; committing earlier would save an
        // unfinished document.
        QPdfWriter writer(&file);
        // A4 landscape, the page width printClass divides among its columns.
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        QStringList names;
        for (const PrintedClass &printed : classes)
            names << printed.name;
        writer.setTitle(QStringLiteral("VESK class results: %1").arg(names.join(QStringLiteral(", "))));
        writer.setCreator(QStringLiteral("VESK Voda"));
        QPainter painter(&writer);
        for (int index = 0; index < classes.size(); ++index) {
            // The painter's first page exists from the start; a new page is taken only between
            // classes, so each class starts on a page of its own.
            if (index > 0)
                writer.newPage();
            printClass(painter, classes[index]);
        }
    }
    if (!file.commit())
        fail();
}
