// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QTest>

// The rows of a test played once per game type: its tab, and the steps one
// question line of the shipped games gives (the blanks of Five Words, the
// choice points of Phrase Style).
inline void AddGameTypeRows()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("stepsPerLine");

    QTest::newRow("Pictures") << 0 << 1;
    QTest::newRow("One Word") << 1 << 1;
    QTest::newRow("Five Words") << 2 << 5;
    QTest::newRow("Synonyms") << 3 << 1;
    QTest::newRow("Emotive Word") << 4 << 1;
    QTest::newRow("Phrase Style") << 5 << 3;
}
