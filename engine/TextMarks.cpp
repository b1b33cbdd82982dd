// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "TextMarks.h"

#include <algorithm>

namespace {

bool isWordChar(const QString &text, int pos)
{
    // Positions outside the text are not word characters, so a match at either end can be whole.
    if (pos < 0 || pos >= text.size())
        return false;
    const QChar c = text.at(pos);
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

int FindText(const QString &text, const QString &needle, int from, bool wholeWord)
{
    if (needle.isEmpty())
        return -1;
    // Each match is tried in turn, so a whole-word search skips matches inside longer words: "cat"
    // in "catch a cat" is found at 8.
    for (int pos = text.indexOf(needle, std::max(from, 0), Qt::CaseSensitive); pos >= 0;
         pos = text.indexOf(needle, pos + 1, Qt::CaseSensitive)) {
        if (!wholeWord || (!isWordChar(text, pos - 1) && !isWordChar(text, pos + needle.size())))
            return pos;
    }
    return -1;
}

TextMarks MarkBlank(GameType type, const QString &text, int subStep, int &blankPos)
{
    TextMarks marks;
    if (type != GameType::FiveWords)
        return marks;
    if (subStep > 1) {
        // The blank asked last step sits at blankPos; it goes back to plain so only one blank
        // looks asked.
        const int answered = FindText(text, BlankText, blankPos - 1, false);
        if (answered >= 0)
            marks.append({answered, int(BlankText.size()), MarkStyle::Plain});
    }
    // If no blank remains to the right, blankPos keeps its value and only the reset mark is
    // returned.
    const int next = FindText(text, BlankText, subStep > 1 ? blankPos + 1 : 0, false);
    if (next >= 0) {
        marks.append({next, int(BlankText.size()), MarkStyle::Blank});
        blankPos = next;
    }
    return marks;
}

TextMarks UnderlinePhrase(GameType type, const QString &text, const QString &phrase)
{
    if (type != GameType::Synonyms && type != GameType::PhraseStyle)
        return {};
    const int pos = FindText(text, phrase, 0, type == GameType::Synonyms);
    if (pos < 0)
        return {};
    return {TextMark{pos, int(phrase.size()), MarkStyle::Underline}};
}

TextMarks ClearStyleMarks(const QString &text)
{
    // Applied before new marks, it returns every character to plain.
    return {TextMark{0, int(text.size()), MarkStyle::Plain}};
}
