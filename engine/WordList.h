// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The entries of a word list file, one per line, each verbatim. Throws
// VeskError naming the file when it cannot be read.
QStringList ReadWordList(const QString &path);
// The entries of a word list file's bytes.
QStringList WordListFromBytes(const QByteArray &bytes);

// The word list of a program folder: "/exams/words.txt" below it.
QString WordListFilePath(const QString &programFolder);
