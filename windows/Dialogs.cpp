// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Dialogs.h"

#include "ResultsExport.h"

#include <QFileInfo>

void SaveExport(Dialogs &dialogs, const QString &title, const QString &proposedName, const QString &text)
{
    // Filter and suffix are fixed to CSV, so a name typed without an extension gets "csv" added.
    const std::optional<QString> fileName = dialogs.askSaveFileName(
        {title, QStringLiteral("CSV (Comma delimited)(*.csv)"), QStringLiteral("csv"), proposedName});
    if (!fileName)
        return;
    // The save dialog does not warn about an existing file, so the question is asked here.
    if (QFileInfo::exists(*fileName)
        && !dialogs.confirm(QStringLiteral("The file already exists.\nDo you want to overwrite it?")))
        return;
    WriteExportFile(*fileName, text);
    // Reached only once the write has returned.
    dialogs.showInformation(QStringLiteral("The file has been saved successfully."));
}
