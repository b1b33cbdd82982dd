// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Content files larger than this are refused rather than read.
constexpr qint64 MaxContentFileSize = 64 * 1024 * 1024;

// The bytes of a regular file of at most maxSize bytes (a multiple of 1 MiB).
// Throws VeskError "<failure> "<path>": <reason>" when the file is missing, a
// folder or another non-regular file, unreadable or too large.
QByteArray ReadLimitedFile(const QString &path, qint64 maxSize, const QString &failure);

// The bytes of a content file (game file or word list). Throws VeskError with
// a message naming the file when it is missing, a folder or another
// non-regular file, unreadable, larger than MaxContentFileSize or not text
// (it holds NUL bytes).
QByteArray ReadContentBytes(const QString &path);

// Calls onLine(start, length) for each line of text, split at CR LF, LF or
// CR. A line break at the very end adds no line; an empty line anywhere else
// is a line.
template<typename OnLine>
void ForEachTextLine(const QString &text, OnLine onLine)
{
    int start = 0;
    const int size = int(text.size());
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        onLine(start, i - start);
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        onLine(start, size - start);
}

// The lines of a text, split at CR LF, LF or CR. A line break at the very end
// adds no line; an empty line anywhere else is a line.
QStringList SplitTextLines(const QString &text);
