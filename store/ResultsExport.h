// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QString>
#include <QStringList>

// The comma-separated files the results and progress windows save.

// The proposed name of an export: the leading words, the player, a blank,
// the date and ".csv", as in "VESK Results for Anna 6-12-2026.csv". Every "/"
// becomes "-": the date's separators would otherwise make folders of it, and
// a player named "a/b" must not point the name into another folder. The
// extension is part of the proposal because a date such as "13.12.2026"
// already ends in something the save dialog takes for an extension.
QString ExportFileName(const QString &leadingWords, const QString &player, const QString &date);

// One line of an export: the cells joined by commas, ending in CR LF. A cell
// holding a comma, a double quote or a line break is wrapped in double quotes
// with each quote inside doubled, so that it stays one field. A text cell
// that begins with "=", "+", "-", "@", a tab or a carriage return gets a
// leading apostrophe first, so that a spreadsheet shows it as text rather
// than running it as a formula; a number such as "-5" or "-0.5" stays as it
// is. Every other cell is written exactly as it is.
QString CsvLine(const QStringList &cells);

// Writes text to fileName as UTF-8. The file is replaced as a whole or not at
// all: a failed write leaves an older file of that name as it was. A
// character device (/dev/null) is written where it is, never replaced; a
// folder or another special file is refused. Raises VeskError "Cannot create
// file "<fileName>". <reason>" when it fails, with the system's reason (no
// space left on the device, permission denied).
void WriteExportFile(const QString &fileName, const QString &text);
