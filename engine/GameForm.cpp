// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "GameForm.h"

#include "ContentChecks.h"
#include "Fields.h"

#include <QRegularExpression>
#include <cstdlib>

namespace {

// A column holding exactly one field of the question line.
FormColumn field(const char *title, int field)
{
    return {QString::fromUtf8(title), field, false};
}

// A column whose words fill every field from firstField to the end of the line, so it must be the
// last column.
FormColumn words(const char *title, int firstField)
{
    return {QString::fromUtf8(title), firstField, true};
}

QVector<FormColumn> picturesColumns()
{
    QVector<FormColumn> columns = {field("Picture", 0), field("Right word", 1)};
    // The other words follow the right word, so other word n is field 1 + n.
    for (int other = 1; other < PicturesAnswerWords; ++other)
        columns << FormColumn{QStringLiteral("Other word %1").arg(other), 1 + other, false};
    return columns;
}

QVector<FormColumn> synonymsColumns()
{
    QVector<FormColumn> columns = {field("Word to underline", 0), field("Right synonym", 1)};
    for (int other = 1; other < SynonymsChoices; ++other)
        columns << FormColumn{QStringLiteral("Other synonym %1").arg(other), 1 + other, false};
    return columns << field("Sentence", SynonymsSentenceField);
}

QVector<FormColumn> phraseStyleColumns()
{
    QVector<FormColumn> columns = {field("Opening text", 0)};
    // For each choice point, the right phrase sits at StylePhraseField(point, 0). Its other
    // phrases follow it, titled with letters from 'a' (other 1 is "1a"). Next comes the text after
    // the choice, at right + PhrasesPerChoicePoint. For the last point, that text is titled
    // "Closing text".
    for (int point = 1; point <= ChoicePointsPerText; ++point) {
        const int right = StylePhraseField(point, 0);
        columns << FormColumn{QStringLiteral("Right phrase %1").arg(point), right, false};
        for (int other = 1; other < PhrasesPerChoicePoint; ++other)
            columns << FormColumn{QStringLiteral("Other phrase %1%2").arg(point).arg(QChar(u'a' + other - 1)),
                                  right + other, false};
        const bool last = point == ChoicePointsPerText;
        columns << FormColumn{last ? QStringLiteral("Closing text") : QStringLiteral("Text after choice %1").arg(point),
                              right + PhrasesPerChoicePoint, false};
    }
    return columns;
}

QStringList wordsOf(const QString &text)
{
    // Runs of spaces and control characters (U+0000 to U+0020) separate words. SkipEmptyParts
    // drops the empty pieces that leading or trailing blanks would leave.
    static const QRegularExpression blanks(QStringLiteral("[\\x00-\\x20]+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

} // namespace

QVector<FormColumn> FormColumns(GameType type)
{
    switch (type) {
    case GameType::Pictures:
        return picturesColumns();
    case GameType::OneWord:
        return {words("Sentence", 0)};
    case GameType::FiveWords:
        return {words("Story", 0)};
    case GameType::Synonyms:
        return synonymsColumns();
    case GameType::EmotiveWord:
        return {field("Emotive word", 0), words("Passage", 1)};
    case GameType::PhraseStyle:
        return phraseStyleColumns();
    }
    return {};
}

int ColumnOfField(GameType type, int fieldNumber)
{
    const QVector<FormColumn> columns = FormColumns(type);
    for (int column = 0; column < columns.size(); ++column) {
        const FormColumn &c = columns[column];
        // A words column claims every field from its first one onward, which is why it matches
        // with >=. For example, EmotiveWord field 5 falls in column 1.
        if (c.field == fieldNumber || (c.words && fieldNumber >= c.field))
            return column;
    }
    return -1;
}

QString LineFromCells(GameType type, const QStringList &cells)
{
    QStringList fields;
    const QVector<FormColumn> columns = FormColumns(type);
    for (int column = 0; column < columns.size(); ++column) {
        const QString cell = cells.value(column);
        if (columns[column].words) {
            const QStringList cellWords = wordsOf(cell);
            // An empty words cell still gives one empty field, so the line keeps its place for the
            // text. "a b" gives "a|b", and "" gives "".
            fields << (cellWords.isEmpty() ? QStringList{QString()} : cellWords);
        } else {
            fields << TrimBlanksAndControls(cell);
        }
    }
    return fields.join(u'|');
}

QStringList NearestCells(GameType type, const QString &line)
{
    const QStringList fields = line.split(u'|');
    QStringList cells;
    for (const FormColumn &column : FormColumns(type)) {
        if (column.words)
            cells << fields.mid(column.field).join(u' ');
        else
            cells << fields.value(column.field);
    }
    return cells;
}

std::optional<QStringList> CellsFromLine(GameType type, const QString &line)
{
    // Whatever the form would change when writing the line back (blanks,
    // fields it has no column for, several words in one field) makes the
    // line one to edit as stored.
    const QStringList cells = NearestCells(type, line);
    // The line must come back unchanged after a round trip through the cells. For OneWord, "a b|c"
    // becomes the cell "a b c", which is written back as "a|b|c", so the line is refused.
    if (LineFromCells(type, cells) != line)
        return std::nullopt;
    return cells;
}

QString CellTextFault(const QString &text)
{
    if (text.contains(u'|'))
        return QStringLiteral("\"|\" separates the fields in the file and cannot be part of a field");
    if (text.contains(u'\n') || text.contains(u'\r'))
        return QStringLiteral("a question stays on one line; a line break cannot be part of a field");
    return {};
}

QVector<QStringList> ParseTableText(const QString &text, QChar separator)
{
    QVector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    // Set once a cell has seen a quote, a separator or a character. This tells a row holding one
    // empty cell apart from a blank line.
    bool cellStarted = false;
    auto endRow = [&] {
        row << cell;
        // A blank line is dropped, but a line holding only "" is kept as one empty cell.
        const bool empty = row.size() == 1 && row.first().isEmpty() && !cellStarted;
        if (!empty)
            rows << row;
        row.clear();
        cell.clear();
        cellStarted = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote stands for one quote character.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"' && cell.isEmpty()) {
            quoted = true;
            cellStarted = true;
        } else if (c == separator) {
            row << cell;
            cell.clear();
            cellStarted = true;
        } else if (c == u'\r' || c == u'\n') {
            // CRLF ends a row once. A lone CR or LF also ends a row.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRow();
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    // Keeps the last row when the text does not end with a line break.
    if (cellStarted || !cell.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

QChar CsvSeparator(const QString &text)
{
    const QString firstLine = text.section(u'\n', 0, 0);
    // For example, "a;b;c" gives ';' and "a;b,c" gives ','.
    return firstLine.contains(u';') && !firstLine.contains(u',') ? u';' : u',';
}

QString PictureSizeNote(int width, int height)
{
    // Within a quarter of the box either way the picture still looks framed.
    constexpr int Box = 200;
    // The slack is 50, so each side may be from 150 to 250 pixels. For example, 240 × 160 gives no
    // note.
    constexpr int Slack = Box / 4;
    if (std::abs(width - Box) <= Slack && std::abs(height - Box) <= Slack)
        return {};
    const QString size = QStringLiteral("The picture is %1 \u00d7 %2 pixels; the game shows it unscaled in a "
                                        "200 \u00d7 200 pixel box, ")
                             .arg(width)
                             .arg(height);
    // One side over 200 is enough for the cut-off note, even when the other side is small. For
    // example, 300 × 100 is cut off, and 100 × 100 looks small.
    if (width > Box || height > Box)
        return size + QStringLiteral("so its edges would be cut off. Make it about 200 \u00d7 200 pixels.");
    return size + QStringLiteral("so it would look small. Make it about 200 \u00d7 200 pixels.");
}
