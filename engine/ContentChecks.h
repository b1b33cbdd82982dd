// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Fields.h"
#include "GameType.h"

#include <QString>
#include <QStringList>

// The picking rules that the question builder and the content checks share.
// Shortest letter-trimmed word that One Word and Five Words blank out.
constexpr int MinBlankWordLength = 2;
// Shortest letter-trimmed passage word that Emotive Word offers as a wrong choice.
constexpr int MinEmotiveChoiceLength = 3;
// Blanks of a Five Words story.
constexpr int BlanksPerStory = 5;
// Wrong choices drawn from the word list, and those picked from an Emotive Word passage.
constexpr int OneWordWrongChoices = 7;
constexpr int FiveWordsWrongChoices = 3;
constexpr int EmotiveWrongChoices = 3;
// Wrong choices are drawn from the word list positions FirstDrawableEntry up
// to DrawableEntryEnd(size) - 1: never the first line nor the last two.
constexpr int FirstDrawableEntry = 1;
constexpr int DrawableEntryEnd(int wordListSize)
{
    return wordListSize - 2;
}

// Whether a question line can be built. The builder picks blanked words and
// wrong choices by drawing at random until enough different ones are found;
// with too few candidates that would never end. Gives an empty string when
// the line can be built whatever the draws turn out to be, otherwise a short
// text naming what is missing, such as "fewer than five different words to
// blank". The word list is judged against the worst pick of answers, so the
// verdict never depends on the draws. Pictures, Synonyms and Phrase Style
// lines pick nothing at random and always pass.
QString LineFault(GameType type, const TFields &fields, const QStringList &wordList);
