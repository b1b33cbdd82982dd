// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Fields.h"
#include "TextDecoding.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = DecodeContentText(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    const TFields fields = SplitFields(line);
    // The split must give at least one field, even for empty input, and never more than MaxFields
    // + 1.
    if (fields.count < 1 || fields.count > MaxFields + 1)
        __builtin_trap();
    for (int i = 0; i < MaxFields; ++i) {
        const QString trimmed = TrimToLetters(fields[i]);
        // Trimming to letters must leave a field empty exactly when it was empty, and must never
        // make it longer.
        if (trimmed.isEmpty() != fields[i].isEmpty() || trimmed.size() > fields[i].size())
            __builtin_trap();
    }
    return 0;
}
