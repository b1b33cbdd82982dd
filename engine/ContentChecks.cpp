// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ContentChecks.h"

#include <QSet>
#include <algorithm>

namespace {

// The different letter-trimmed forms of fields first..count-1 that have at
// least minLength characters: the words a picking loop can accept.
QSet<QString> distinctWords(const TFields &fields, int first, int minLength)
{
    QSet<QString> words;
    for (int index = first; index < fields.count; ++index) {
        const QString word = TrimToLetters(fields[index]);
        if (word.size() >= minLength)
            words.insert(word);
    }
    return words;
}

// Whether `wanted` wrong choices can always be drawn from the word list. The
// answers placed before the draws are answerCount different words of
// answerCandidates; a drawn entry equal to a placed choice is refused, so in
// the worst case the answers take away as many drawable entries as they can.
bool enoughWrongChoices(const QStringList &wordList, const QSet<QString> &answerCandidates, int answerCount, int wanted)
{
    QSet<QString> seen;
    int candidates = 0; // drawable entries that an answer could take away
    int others = 0;
    const int end = DrawableEntryEnd(int(wordList.size()));
    for (int position = FirstDrawableEntry; position < end; ++position) {
        const QString &entry = wordList.at(position);
        if (seen.contains(entry))
            continue;
        seen.insert(entry);
        ++(answerCandidates.contains(entry) ? candidates : others);
        if (others + candidates - std::min(candidates, answerCount) >= wanted)
            return true;
    }
    return false;
}

const QString StyleJoiner = QStringLiteral("...");

const QString TooFewWordListWords =
    QStringLiteral("the word list has too few different words to offer as wrong choices");

QString oneWordFault(const TFields &fields, const QStringList &wordList)
{
    const QSet<QString> answers = distinctWords(fields, 1, MinBlankWordLength);
    if (answers.isEmpty())
        return QStringLiteral("no word that can be blanked");
    if (!enoughWrongChoices(wordList, answers, 1, OneWordWrongChoices))
        return TooFewWordListWords;
    return {};
}

QString fiveWordsFault(const TFields &fields, const QStringList &wordList)
{
    const QSet<QString> answers = distinctWords(fields, 0, MinBlankWordLength);
    if (answers.size() < BlanksPerStory)
        return QStringLiteral("fewer than five different words to blank");
    if (!enoughWrongChoices(wordList, answers, BlanksPerStory, FiveWordsWrongChoices))
        return TooFewWordListWords;
    return {};
}

QString emotiveWordFault(const TFields &fields)
{
    QSet<QString> wrongChoices = distinctWords(fields, 1, MinEmotiveChoiceLength);
    wrongChoices.remove(fields[0]);
    if (wrongChoices.size() < EmotiveWrongChoices)
        return QStringLiteral("fewer than three different words to offer as wrong choices");
    return {};
}

} // namespace

QString StyleText(const TFields &fields, const StylePhrases &phrases, std::array<int, StylePhraseCount> *starts)
{
    QString text;
    for (int point = 1; point <= ChoicePointsPerText; ++point) {
        // The text before a choice point is the field before its first phrase.
        if (point > 1)
            text += StyleJoiner;
        text += fields[StylePhraseField(point, 0) - 1];
        for (int phrase = 0; phrase < PhrasesPerChoicePoint; ++phrase) {
            const size_t shown = size_t(PhrasesPerChoicePoint * (point - 1) + phrase);
            text += StyleJoiner;
            if (starts)
                (*starts)[shown] = int(text.size());
            text += phrases[shown];
        }
    }
    return text + StyleJoiner + fields[StyleFieldCount - 1];
}

QString LineFault(GameType type, const TFields &fields, const QStringList &wordList)
{
    switch (type) {
    case GameType::OneWord:
        return oneWordFault(fields, wordList);
    case GameType::FiveWords:
        return fiveWordsFault(fields, wordList);
    case GameType::EmotiveWord:
        return emotiveWordFault(fields);
    case GameType::Pictures:
    case GameType::Synonyms:
    case GameType::PhraseStyle:
        break;
    }
    return {};
}

int LineFaultField(GameType type)
{
    return type == GameType::EmotiveWord ? 1 : 0;
}
