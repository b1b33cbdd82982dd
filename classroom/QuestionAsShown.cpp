// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "QuestionAsShown.h"

#include "ContentChecks.h"
#include "Fields.h"
#include "GameFolders.h"
#include "QuestionGameFile.h"
#include "TextMarks.h"
#include "VeskError.h"

#include <QFileInfo>

namespace {

// Fields first..last as the game shows them, a blank between each two.
QString joinedFields(const TFields &fields, int first, int last)
{
    QStringList words;
    for (int index = first; index <= last; ++index)
        words << fields[index];
    return words.join(u' ');
}

// The first field from first on whose letters are the word asked, or -1:
// the game asks a field by its letters, so the pupils' answer names it.
int fieldAsked(const TFields &fields, int first, const QString &word)
{
    for (int index = first; index < fields.count; ++index) {
        if (TrimToLetters(fields[index]) == word)
            return index;
    }
    return -1;
}

bool endsSentence(const QString &field)
{
    return field.endsWith(u'.') || field.endsWith(u'!') || field.endsWith(u'?');
}

bool allRightAre(const HardQuestion &question, const QString &caption)
{
    return std::all_of(question.rightCaptions.cbegin(), question.rightCaptions.cend(),
                       [&](const QString &right) { return right == caption; });
}

// The words asked blanked out; from first to last of them (counted in
// fields) the fields where the blanks stand, or nothing when a word asked
// is not on the line.
std::optional<std::pair<int, int>> blankAsked(TFields &fields, int firstAsked, const QStringList &asked)
{
    int first = fields.count;
    int last = -1;
    for (const QString &word : asked) {
        const int field = fieldAsked(fields, firstAsked, word);
        if (field < 0)
            return std::nullopt;
        fields.set(field, BlankText);
        first = std::min(first, field);
        last = std::max(last, field);
    }
    return std::make_pair(first, last);
}

std::optional<ShownQuestion> oneWord(TFields fields, const HardQuestion &question)
{
    // The sentence's first word is never asked.
    if (!blankAsked(fields, 1, question.rightCaptions))
        return std::nullopt;
    return ShownQuestion{joinedFields(fields, 0, fields.count - 1), {}, {}};
}

// A story is long: the sentences that hold the blanks are shown.
std::optional<ShownQuestion> fiveWords(TFields fields, const HardQuestion &question)
{
    const std::optional<std::pair<int, int>> blanks = blankAsked(fields, 0, question.rightCaptions);
    if (!blanks)
        return std::nullopt;
    int first = blanks->first;
    while (first > 0 && !endsSentence(fields[first - 1]))
        --first;
    int last = blanks->second;
    while (last < fields.count - 1 && !endsSentence(fields[last]))
        ++last;
    return ShownQuestion{joinedFields(fields, first, last), {}, {}};
}

std::optional<ShownQuestion> pictures(const TFields &fields, const HardQuestion &question)
{
    ShownQuestion shown{fields[0], {}, {}};
    for (int field = 1; field <= PicturesAnswerWords; ++field) {
        if (const QString word = TrimToLetters(fields[field]); !word.isEmpty())
            shown.choices << word;
    }
    if (!allRightAre(question, shown.choices.value(0)))
        return std::nullopt;
    return shown;
}

std::optional<ShownQuestion> synonyms(const TFields &fields, const HardQuestion &question)
{
    if (!allRightAre(question, fields[1]))
        return std::nullopt;
    QString sentence = fields[SynonymsSentenceField];
    // Marked where the game underlines it; a word the game does not find
    // was not underlined for the pupils either.
    for (const TextMark &mark : UnderlinePhrase(GameType::Synonyms, sentence, fields[0])) {
        if (mark.style == MarkStyle::Underline) {
            sentence.insert(mark.start + mark.length, u']');
            sentence.insert(mark.start, u'[');
        }
    }
    ShownQuestion shown{sentence, {}, {}};
    for (int field = 1; field <= SynonymsChoices; ++field)
        shown.choices << fields[field];
    return shown;
}

std::optional<ShownQuestion> emotiveWord(const TFields &fields, const HardQuestion &question)
{
    if (!allRightAre(question, fields[0]))
        return std::nullopt;
    return ShownQuestion{joinedFields(fields, 1, fields.count - 1), {}, {}};
}

std::optional<ShownQuestion> phraseStyle(const TFields &fields, const HardQuestion &question)
{
    if (question.point < 1 || question.point > ChoicePointsPerText)
        return std::nullopt;
    ShownQuestion shown;
    for (int phrase = 0; phrase < PhrasesPerChoicePoint; ++phrase)
        shown.choices << fields[StylePhraseField(question.point, phrase)];
    if (!allRightAre(question, shown.choices.value(0)))
        return std::nullopt;
    const int firstPhrase = StylePhraseField(question.point, 0);
    shown.text = QStringLiteral("%1 [%2] %3")
                     .arg(fields[firstPhrase - 1], shown.choices.join(QStringLiteral(" / ")),
                          fields[firstPhrase + PhrasesPerChoicePoint])
                     .trimmed();
    return shown;
}

} // namespace

std::optional<ShownQuestion> QuestionOfLine(const HardQuestion &question, const QString &line)
{
    const TFields fields = SplitFields(line);
    switch (question.type) {
    case GameType::Pictures:
        return pictures(fields, question);
    case GameType::OneWord:
        return oneWord(fields, question);
    case GameType::FiveWords:
        return fiveWords(fields, question);
    case GameType::Synonyms:
        return synonyms(fields, question);
    case GameType::EmotiveWord:
        return emotiveWord(fields, question);
    case GameType::PhraseStyle:
        return phraseStyle(fields, question);
    }
    return std::nullopt;
}

const GameText *QuestionGameFiles::gameText(const QString &path)
{
    auto found = m_texts.find(path);
    if (found == m_texts.end()) {
        std::optional<GameText> text;
        try {
            text = GameText::fromFile(path);
        } catch (const VeskError &) {
            // Said as "not on this machine" by the caller, whatever stopped it.
        }
        found = m_texts.insert(path, std::move(text));
    }
    return found->has_value() ? &**found : nullptr;
}

std::optional<ShownQuestion> QuestionGameFiles::shown(const HardQuestion &question)
{
    QString path;
    try {
        path = QuestionGameFilePath(m_roots, question);
    } catch (const VeskError &) {
        return std::nullopt;
    }
    const GameText *text = gameText(path);
    if (!text || question.line < 1 || question.line > text->lineCount())
        return std::nullopt;
    std::optional<ShownQuestion> shown = QuestionOfLine(question, text->line(question.line - 1));
    if (shown && question.type == GameType::Pictures && PictureNameFault(shown->text).isEmpty()) {
        // A game of the school's or the user's games folder has its pictures
        // beside it, as the game looks for them.
        shown->picturePath = PictureFilePath(GamesRootOf(path).value_or(m_roots.value(0)), shown->text);
    }
    if (shown && question.type == GameType::Pictures && !QFileInfo(shown->picturePath).isFile()) {
        shown->text = QString(shown->text + QStringLiteral(" (picture not found)")).trimmed();
        shown->picturePath.clear();
    }
    return shown;
}
