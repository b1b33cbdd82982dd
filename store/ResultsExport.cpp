// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ResultsExport.h"

#include "Dialogs.h"
#include "VeskError.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// The save dialog's one filter, for every export.
const QString CsvFilter = QStringLiteral("CSV (Comma delimited)(*.csv)");

bool needsQuotes(const QString &cell)
{
    for (const QChar c : cell) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

QString quoted(QString cell)
{
    cell.replace(u'"', QStringLiteral("\"\""));
    return u'"' + cell + u'"';
}

} // namespace

QString ExportFileName(const QString &leadingWords, const QString &player, const QString &date)
{
    QString name = leadingWords + player + u' ' + date;
    name.replace(u'/', u'-');
    return name + QStringLiteral(".csv");
}

QString CsvLine(const QStringList &cells)
{
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += u',';
        line += needsQuotes(cells[i]) ? quoted(cells[i]) : cells[i];
    }
    line += QStringLiteral("\r\n");
    return line;
}

void WriteExportFile(const QString &fileName, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw VeskError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

void SaveExport(Dialogs &dialogs, const QString &title, const QString &proposedName, const QString &text)
{
    const std::optional<QString> fileName =
        dialogs.askSaveFileName({title, CsvFilter, QStringLiteral("csv"), proposedName});
    if (!fileName)
        return;
    if (QFileInfo::exists(*fileName)
        && !dialogs.confirm(QStringLiteral("The file already exists.\nDo you want to overwrite it?")))
        return;
    WriteExportFile(*fileName, text);
    dialogs.showInformation(QStringLiteral("The file has been saved successfully."));
}
