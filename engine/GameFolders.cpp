// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "GameFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>

QString UserGamesRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vezezude");
}

QStringList GameRoots(const QString &programFolder, const QString &schoolFolder)
{
    QStringList roots;
    for (const QString &root : {programFolder, schoolFolder, UserGamesRoot()}) {
        // Each root is cleaned before the duplicate check, so "/a/b/" and "/a/b" count once, at
        // the first place. An empty school folder adds no root.
        const QString clean = root.isEmpty() ? QString() : QDir::cleanPath(root);
        if (!clean.isEmpty() && !roots.contains(clean))
            roots.append(clean);
    }
    return roots;
}

namespace {

QString folderOf(const QString &gameFilePath)
{
    return QDir::cleanPath(QFileInfo(gameFilePath).absolutePath());
}

} // namespace

std::optional<GameType> TypeOfGameFolder(const QString &gameFilePath)
{
    const QString folder = folderOf(gameFilePath);
    for (int index = 0; index < GameTypeCount; ++index) {
        // The file's cleaned folder must end with the type's folder, and the match is
        // case-sensitive. For example, "/x/exams/one/a.vesk" has folder "/x/exams/one", which ends
        // with "/exams/one", so the result is OneWord. The first type in index order that matches
        // wins.
        if (folder.endsWith(GameTypeFolder(GameType(index))))
            return GameType(index);
    }
    return std::nullopt;
}

std::optional<QString> GamesRootOf(const QString &gameFilePath)
{
    const std::optional<GameType> type = TypeOfGameFolder(gameFilePath);
    if (!type)
        return std::nullopt;
    // Removes the type folder's length from the end of the path. For example, "/x/exams/one" minus
    // the 10 units of "/exams/one" leaves "/x".
    return folderOf(gameFilePath).chopped(GameTypeFolder(*type).size());
}

GameListing ListGames(const QStringList &roots, GameType type)
{
    GameListing listing;
    // Maps each case-folded name to the root whose file holds that name in the shown list.
    QHash<QString, QString> shownRootOfName; // by the case-folded name
    for (const QString &root : roots) {
        // Roots are walked in precedence order, so the first root to hold a name claims it. Any
        // later file with that name goes to hidden, together with the root that claimed it.
        for (const QString &name : GameFileNames(root + GameTypeFolder(type))) {
            const QString key = name.toCaseFolded();
            const auto shown = shownRootOfName.constFind(key);
            if (shown != shownRootOfName.constEnd()) {
                listing.hidden.append({{name, root}, *shown});
                continue;
            }
            shownRootOfName.insert(key, root);
            listing.shown.append({name, root});
        }
    }
    // Each root's names come back already sorted, but appending root after root breaks the overall
    // order, so the merged list is sorted again.
    std::stable_sort(listing.shown.begin(), listing.shown.end(), [](const ListedGame &a, const ListedGame &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return listing;
}

std::optional<ListedGame> FindListedGame(const QStringList &roots, GameType type, const QString &name)
{
    // Only the shown list is searched, so a hidden file is never returned. The whole listing is
    // rebuilt on every call.
    for (const ListedGame &game : ListGames(roots, type).shown) {
        if (game.name.compare(name, Qt::CaseInsensitive) == 0)
            return game;
    }
    return std::nullopt;
}
