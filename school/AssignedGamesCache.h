// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ResultsServer.h"

#include <QJsonObject>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The games a teacher assigned, kept in the user's own games folder so that
// the game lists show them and they play without the server. An index
// (assigned.json in the folder) names the files this cache wrote, the
// players each is assigned to, and the last stamp each player fetched: a
// file of the same name that the cache did not write (a teacher's own game)
// is never written over or removed.
class AssignedGamesCache
{
public:
    // A folder laid out like the program folder: UserGamesRoot() in the
    // program, a temporary folder in tests.
    explicit AssignedGamesCache(const QString &gamesRoot);

    // The stamp of the set last stored for the player; empty for none.
    QString stamp(const QString &player) const;
    // Stores the player's current set: writes the new games and new
    // versions, removes the games no player holds any more, and keeps the
    // stamp. Returns one line for each game left out (a name that is not a
    // plain game file name, or one taken by a file the cache did not
    // write). Raises VeskError naming the file when one cannot be written;
    // the stamp then stays as it was, so the next fetch brings the set
    // again, and no file is removed.
    QStringList store(const QString &player, const AssignedGames &assigned);
    // Whether a game file name is one of the assigned games the cache holds.
    bool isAssigned(const QString &name) const;

private:
    // A game's file written in full, to take its place once all are.
    struct PendingFile
    {
        QString name;
        QString oldFolder; // the folder it leaves, when its type changed
        std::unique_ptr<QSaveFile> save;
    };

    // Indexes one game and opens its file when it is new or changed;
    // returns why the game is left out, or an empty string.
    QString storeGame(const QString &player, const AssignedGame &game, QJsonObject &games,
                      std::vector<PendingFile> &pending) const;
    void commitAll(std::vector<PendingFile> &pending, QJsonObject &games);
    void removeWithdrawn(const QString &player, const QStringList &current, QJsonObject &games) const;
    QString indexPath() const;
    QString gamePath(const QString &folder, const QString &name) const;
    static std::unique_ptr<QSaveFile> openWritten(const QString &path, const QByteArray &bytes);
    void writeIndex() const;

    QString m_root;
    QJsonObject m_stamps; // player -> stamp
    QJsonObject m_games; // name -> {folder, version, players}
};
