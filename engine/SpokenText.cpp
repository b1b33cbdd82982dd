// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "SpokenText.h"

#include <QRegularExpression>
#include <QVector>

namespace {

// The style each character ends with once every mark has been applied.
QVector<MarkStyle> styleOfEachCharacter(const QString &text, const TextMarks &marks)
{
    QVector<MarkStyle> styles(text.size(), MarkStyle::Plain);
    for (const TextMark &mark : marks) {
        const qsizetype start = qBound(qsizetype(0), qsizetype(mark.start), styles.size());
        const qsizetype end = qBound(start, qsizetype(mark.start) + mark.length, styles.size());
        for (qsizetype at = start; at < end; ++at)
            styles[at] = mark.style;
    }
    return styles;
}

QString spokenRun(MarkStyle style, QString run)
{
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
    static const QRegularExpression commaBeforeMark(QStringLiteral(",([,.;:?!])"));
    return text.simplified()
        .replace(spaceBeforeMark, QStringLiteral("\\1"))
        .replace(commaBeforeMark, QStringLiteral("\\1"));
}

QString spokenText(const QString &text, const TextMarks &marks)
{
    const QVector<MarkStyle> styles = styleOfEachCharacter(text, marks);
    QString spoken;
    qsizetype runStart = 0;
    for (qsizetype at = 1; at <= text.size(); ++at) {
        if (at == text.size() || styles[at] != styles[runStart]) {
            spoken += spokenRun(styles[runStart], text.mid(runStart, at - runStart));
            runStart = at;
        }
    }
    return spoken;
}

// A sentence ends with a full stop unless it has its own mark.
QString sentence(const QString &text)
{
    QString line = oneLine(text);
    if (line.endsWith(u','))
        line.chop(1);
    if (line.isEmpty() || QStringLiteral(".?!:").contains(line.back()))
        return line;
    return line + u'.';
}

} // namespace

QString SpokenChoice(int box, const QString &caption)
{
    const QString number = QString::number(box);
    const QString words = oneLine(caption);
    return words.isEmpty() ? number : number + QStringLiteral(": ") + words;
}

QString SpokenQuestion(const QString &instruction, const QString &text, const TextMarks &marks,
                       const QStringList &captions)
{
    QStringList parts{sentence(instruction)};
    if (!text.trimmed().isEmpty())
        parts << sentence(spokenText(text, marks));
    QStringList choices;
    for (int index = 0; index < captions.size(); ++index) {
        if (!oneLine(captions[index]).isEmpty())
            choices << sentence(SpokenChoice(index + 1, captions[index]));
    }
    if (!choices.isEmpty())
        parts << QStringLiteral("Choices:") << choices;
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
    return time.isEmpty() ? result : result + QStringLiteral(" Time: %1.").arg(time);
}
