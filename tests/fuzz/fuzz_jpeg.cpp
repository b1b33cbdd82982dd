// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "JpegImage.h"
#include "VeskError.h"

#include <cstdint>

// Decodes the input as a picture file would be decoded. Any input may be
// refused with a VeskError; nothing else may happen, and a decoded picture
// keeps within the size limit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QImage image = DecodeJpeg(bytes, QStringLiteral("fuzz.jpg"));
        if (image.isNull() || image.width() > MaxJpegSide || image.height() > MaxJpegSide)
            __builtin_trap();
    } catch (const VeskError &) {}
    return 0;
}
