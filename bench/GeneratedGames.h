// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

// Generated game files, word lists and pictures for the benchmarks.
#include "GameType.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace bench {

// A word of letters only, different for each n (digits would be trimmed off).
inline QString word(int n)
{
    QString text = QStringLiteral("w");
    do {
        text += QChar(u'a' + n % 26);
        n /= 26;
    } while (n > 0);
    return text;
}

// Fields first..first+count-1 of a generated line, joined by "|".
inline QString words(int seed, int count)
{
    QStringList fields;
    for (int i = 0; i < count; ++i)
        fields << word((seed * 31 + i * 7) % 997);
    return fields.join(u'|');
}

inline QString questionLine(GameType type, int line)
{
    switch (type) {
    case GameType::Pictures:
        return QStringLiteral("picture.jpg|") + words(line, 8);
    case GameType::OneWord:
        return words(line, 20);
    case GameType::FiveWords:
        return words(line, 60);
    case GameType::Synonyms:
        return word(line) + u'|' + words(line + 1, 4) + QStringLiteral("|The ") + word(line)
            + QStringLiteral(" was here.");
    case GameType::EmotiveWord:
        return QStringLiteral("furious|") + words(line, 40);
    case GameType::PhraseStyle: {
        QStringList fields;
        for (int i = 0; i < 13; ++i)
            fields << QStringLiteral("phrase %1 of line %2").arg(i).arg(line);
        return fields.join(u'|');
    }
    }
    return QString();
}

inline QString writeGameFile(const QString &folder, const QString &name, GameType type, int lines)
{
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    for (int line = 0; line < lines; ++line)
        file.write(questionLine(type, line).toUtf8() + "\r\n");
    return path;
}

inline double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

// The picture every generated Pictures line names, in programFolder's images.
inline void writePicture(const QString &programFolder)
{
    const QString pictures = programFolder + QStringLiteral("/exams/pictures/images");
    QDir().mkpath(pictures);
    QImage picture(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x)
            picture.setPixel(x, y, qRgb(x, y, (x * y) & 255));
    }
    if (!picture.save(pictures + QStringLiteral("/picture.jpg"), "JPEG", 90))
        qFatal("cannot write the picture");
}

// A word list of 3,000 drawable entries.
inline QStringList wordList()
{
    QStringList list{QStringLiteral("HEAD")};
    for (int n = 0; n < 3000; ++n)
        list << QStringLiteral("entry") + word(n);
    list << QStringLiteral("TAIL1") << QStringLiteral("TAIL2");
    return list;
}

} // namespace bench
