// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QString>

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
