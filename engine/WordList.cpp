// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "WordList.h"

#include "ContentFile.h"
#include "TextDecoding.h"

QStringList ReadWordList(const QString &path)
{
    return WordListFromBytes(ReadContentBytes(path));
}

QStringList WordListFromBytes(const QByteArray &bytes)
{
    // The bytes are decoded into text before being split, so the line splitting never sees raw
    // bytes.
    return SplitTextLines(DecodeContentText(bytes));
}

QString WordListFilePath(const QString &programFolder)
{
    // The folder is expected without a trailing "/", so "C:/Voda" gives "C:/Voda/exams/words.txt".
    return programFolder + QStringLiteral("/exams/words.txt");
}
