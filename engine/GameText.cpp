// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "GameText.h"

#include "ContentFile.h"
#include "RtfReader.h"
#include "TextDecoding.h"

GameText GameText::fromFile(const QString &path)
{
    return fromBytes(ReadContentBytes(path));
}

GameText GameText::fromBytes(const QByteArray &bytes)
{
    if (LooksLikeRtf(bytes)) {
        if (const std::optional<QString> plain = RtfPlainText(bytes))
            return fromText(*plain);
    }
    return fromText(DecodeContentText(bytes));
}

namespace {

struct LineMeasure
{
    int readUnits; // UTF-16 units of the first MaxLineLength characters
    int characters; // characters of the whole line
};

bool isPair(const char16_t *units, int low)
{
    return ((units[low] & 0xFC00) == 0xDC00) & ((units[low - 1] & 0xFC00) == 0xD800);
}

// Lengths count whole characters: a surrogate pair is one character and is
// never cut in two. The count runs branch-free, as it sees every character of
// a game file; only a line too long to read whole is walked for its cut.
LineMeasure measureLine(const char16_t *units, int length)
{
    int pairs = 0;
    for (int i = 1; i < length; ++i)
        pairs += int(isPair(units, i));
    LineMeasure measure{length, length - pairs};
    if (measure.characters > MaxLineLength) {
        int cut = 0;
        for (int characters = 0; characters < MaxLineLength; ++characters)
            cut += cut + 1 < length && isPair(units, cut + 1) ? 2 : 1;
        measure.readUnits = cut;
    }
    return measure;
}

} // namespace

GameText GameText::fromText(const QString &text)
{
    GameText result;
    result.m_text = text;
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    ForEachTextLine(text, [&result, units](int start, int length) {
        const LineMeasure measure = measureLine(units + start, length);
        result.m_lines.append({start, measure.readUnits, measure.characters});
    });
    return result;
}

QString GameText::line(int index) const
{
    if (index < 0 || index >= m_lines.size())
        return QString();
    const Span span = m_lines.at(index);
    return m_text.mid(span.start, span.length);
}

int GameText::writtenLength(int index) const
{
    return index >= 0 && index < m_lines.size() ? m_lines.at(index).writtenLength : 0;
}

QString FileErrorMessage(const QString &gameFileName)
{
    return QStringLiteral("There is an error in file: \n") + gameFileName
        + QStringLiteral("\nPlease reinstall the game");
}
