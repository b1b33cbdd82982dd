// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "GameType.h"

#include <QString>
#include <QVector>

// How a run of characters of a question text is drawn.
enum class MarkStyle {
    Plain, // no style, black
    Blank, // bold, underlined, blue: the blank being asked
    Underline, // underlined, blue: the word or phrase being asked about
};

struct TextMark
{
    int start = 0;
    int length = 0;
    MarkStyle style = MarkStyle::Plain;

    bool operator==(const TextMark &other) const
    {
        return start == other.start && length == other.length && style == other.style;
    }
};

using TextMarks = QVector<TextMark>;

// The blank that Five Words puts in place of each asked word.
inline const QString BlankText = QStringLiteral("_____");

// Forward search, case-sensitive: the position of the first match at or after
// from (a negative from counts as 0), or -1. A whole-word match is one not
// preceded or followed by a letter, digit or underscore. An empty needle is
// never found.
int FindText(const QString &text, const QString &needle, int from, bool wholeWord);

// Five Words: for subStep 1 marks the first blank and sets blankPos to it;
// later steps return the blank at blankPos to plain and mark the next blank
// to its right. Marks nothing on other game types.
TextMarks MarkBlank(GameType type, const QString &text, int subStep, int &blankPos);

// Underlines the first occurrence of phrase: as a whole word for Synonyms,
// anywhere for Phrase Style, nothing on other types or when it is not found.
TextMarks UnderlinePhrase(GameType type, const QString &text, const QString &phrase);

// Returns the whole text to plain.
TextMarks ClearStyleMarks(const QString &text);
