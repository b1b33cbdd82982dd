// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "QuestionGameFile.h"

#include "GameFileFormat.h"
#include "VeskError.h"

#include <QDir>
#include <QFileInfo>

void RequirePlainGameFileName(const QString &gameFile)
{
    if (gameFile.isEmpty() || gameFile.contains(u'/') || gameFile == u"." || gameFile == u"..")
        throw VeskError(QStringLiteral("\"%1\" is not the name of a game file.").arg(gameFile));
}

QString QuestionGameFilePath(const QString &programFolder, const HardQuestion &question)
{
    RequirePlainGameFileName(question.gameFile);
    const QString teacherFolder = QDir::cleanPath(TeacherGamesFolder(question.type));
    // Without a recorded program folder only the teacher's own games remain.
    const QString programTypeFolder =
        programFolder.isEmpty() ? QString() : QDir::cleanPath(programFolder + GameTypeFolder(question.type));
    for (const QString &folder : {programTypeFolder, teacherFolder}) {
        const QString path = folder + u'/' + question.gameFile;
        if (!folder.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    const QString game = QStringLiteral("The %1 game \"%2\"").arg(GameTypeCaption(question.type), question.gameFile);
    const QString own = QDir::toNativeSeparators(teacherFolder);
    if (programTypeFolder.isEmpty())
        throw VeskError(QStringLiteral("%1 is not in your own games folder \"%2\", and no program folder is recorded "
                                       "on this computer.")
                            .arg(game, own));
    throw VeskError(QStringLiteral("%1 is neither in the program's games folder \"%2\" nor in your own games folder "
                                   "\"%3\".")
                        .arg(game, QDir::toNativeSeparators(programTypeFolder), own));
}
