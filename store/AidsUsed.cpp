// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AidsUsed.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

const QString FontPrefix = QStringLiteral("font:");

// The words without a value of their own, with what a teacher reads.
const std::pair<const char *, const char *> PlainWords[] = {
    {"high-contrast", "high contrast"},
    {"desktop-colours", "desktop colours"},
    {"wide-spacing", "wide spacing"},
    {"read-aloud", "read aloud"},
};

bool needsEscape(char32_t c)
{
    return c == u' ' || c == u'%' || c < 0x20 || c == 0x7f;
}

// The font name as one word: what would split or end a word is written as
// %XX, everything else as it is.
QString escapedFont(const QString &family)
{
    QString word;
    for (const char32_t c : family.toUcs4()) {
        if (needsEscape(c))
            word += u'%' + QString::number(uint(c), 16).toUpper().rightJustified(2, u'0');
        else
            word += QString::fromUcs4(&c, 1);
    }
    return word;
}

QString unescapedFont(const QString &word)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(word.toUtf8()));
}

QString schemeWord(ColourScheme colours)
{
    switch (colours) {
    case ColourScheme::Program:
        return {};
    case ColourScheme::HighContrast:
        return QStringLiteral("high-contrast");
    case ColourScheme::Desktop:
        return QStringLiteral("desktop-colours");
    }
    return {};
}

QString teacherWord(const QString &word)
{
    for (const auto &[stored, shown] : PlainWords) {
        if (word == QLatin1String(stored))
            return QString::fromUtf8(shown);
    }
    static const QRegularExpression size(QStringLiteral("^size-([1-9][0-9]{1,3})$"));
    if (const QRegularExpressionMatch match = size.match(word); match.hasMatch())
        return match.captured(1) + QStringLiteral(" %");
    if (word.startsWith(FontPrefix) && word.size() > FontPrefix.size())
        return unescapedFont(word.mid(FontPrefix.size()));
    return word;
}

// The stored form cut to MaxAidsLength at the end of a word, and whether
// anything was cut.
std::pair<QString, bool> withinLimit(const QString &stored)
{
    if (stored.size() <= MaxAidsLength)
        return {stored, false};
    const qsizetype lastSpace = stored.lastIndexOf(u' ', MaxAidsLength);
    return {lastSpace > 0 ? stored.left(lastSpace) : QString(), true};
}

// Where a word stands in a stored form: the order AidsWords writes them in,
// words this program does not know last.
int rankOf(const QString &word)
{
    if (word.startsWith(QLatin1String("size-")))
        return 0;
    if (word == QLatin1String("high-contrast") || word == QLatin1String("desktop-colours"))
        return 1;
    if (word.startsWith(FontPrefix))
        return 2;
    if (word == QLatin1String("wide-spacing"))
        return 3;
    if (word == QLatin1String("read-aloud"))
        return 4;
    return 5;
}

} // namespace

QString AidsWords(const PlayerSettings &settings)
{
    QStringList words;
    if (settings.sizePercent != 100)
        words << QStringLiteral("size-%1").arg(settings.sizePercent);
    if (const QString scheme = schemeWord(settings.colours); !scheme.isEmpty())
        words << scheme;
    if (const QString font = settings.readingFont.trimmed(); !font.isEmpty())
        words << FontPrefix + escapedFont(font.left(MaxFontNameLength));
    if (settings.wideSpacing)
        words << QStringLiteral("wide-spacing");
    if (settings.readAloud)
        words << QStringLiteral("read-aloud");
    return words.join(u' ');
}

QString AidsText(const std::optional<QString> &stored)
{
    if (!stored)
        return QStringLiteral("not recorded");
    const auto [kept, cut] = withinLimit(*stored);
    QStringList shown;
    for (const QString &word : kept.split(u' ', Qt::SkipEmptyParts))
        shown << teacherWord(word);
    if (cut)
        shown << QStringLiteral("…");
    return shown.isEmpty() ? QStringLiteral("none") : shown.join(QStringLiteral(", "));
}

QString MergedAids(const QStringList &storedForms)
{
    QStringList words;
    for (const QString &stored : storedForms) {
        for (const QString &word : stored.split(u' ', Qt::SkipEmptyParts)) {
            if (!words.contains(word))
                words << word;
        }
    }
    std::stable_sort(words.begin(), words.end(),
                     [](const QString &a, const QString &b) { return rankOf(a) < rankOf(b); });
    return words.join(u' ');
}
