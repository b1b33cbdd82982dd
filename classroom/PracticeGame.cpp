// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "PracticeGame.h"

#include "ContentFile.h"
#include "GameFolders.h"
#include "QuestionGameFile.h"
#include "ResultSummary.h"
#include "TextDecoding.h"
#include "VeskError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// The lines of one game file, read once however many of its questions were
// chosen.
class GameFiles
{
public:
    explicit GameFiles(QStringList roots) : m_roots(std::move(roots)) {}

    // The file the game list shows; where none does, the program folder's,
    // which cannot be read then and is named by the error.
    QString path(GameType type, const QString &gameFile) const
    {
        if (const std::optional<ListedGame> game = FindListedGame(m_roots, type, gameFile))
            return game->path(type);
        return m_roots.value(0) + GameTypeFolder(type) + u'/' + gameFile;
    }

    const QStringList &lines(GameType type, const QString &gameFile)
    {
        const QString file = path(type, gameFile);
        auto found = m_lines.constFind(file);
        if (found == m_lines.cend())
            found = m_lines.insert(file, SplitTextLines(DecodeContentText(ReadContentBytes(file))));
        return *found;
    }

private:
    QStringList m_roots;
    QHash<QString, QStringList> m_lines;
};

// The question's line, checked against what the pupils were shown: every
// answer that was right then is still a word or phrase of the line.
QString questionLine(GameFiles &files, const HardQuestion &question)
{
    RequirePlainGameFileName(question.gameFile);
    const QString file = files.path(question.type, question.gameFile);
    const QStringList &lines = files.lines(question.type, question.gameFile);
    if (question.line < 1 || question.line > lines.size())
        throw VeskError(QStringLiteral("Line %1 of \"%2\" no longer exists: the game file has been changed since the "
                                       "class played it.")
                            .arg(question.line)
                            .arg(file));
    const QString &line = lines.at(question.line - 1);
    for (const QString &right : question.rightCaptions) {
        if (!line.contains(right)) {
            throw VeskError(QStringLiteral("Line %1 of \"%2\" no longer holds the question the class answered (its "
                                           "answer \"%3\" is not on it): the game file has been changed since.")
                                .arg(question.line)
                                .arg(file, right));
        }
    }
    return line;
}

// Begins with the type's word, as the shipped games do, so that the results
// window files its results under the type.
QString practiceFileName(const QString &forWhom, GameType type, const QDate &day)
{
    QString name =
        QStringLiteral("%1 practice %2 %3.vesk").arg(GameFileNamePrefix(type), forWhom, day.toString(Qt::ISODate));
    // A class or player named "a/b" must not point the name into a folder.
    name.replace(u'/', u'-');
    return name;
}

} // namespace

QVector<PracticeGame> MakePracticeGames(const QStringList &roots, const QVector<HardQuestion> &chosen,
                                        const QString &forWhom, const QDate &day)
{
    GameFiles files(roots);
    QVector<PracticeGame> games;
    // Five Words asks several blanks of one line: the line is taken once.
    QSet<QString> taken;
    for (const HardQuestion &question : chosen) {
        const QString key =
            QStringLiteral("%1/%2/%3").arg(int(question.type)).arg(question.gameFile).arg(question.line);
        if (taken.contains(key))
            continue;
        taken.insert(key);
        auto game = std::find_if(games.begin(), games.end(),
                                 [&](const PracticeGame &made) { return made.type == question.type; });
        if (game == games.end())
            game = games.insert(games.end(), {question.type, practiceFileName(forWhom, question.type, day), {}});
        game->lines.append(questionLine(files, question));
    }
    return games;
}

QString PracticeGameText(const PracticeGame &game)
{
    QString text;
    for (const QString &line : game.lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString WherePracticeGameIsPlayed(const QString &programFolder, const QString &savedIn, const PracticeGame &game)
{
    const QString typeFolder = QDir::cleanPath(programFolder + GameTypeFolder(game.type));
    const bool there = QFileInfo(savedIn).canonicalFilePath() == QFileInfo(typeFolder).canonicalFilePath();
    return (there ? QStringLiteral("\"%1\" is in \"%2\", where the pupils can play it.")
                  : QStringLiteral("Put \"%1\" in \"%2\" for the pupils to play it."))
        .arg(game.fileName, QDir::toNativeSeparators(typeFolder));
}
