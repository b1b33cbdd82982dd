// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "GameToAssign.h"

#include "ContentChecker.h"
#include "ContentFile.h"
#include "GameFileFormat.h"
#include "GameFolders.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace {

constexpr int LongestGameFileName = 255;

// Builds the refusal's first line, with the noun agreeing with the count: 1 gives "1 problem", 3
// gives "3 problems".
QString problemsHeading(const QString &path, qsizetype count)
{
    return QStringLiteral("The game \"%1\" was not assigned: %2 %3.")
        .arg(path)
        .arg(count)
        .arg(count == 1 ? QStringLiteral("problem") : QStringLiteral("problems"));
}

// The game type that the name's first two letters give.
std::optional<GameType> typeOfName(const QString &name)
{
    // Types are tried in enum order and the first whose prefix's two letters start the name wins,
    // so a name matching none gives nullopt.
    for (int index = 0; index < GameTypeCount; ++index) {
        if (name.startsWith(GameFilePrefix(GameType(index)).left(2)))
            return GameType(index);
    }
    return std::nullopt;
}

// Lists every type's full prefix, each in quotes and joined by ", ", for the message that names
// the accepted starts.
QString typePrefixes()
{
    QStringList prefixes;
    for (int index = 0; index < GameTypeCount; ++index)
        prefixes.append(u'"' + GameFilePrefix(GameType(index)) + u'"');
    return prefixes.join(QStringLiteral(", "));
}

// The installed game that the pupils would take for this one: one of the
// same name in the program folder or the school's, other than the file
// itself. The user's own games folder is left out: that is where a
// teacher's games are written, and where the pupils' machines keep the
// games assigned to them.
std::optional<QString> installedNamesake(const QString &path, const QString &name, const QString &programFolder,
                                         const QString &schoolFolder)
{
    QStringList roots = GameRoots(programFolder, schoolFolder);
    // Every root is searched except the user's own games folder.
    roots.removeAll(UserGamesRoot());
    // Canonical paths let the installed file itself pass even when reached by another spelling or
    // a link; a path that does not exist gives an empty string, which matches no found game.
    const QString itself = QFileInfo(path).canonicalFilePath();
    // Each type is searched under the same name, and the first game found at another file is
    // reported.
    for (int index = 0; index < GameTypeCount; ++index) {
        const GameType type = GameType(index);
        if (const std::optional<ListedGame> game = FindListedGame(roots, type, name)) {
            if (QFileInfo(game->path(type)).canonicalFilePath() != itself)
                return game->path(type);
        }
    }
    return std::nullopt;
}

} // namespace

// The message is the heading, then one problem per line; the list is kept whole for problems().
GameRefused::GameRefused(const QString &path, QStringList problems)
    : VeskError(problemsHeading(path, problems.size()) + u'\n' + problems.join(u'\n')), m_problems(std::move(problems))
{}

QString GameFileNameFault(const QString &name)
{
    static const QRegularExpression controls(QStringLiteral("[\\x{0}-\\x{1f}\\x{7f}]"));
    // The checks run in order and only the first fault is returned, so a name lacking ".vesk" is
    // not also measured or scanned.
    if (!name.endsWith(QLatin1String(".vesk"), Qt::CaseInsensitive))
        return QStringLiteral("\"%1\" is not a game file name: it must end in \".vesk\"").arg(name);
    if (name.size() > LongestGameFileName)
        return QStringLiteral("the file name is %1 characters long; a game's name may have at most %2")
            .arg(name.size())
            .arg(LongestGameFileName);
    // A leading dot is refused along with separators, so the name stays a single visible entry in
    // the folder it is written to.
    if (name.contains(controls) || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return QStringLiteral("\"%1\" is not a plain file name: no control characters, \"/\" or \"\\\", and no "
                              "leading \".\"")
            .arg(name);
    return {};
}

GameToAssign ReadGameToAssign(const QString &path, const QString &programFolder, const QString &schoolFolder)
{
    const QString name = QFileInfo(path).fileName();
    QVector<ContentProblem> problems;
    // Faults are collected rather than thrown at once, so the teacher sees every problem in one
    // refusal.
    if (const QString fault = GameFileNameFault(name); !fault.isEmpty())
        problems.append({path, 0, fault});
    const std::optional<GameType> type = typeOfName(name);
    if (!type)
        problems.append({path, 0,
                         QStringLiteral("the name does not start with the first two letters of a game "
                                        "type's prefix (%1), which the results are filed by")
                             .arg(typePrefixes())});
    if (const std::optional<QString> namesake = installedNamesake(path, name, programFolder, schoolFolder))
        problems.append({path, 0,
                         QStringLiteral("an installed game has this name (%1); results are kept by the "
                                        "name, so rename this one")
                             .arg(*namesake)});

    const ContentChecker checker(programFolder);
    // The file is read even when the type is unknown, but its contents are checked only once a
    // type is known.
    const QByteArray bytes = ReadContentBytes(path);
    if (type)
        problems += checker.checkGameBytes(*type, bytes, path).problems;
    if (!problems.isEmpty()) {
        QStringList lines;
        for (const ContentProblem &problem : problems)
            lines.append(problem.toString());
        throw GameRefused(path, lines);
    }
    // The type is present here: a missing type added a problem and the throw above was taken.
    return {name, *type, bytes};
}
