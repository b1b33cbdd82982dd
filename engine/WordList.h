// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QString>
#include <QStringList>

// The entries of a word list file, one per line, each verbatim. Throws
// VeskError naming the file when it cannot be read.
QStringList ReadWordList(const QString &path);
