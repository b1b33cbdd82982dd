// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "WordList.h"

#include "ContentFile.h"
#include "TextDecoding.h"

QStringList ReadWordList(const QString &path)
{
    return SplitTextLines(DecodeContentText(ReadContentBytes(path)));
}
