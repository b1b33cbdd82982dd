// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "TextDecoding.h"

#include <QStringDecoder>

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes map to themselves.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = Windows1252Char(static_cast<unsigned char>(byte));
    return text;
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder runs only when its result is taken as a string.
    const QString decoded = utf8.decode(bytes);
    return !utf8.hasError();
}

bool isPrintableWindows1252(unsigned char byte)
{
    if (byte < 0x20)
        return byte == '\t' || byte == '\n' || byte == '\r';
    if (byte == 0x7F)
        return false;
    // The unassigned bytes are the ones the table maps to themselves.
    return !(byte >= 0x80 && byte <= 0x9F && Windows1252Char(byte).unicode() == byte);
}

} // namespace

QChar Windows1252Char(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(HighControls[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString DecodeContentText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return decodeWindows1252(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

qsizetype FirstNonTextByte(const QByteArray &bytes)
{
    if (isUtf8(bytes))
        return -1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (!isPrintableWindows1252(static_cast<unsigned char>(bytes.at(i))))
            return i;
    }
    return -1;
}
