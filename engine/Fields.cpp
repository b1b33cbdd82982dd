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

// The UTF-16 units of the first and the last character of a non-empty text.
int firstCharacterUnits(const QString &text)
{
    return text.size() >= 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate() ? 2 : 1;
}

int lastCharacterUnits(const QString &text)
{
    const qsizetype n = text.size();
    return n >= 2 && text.at(n - 2).isHighSurrogate() && text.at(n - 1).isLowSurrogate() ? 2 : 1;
}

} // namespace

bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

QString TrimBlanksAndControls(const QString &text)
{
    return trimmedPart(text, 0, int(text.size()));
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

QString TrimToLetters(QString text)
{
    // Characters outside the BMP take two UTF-16 units and go as a whole, so
    // no half of an emoji is ever left behind.
    while (text.size() > firstCharacterUnits(text) && !IsAsciiLetter(text.back()))
        text.chop(lastCharacterUnits(text));
    while (text.size() > firstCharacterUnits(text) && !IsAsciiLetter(text.front()))
        text.remove(0, firstCharacterUnits(text));
    return text;
}
