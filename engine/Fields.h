// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QString>
#include <vector>

// A question line holds at most this many fields (fields 0..400).
constexpr int MaxFields = 401;

// The fields of one question line. Fields 0..400 exist; those past the last
// one read are empty.
struct TFields
{
    int count = 0; // separators read plus one

    const QString &operator[](int index) const
    {
        static const QString empty;
        return index >= 0 && index < int(read.size()) ? read[size_t(index)] : empty;
    }
    // Overwrites a field of the working copy (a blanked word); index < count.
    void set(int index, const QString &text) { read.at(size_t(index)) = text; }

    std::vector<QString> read; // the fields read, at most MaxFields
};

// Cuts a question line at every "|" into fields 0..400 and trims characters
// with codes 0..32 from both ends of each field. Text after the 401st field
// is not read.
TFields SplitFields(const QString &line);

// Strips non-letters (anything but ASCII A-Z, a-z) from the end, then from the
// start, while at least two characters remain; a character outside the BMP
// (a surrogate pair) counts and goes as one. Never returns an empty string
// for a non-empty argument; inner characters are kept.
QString TrimToLetters(QString text);

bool IsAsciiLetter(QChar c);

// The text without characters of codes 0..32 (blanks and controls) at either
// end, the trimming used for player names.
QString TrimBlanksAndControls(const QString &text);
