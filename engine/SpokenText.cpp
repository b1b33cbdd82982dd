// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "SpokenText.h"

#include <QRegularExpression>
#include <QVector>

#include <algorithm>

namespace {

// A text with the style each character ends with once every mark has been
// applied.
struct StyledText
{
    QString text;
    // Same length as text: one style per character.
    QVector<MarkStyle> styles;
};

// Each mark is clamped to the text, so on 10 characters a mark at 8 of length 5 styles 8 and 9
// only; a mark past the end changes nothing.
StyledText styled(const QString &text, const TextMarks &marks)
{
    QVector<MarkStyle> styles(text.size(), MarkStyle::Plain);
    for (const TextMark &mark : marks) {
        const qsizetype start = qBound(qsizetype(0), qsizetype(mark.start), styles.size());
        const qsizetype end = qBound(start, qsizetype(mark.start) + mark.length, styles.size());
        for (qsizetype at = start; at < end; ++at)
            styles[at] = mark.style;
    }
    return {text, styles};
}

// Positions outside the text count as non-word, so matches at either end can still be whole.
bool isWordCharacter(const QString &text, qsizetype at)
{
    return at >= 0 && at < text.size() && (text[at].isLetterOrNumber() || text[at] == u'_');
}

// Where each of words stands in text as whole words, in any case.
QVector<bool> placesOf(const QStringList &words, const QString &text)
{
    QVector<bool> found(text.size(), false);
    for (const QString &word : words) {
        const QString needle = word.trimmed();
        // Blank entries are skipped, since an empty needle would match everywhere.
        if (needle.isEmpty())
            continue;
        // Steps one character past each match, so overlapping and later occurrences are all tried;
        // only whole-word ones are marked.
        for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(needle, at + 1, Qt::CaseInsensitive)) {
            if (!isWordCharacter(text, at - 1) && !isWordCharacter(text, at + needle.size()))
                std::fill(found.begin() + at, found.begin() + at + needle.size(), true);
        }
    }
    return found;
}

// The text with each run of it that is one of words put as HiddenWord, in
// the style of the run's first character.
StyledText hiding(const StyledText &shown, const QStringList &words)
{
    const QVector<bool> hidden = placesOf(words, shown.text);
    StyledText said;
    for (qsizetype at = 0; at < shown.text.size(); ++at) {
        if (!hidden[at]) {
            said.text += shown.text[at];
            said.styles += shown.styles[at];
            continue;
        }
        // The whole run becomes one HiddenWord: hiding "cat" in "a cat." gives "a  choice .",
        // which oneLine turns into "a choice."
        said.text += HiddenWord;
        // Keeps styles as long as text, in the run's first style, so a hidden word inside an
        // underline is still said within it.
        said.styles += QVector<MarkStyle>(HiddenWord.size(), shown.styles[at]);
        while (at + 1 < shown.text.size() && hidden[at + 1])
            ++at;
    }
    return said;
}

QString spokenRun(MarkStyle style, QString run)
{
    // A Blank run is said as " blank " whatever its characters; Plain runs have the other blanks,
    // as BlankText, said as gap.
    switch (style) {
    case MarkStyle::Blank:
        return QStringLiteral(" blank ");
    case MarkStyle::Underline:
        return QStringLiteral(" underlined: ") + run.trimmed() + QStringLiteral(", end underlined, ");
    case MarkStyle::Plain:
        break;
    }
    return run.replace(BlankText, QStringLiteral(" gap "));
}

// Line breaks and the spaces around said marks become single spaces, with
// none before a punctuation mark; the comma closing an underline gives way
// to the text's own mark.
QString oneLine(const QString &text)
{
    static const QRegularExpression spaceBeforeMark(QStringLiteral(" ([,.;:?!])"));
    // Runs after the space rule: " underlined: cat, end underlined, ." becomes "underlined: cat,
    // end underlined." once simplified.
    static const QRegularExpression commaBeforeMark(QStringLiteral(",([,.;:?!])"));
    return text.simplified()
        .replace(spaceBeforeMark, QStringLiteral("\\1"))
        .replace(commaBeforeMark, QStringLiteral("\\1"));
}

QString spokenText(const StyledText &styledText)
{
    const QString &text = styledText.text;
    const QVector<MarkStyle> &styles = styledText.styles;
    QString spoken;
    qsizetype runStart = 0;
    // Runs to one past the end so the last run is flushed; an empty text gives an empty string.
    for (qsizetype at = 1; at <= text.size(); ++at) {
        if (at == text.size() || styles[at] != styles[runStart]) {
            spoken += spokenRun(styles[runStart], text.mid(runStart, at - runStart));
            runStart = at;
        }
    }
    return spoken;
}

} // namespace

QString SpokenSentence(const QString &text)
{
    QString line = oneLine(text);
    // A trailing comma, as an underline closing the text leaves, is dropped before the full stop
    // is chosen.
    if (line.endsWith(u','))
        line.chop(1);
    // An empty line stays empty, so SpokenQuestion can drop it.
    if (line.isEmpty() || QStringLiteral(".?!:").contains(line.back()))
        return line;
    return line + u'.';
}

QString SpokenTextHiding(const QString &text, const TextMarks &marks, const QStringList &words)
{
    return spokenText(hiding(styled(text, marks), words));
}

QString SpokenChoice(int box, const QString &caption)
{
    const QString number = QString::number(box);
    const QString words = oneLine(caption);
    // Blank captions give the bare number: box 3 "cat" says "3: cat", box 3 "  " says "3".
    return words.isEmpty() ? number : number + QStringLiteral(": ") + words;
}

QString SpokenQuestion(const QString &instruction, const QString &text, const TextMarks &marks,
                       const QStringList &captions)
{
    QStringList parts{SpokenSentence(instruction)};
    if (!text.trimmed().isEmpty())
        parts << SpokenSentence(spokenText(styled(text, marks)));
    QStringList choices;
    for (int index = 0; index < captions.size(); ++index) {
        // Boxes keep their index numbers, so an empty box 2 leaves 1 followed by 3.
        if (!oneLine(captions[index]).isEmpty())
            choices << SpokenSentence(SpokenChoice(index + 1, captions[index]));
    }
    if (!choices.isEmpty())
        parts << QStringLiteral("Choices:") << choices;
    // Removes an empty part so join puts no doubled blanks.
    parts.removeAll(QString());
    return parts.join(u' ');
}

QString SpokenAnswer(bool right, const QString &step, const QString &rightCount, const QString &wrongCount)
{
    // "3/10" is said "3 of 10" rather than "3 slash 10".
    QString stepSaid = step;
    stepSaid.replace(u'/', QStringLiteral(" of "));
    return QStringLiteral("%1. Step %2. Right: %3. Wrong: %4.")
        .arg(right ? QStringLiteral("Right") : QStringLiteral("Wrong"), stepSaid, rightCount, wrongCount);
}

QString SpokenResult(const QString &rightCount, const QString &wrongCount, const QString &time)
{
    const QString result = QStringLiteral("The game is over. Right: %1. Wrong: %2.").arg(rightCount, wrongCount);
    // An empty time leaves the time sentence out.
    return time.isEmpty() ? result : result + QStringLiteral(" Time: %1.").arg(time);
}
