// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "QuestionGameFile.h"

#include "GameFolders.h"
#include "VeskError.h"

#include <QDir>

// Checks the game file name a question carries, then finds that file among the games folders.
// QuestionGameFilePath checks the name first and takes the path the game list of the type gives;
// when no folder lists it, the error names every folder looked in.
void RequirePlainGameFileName(const QString &gameFile)
{
    if (gameFile.isEmpty() || gameFile.contains(u'/') || gameFile == u"." || gameFile == u"..")
        throw VeskError(QStringLiteral("\"%1\" is not the name of a game file.").arg(gameFile));
}

QString QuestionGameFilePath(const QStringList &roots, const HardQuestion &question)
{
    RequirePlainGameFileName(question.gameFile);
    if (const std::optional<ListedGame> game = FindListedGame(roots, question.type, question.gameFile))
        return game->path(question.type);
    QStringList folders;
    // Each root with the type's folder after it, quoted and in the system's separators, as the
    // teacher would look for it.
    for (const QString &root : roots)
        folders << u'"' + QDir::toNativeSeparators(root + GameTypeFolder(question.type)) + u'"';
    throw VeskError(QStringLiteral("The %1 game \"%2\" is in none of the games folders: %3.")
                        .arg(GameTypeCaption(question.type), question.gameFile, folders.join(QStringLiteral(", "))));
}
