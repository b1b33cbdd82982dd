// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "GameType.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// A column of the game editor's form: one field of the question line, or the
// words of a sentence, story or passage, one field each, from its first
// field to the end of the line.
struct FormColumn
{
    QString title;
    int field = 0;
    bool words = false;
};

// The columns of a game type's form, in the order the game reads the fields.
QVector<FormColumn> FormColumns(GameType type);

// The column that shows a field of a question line, or -1 when the form has
// no column for it.
int ColumnOfField(GameType type, int field);

// The question line the form's cells stand for: cells of single fields go in
// as typed without blanks at their ends; a sentence typed with spaces becomes
// one word per field. Cells past the form's columns are ignored, missing ones
// are empty.
QString LineFromCells(GameType type, const QStringList &cells);

// The cells of a question line, or nothing when the form cannot show the
// line exactly as written (blanks around a separator, a field the form does
// not know, a field of several words where the form has one word per field):
// such a line is edited as stored.
std::optional<QStringList> CellsFromLine(GameType type, const QString &line);

// The cells of a question line as far as the form can show them, for a line
// that is edited as stored.
QStringList NearestCells(GameType type, const QString &line);

// Why a cell's text cannot go into the form, or an empty string: the field
// separator "|" and line breaks belong to the file, not to a field.
QString CellTextFault(const QString &text);

// The rows of a table copied from a spreadsheet (cells separated by tabs) or
// read from a CSV file (cells separated by commas, a cell in double quotes
// may hold commas, quotes doubled and line breaks), one list of cells each.
// Empty rows are left out.
QVector<QStringList> ParseTableText(const QString &text, QChar separator);

// The cell separator of a CSV file: ";" when its first line holds semicolons
// but no comma (spreadsheets in languages with a decimal comma save so),
// else ",".
QChar CsvSeparator(const QString &text);

// What a teacher should know about a picture of this size, which the game
// shows unscaled in a 200 x 200 pixel box: empty when it is near that size.
QString PictureSizeNote(int width, int height);
