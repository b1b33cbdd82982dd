// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Longest question line read, in characters without the line break; the rest
// of a longer line is not read.
constexpr int MaxLineLength = 4094;

// The loaded game file: its question lines, one per line of the file.
class GameText
{
public:
    GameText() = default;

    // Reads a game file: rich text when it starts like RTF and reads as such,
    // plain text otherwise. Throws VeskError naming the file when it cannot
    // be read (see ReadContentBytes).
    static GameText fromFile(const QString &path);
    // The same reading of a game file's bytes.
    static GameText fromBytes(const QByteArray &bytes);
    static GameText fromText(const QString &text);

    int lineCount() const { return int(m_lines.size()); }
    // Line index as read (cut to MaxLineLength), or an empty string past the end.
    QString line(int index) const;
    // The length of line index as written, in characters (a surrogate pair is
    // one), before the cut; 0 past the end.
    int writtenLength(int index) const;

private:
    struct Span
    {
        int start;
        int length;
        int writtenLength;
    };
    // The text is kept whole with the place of each line, so a large file
    // costs little more than its characters.
    QString m_text;
    QVector<Span> m_lines;
};

// The message shown when a game file holds a fault: "There is an error in
// file: ", the full path, and a request to reinstall, on three lines.
QString FileErrorMessage(const QString &gameFileName);
