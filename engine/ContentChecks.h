// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Fields.h"
#include "GameType.h"

#include <QString>
#include <QStringList>
#include <array>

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

// The layout of the question lines, which the builder reads and the content
// checks judge.
// Pictures: the picture (field 0) and the answer words (fields 1..8, field 1
// is right); a line whose field 10 is not empty is faulty.
constexpr int PicturesAnswerWords = 8;
constexpr int PicturesCheckField = 10;
// Synonyms: the underlined word (field 0), the choices (fields 1..4, field 1
// is right) and the sentence.
constexpr int SynonymsChoices = 4;
constexpr int SynonymsSentenceField = 5;
// Phrase Style: three choice points of three phrases each (fields 1-3, 5-7
// and 9-11, the first of each is right); fields 0, 4, 8 and 12 hold the text
// around them.
constexpr int ChoicePointsPerText = 3;
constexpr int PhrasesPerChoicePoint = 3;
constexpr int StyleFieldCount = 13;
constexpr int StylePhraseCount = ChoicePointsPerText * PhrasesPerChoicePoint;

// The field of a Phrase Style phrase: phrase 0..2 of choice point 1..3.
constexpr int StylePhraseField(int choicePoint, int phrase)
{
    return 4 * (choicePoint - 1) + 1 + phrase;
}

// The nine phrases of a Phrase Style line in the order shown: those of
// choice point 1, then 2, then 3.
using StylePhrases = std::array<QString, StylePhraseCount>;

// The text a Phrase Style line shows: field 0, the phrases of choice point 1,
// field 4, those of choice point 2, field 8, those of choice point 3 and
// field 12, joined by "...". When starts is given it receives where each
// phrase stands in the text.
QString StyleText(const TFields &fields, const StylePhrases &phrases,
                  std::array<int, StylePhraseCount> *starts = nullptr);

// Whether a question line can be built. The builder picks blanked words and
// wrong choices by drawing at random until enough different ones are found;
// with too few candidates that would never end. Gives an empty string when
// the line can be built whatever the draws turn out to be, otherwise a short
// text naming what is missing, such as "fewer than five different words to
// blank". The word list is judged against the worst pick of answers, so the
// verdict never depends on the draws. Pictures, Synonyms and Phrase Style
// lines pick nothing at random and always pass.
QString LineFault(GameType type, const TFields &fields, const QStringList &wordList);

// Where a problem of a question line stands when it concerns the line as a
// whole rather than one field.
constexpr int WholeLine = -1;

// The field a LineFault of the game type stands at: the first word of the
// words it is about, the passage of Emotive Word (whose wrong choices come
// from it) or the sentence or story of One Word and Five Words.
int LineFaultField(GameType type);
