// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "GameType.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Games come from up to three folders, each laid out like the program folder
// (exams/one, exams/pictures/tests with its pictures in exams/pictures/images,
// ...): the program folder, the school's games folder that the machine hive
// may name (a network share, say), and the user's own games folder, where
// the game editor saves a teacher's games.

// The user's own games folder: ~/.local/share/vezezude.
QString UserGamesRoot();

// The folders to list games from, in order of precedence: the program
// folder, the school's folder (when one is named) and the user's own. A
// folder named twice counts once, at its first place.
QStringList GameRoots(const QString &programFolder, const QString &schoolFolder);

// The game type whose folder a game file lies in ("exams/one", ...), or
// nothing.
std::optional<GameType> TypeOfGameFolder(const QString &gameFilePath);
// The folder laid out like the program folder that holds a game file: the
// path above its game type's folder. Nothing for a file that lies in no
// game type's folder.
std::optional<QString> GamesRootOf(const QString &gameFilePath);

// One game file of a game list.
struct ListedGame
{
    QString name; // the file name, as the list shows it and results are kept by
    QString root; // the folder of GameRoots it comes from

    QString path(GameType type) const { return root + GameTypeFolder(type) + u'/' + name; }
    bool operator==(const ListedGame &other) const { return name == other.name && root == other.root; }
};

// A game file hidden by one of the same name in a folder of more
// precedence: results are kept by the file name, so pupils could not tell
// the two apart.
struct HiddenGame
{
    ListedGame game;
    QString shownRoot;

    bool operator==(const HiddenGame &other) const { return game == other.game && shownRoot == other.shownRoot; }
};

struct GameListing
{
    QVector<ListedGame> shown; // sorted by name without regard to case
    QVector<HiddenGame> hidden;
};

// The game a list of type shows under name (matched without regard to
// case), or nothing when no root holds one.
std::optional<ListedGame> FindListedGame(const QStringList &roots, GameType type, const QString &name);

// The game files of a type across roots. Names match without regard to
// case, as the stored results do; of two files of one name the one in the
// earlier root is shown. A missing folder lists nothing.
GameListing ListGames(const QStringList &roots, GameType type);
