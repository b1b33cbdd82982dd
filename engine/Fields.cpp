// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Fields.h"

#include <algorithm>

namespace {

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

// The characters [begin, end) of line without blanks and controls at either end.
QString trimmedPart(const QString &line, int begin, int end)
{
    while (begin < end && isBlankOrControl(line.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(line.at(end - 1)))
        --end;
    return begin == end ? QString() : line.mid(begin, end - begin);
}

} // namespace

bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

TFields SplitFields(const QString &line)
{
    TFields result;
    result.read.reserve(size_t(std::min<qsizetype>(line.count(u'|') + 1, MaxFields)));
    int current = 0;
    int fieldStart = 0;
    for (int i = 0; i < line.size(); ++i) {
        if (current >= MaxFields)
            break;
        if (line.at(i) == u'|') {
            result.read.push_back(trimmedPart(line, fieldStart, i));
            ++current;
            fieldStart = i + 1;
        }
    }
    if (current < MaxFields)
        result.read.push_back(trimmedPart(line, fieldStart, int(line.size())));
    result.count = current + 1;
    return result;
}

QString TrimBlanksAndControls(const QString &text)
{
    return trimmedPart(text, 0, int(text.size()));
}

QString TrimToLetters(QString text)
{
    while (text.size() >= 2 && !IsAsciiLetter(text.back()))
        text.chop(1);
    while (text.size() >= 2 && !IsAsciiLetter(text.front()))
        text.remove(0, 1);
    return text;
}
