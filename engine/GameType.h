// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QString>
#include <QStringList>

// The six game types, numbered by their tab in the main window.
enum class GameType {
    Pictures = 0,
    OneWord = 1,
    FiveWords = 2,
    Synonyms = 3,
    EmotiveWord = 4,
    PhraseStyle = 5,
};

constexpr int GameTypeCount = 6;

// Tab caption of a game type ("Pictures", "One Word", ...).
QString GameTypeCaption(GameType type);
// Folder of a game type's game files, below the program folder, starting
// with "/" ("/exams/pictures/tests", ...).
QString GameTypeFolder(GameType type);

// The sample game file whose presence shows that the program is installed.
QString SampleGameFilePath(const QString &programFolder);

// The file of a Pictures picture: the name below "/exams/pictures/images"
// of the program folder.
QString PictureFilePath(const QString &programFolder, const QString &pictureName);

// Why a Pictures line's picture name cannot be used, or an empty string. A
// picture is a file of the images folder itself: a name with a path separator
// or a ".." could reach any file the pupil may read, so it is refused before
// any file is opened.
QString PictureNameFault(const QString &pictureName);

// The game files of a folder as the game list offers them: the names that
// match "*.vesk" (in any case), sorted by name without regard to case. A
// missing folder has none.
QStringList GameFileNames(const QString &folder);
