// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AssignedGamesCache.h"

#include "GameFolders.h"
#include "GameToAssign.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

const QString StampsKey = QStringLiteral("stamps");
const QString GamesKey = QStringLiteral("games");
const QString FolderKey = QStringLiteral("folder");
const QString VersionKey = QStringLiteral("version");
const QString PlayersKey = QStringLiteral("players");

QJsonArray withoutPlayer(QJsonArray players, const QString &player)
{
    for (qsizetype i = players.size() - 1; i >= 0; --i) {
        if (players.at(i).toString() == player)
            players.removeAt(i);
    }
    return players;
}

QString cannotWrite(const QSaveFile &file)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
}

} // namespace

AssignedGamesCache::AssignedGamesCache(const QString &gamesRoot) : m_root(gamesRoot)
{
    // An index that cannot be read counts as none: the next fetch brings
    // every game again, and files of unknown origin are left alone.
    QFile file(indexPath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject index = QJsonDocument::fromJson(file.readAll()).object();
    m_stamps = index.value(StampsKey).toObject();
    // Only entries naming a game file in a game type's folder count: the
    // files named are written over and removed.
    const QJsonObject games = index.value(GamesKey).toObject();
    for (auto it = games.begin(); it != games.end(); ++it) {
        const QString folder = it.value().toObject().value(FolderKey).toString();
        const std::optional<GameType> type = TypeOfGameFolder(gamePath(folder, it.key()));
        if (GameFileNameFault(it.key()).isEmpty() && type && GameTypeFolder(*type) == folder)
            m_games.insert(it.key(), it.value());
    }
}

QString AssignedGamesCache::stamp(const QString &player) const
{
    return m_stamps.value(player).toString();
}

bool AssignedGamesCache::isAssigned(const QString &name) const
{
    return m_games.contains(name);
}

QStringList AssignedGamesCache::store(const QString &player, const AssignedGames &assigned)
{
    QStringList skipped;
    QStringList current;
    QJsonObject games = m_games;
    // Every file is written in full before the first takes its place, so a
    // write that fails (a full disk, a folder not ours) leaves the old files
    // as they were.
    std::vector<PendingFile> pending;
    for (const AssignedGame &game : assigned.games) {
        const QString fault = storeGame(player, game, games, pending);
        if (fault.isEmpty())
            current.append(game.name);
        else
            skipped.append(QStringLiteral("%1: %2").arg(game.name, fault));
    }
    commitAll(pending, games);
    removeWithdrawn(player, current, games);
    m_games = games;
    m_stamps.insert(player, assigned.stamp);
    writeIndex();
    return skipped;
}

QString AssignedGamesCache::storeGame(const QString &player, const AssignedGame &game, QJsonObject &games,
                                      std::vector<PendingFile> &pending) const
{
    if (const QString fault = GameFileNameFault(game.name); !fault.isEmpty())
        return fault;
    const QString folder = GameTypeFolder(game.type);
    const QString path = gamePath(folder, game.name);
    QJsonObject entry = games.value(game.name).toObject();
    const QString oldFolder = entry.value(FolderKey).toString();
    const bool ours = games.contains(game.name) && oldFolder == folder;
    if (!ours && QFileInfo::exists(path))
        return QStringLiteral("a game of this name is already in %1").arg(QDir::toNativeSeparators(m_root));
    if (!ours || entry.value(VersionKey).toInt() != game.version || !QFileInfo::exists(path))
        pending.push_back({game.name, oldFolder == folder ? QString() : oldFolder, openWritten(path, game.bytes)});
    entry.insert(FolderKey, folder);
    entry.insert(VersionKey, game.version);
    QJsonArray players = withoutPlayer(entry.value(PlayersKey).toArray(), player);
    players.append(player);
    entry.insert(PlayersKey, players);
    games.insert(game.name, entry);
    return {};
}

void AssignedGamesCache::commitAll(std::vector<PendingFile> &pending, QJsonObject &games)
{
    for (std::size_t i = 0; i < pending.size(); ++i) {
        PendingFile &file = pending[i];
        if (file.save->commit()) {
            // A game whose type changed leaves its old folder.
            if (!file.oldFolder.isEmpty())
                QFile::remove(gamePath(file.oldFolder, file.name));
            continue;
        }
        const QString message = cannotWrite(*file.save);
        // The games not in place are indexed at no version, so that the
        // next fetch, with the old stamp, writes them again; the ones in
        // place are indexed, lest they pass for a teacher's own.
        for (std::size_t j = i; j < pending.size(); ++j) {
            QJsonObject entry = games.value(pending[j].name).toObject();
            entry.insert(VersionKey, -1);
            games.insert(pending[j].name, entry);
        }
        m_games = games;
        try {
            writeIndex();
        } catch (const VeskError &) {}
        throw VeskError(message);
    }
}

void AssignedGamesCache::removeWithdrawn(const QString &player, const QStringList &current, QJsonObject &games) const
{
    // A game withdrawn from this player stays while another player of the
    // machine still has it.
    QStringList gone;
    for (auto it = games.begin(); it != games.end(); ++it) {
        if (current.contains(it.key()))
            continue;
        QJsonObject entry = it.value().toObject();
        const QJsonArray players = withoutPlayer(entry.value(PlayersKey).toArray(), player);
        entry.insert(PlayersKey, players);
        *it = entry;
        if (players.isEmpty())
            gone.append(it.key());
    }
    for (const QString &name : gone) {
        QFile::remove(gamePath(games.value(name).toObject().value(FolderKey).toString(), name));
        games.remove(name);
    }
}

QString AssignedGamesCache::indexPath() const
{
    return m_root + QStringLiteral("/assigned.json");
}

QString AssignedGamesCache::gamePath(const QString &folder, const QString &name) const
{
    return m_root + folder + u'/' + name;
}

std::unique_ptr<QSaveFile> AssignedGamesCache::openWritten(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly) || file->write(bytes) != bytes.size())
        throw VeskError(cannotWrite(*file));
    return file;
}

void AssignedGamesCache::writeIndex() const
{
    const QJsonObject index{{StampsKey, m_stamps}, {GamesKey, m_games}};
    const std::unique_ptr<QSaveFile> file = openWritten(indexPath(), QJsonDocument(index).toJson());
    if (!file->commit())
        throw VeskError(cannotWrite(*file));
}
