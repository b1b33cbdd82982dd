// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "GameText.h"

#include "ContentFile.h"
#include "RtfReader.h"
#include "TextDecoding.h"

#include <algorithm>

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

GameText GameText::fromText(const QString &text)
{
    GameText result;
    result.m_text = text;
    ForEachTextLine(text, [&result](int start, int length) {
        result.m_lines.append({start, std::min(length, MaxLineLength), length});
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
