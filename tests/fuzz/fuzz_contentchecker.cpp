// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ContentChecker.h"
#include "GameText.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>

namespace {

// A program folder without a word list or pictures: the checks must cope.
const ContentChecker &checker()
{
    static QTemporaryDir folder;
    static const ContentChecker instance(folder.path());
    return instance;
}

} // namespace

// The first byte picks the game type; the rest is read as a game file and
// every line is checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const GameType type = GameType(data[0] % GameTypeCount);
    const GameText text = GameText::fromBytes(QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1)));
    for (int i = 0; i < text.lineCount(); ++i)
        checker().lineProblems(type, text, i);
    return 0;
}
