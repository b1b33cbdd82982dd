// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "GameText.h"
#include "RtfReader.h"
#include "TextDecoding.h"

#include <cstdint>

// Reads the input as a game file would be read: as rich text when it looks
// like it, otherwise (or when that fails) as plain text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    if (size > 0 && data[0] & 1)
        bytes.prepend("{\\rtf1 "); // steer half the inputs into the RTF reader
    const std::optional<QString> rtf = RtfPlainText(bytes);
    const GameText text = GameText::fromText(rtf ? *rtf : DecodeContentText(bytes));
    for (int i = 0; i <= text.lineCount(); ++i) {
        if (text.line(i).size() > MaxLineLength)
            __builtin_trap();
    }
    return 0;
}
