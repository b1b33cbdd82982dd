// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ContentFile.h"
#include "TextDecoding.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = DecodeContentText(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    const QStringList entries = SplitTextLines(text);
    qsizetype characters = 0;
    for (const QString &entry : entries) {
        // Both CR and LF count as breaks, so a CRLF, a lone CR or a lone LF must each end an entry
        // and never stay inside one.
        if (entry.contains(u'\r') || entry.contains(u'\n'))
            __builtin_trap();
        characters += entry.size();
    }
    // The separators are dropped, so the entries' characters together can at most equal the text's
    // length; more would mean text was counted twice.
    if (characters > text.size())
        __builtin_trap();
    return 0;
}
