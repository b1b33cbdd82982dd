// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AssignedGamesCache.h"
#include "VeskError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Anna = QStringLiteral("anna");

// A game as "folder|name|version|text", folder "one" or "five".
AssignedGame gameOf(const QString &text)
{
    // Splits on '|' and reads four parts, so each text needs all four fields. Any folder but
    // "five" yields a One Word game, so "five|a.vesk|2|A2" gives a Five Words game named "a.vesk"
    // at version 2 with bytes "A2".
    const QStringList parts = text.split(u'|');
    AssignedGame game;
    game.type = parts.at(0) == QStringLiteral("five") ? GameType::FiveWords : GameType::OneWord;
    game.name = parts.at(1);
    game.version = parts.at(2).toInt();
    game.bytes = parts.at(3).toUtf8();
    return game;
}

// Games keep the order of the list. The stamp may be empty, as in storesTheCurrentSet where the
// set only gathers games to check.
AssignedGames setOf(const QString &stamp, const QStringList &games)
{
    AssignedGames set{stamp, {}};
    for (const QString &game : games)
        set.games.append(gameOf(game));
    return set;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders so that a nested path such as "exams/one/one a.vesk" can be
    // written into a fresh temporary folder. Its result is ignored, because open fails anyway if
    // the folders are missing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Succeeds only if the file opens and every byte is written. Empty bytes write 0 of 0, which
    // counts as success, so the "blocked" rows get an empty file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file under root but the index, as "relative path: text".
QStringList filesUnder(const QString &root)
{
    QStringList files;
    // Walks every subfolder, so files under both exams/one and exams/five are listed. Hidden files
    // are listed too.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The index is skipped by its file name at any depth, so only game files are compared.
        if (QFileInfo(path).fileName() == QStringLiteral("assigned.json"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Has the same form as the "files" column. An empty file gives "exams/five: ", as in the
        // "write fails" row.
        files.append(QDir(root).relativeFilePath(path) + QStringLiteral(": ") + QString::fromUtf8(file.readAll()));
    }
    // Sorted so that the comparison does not depend on the order the iterator visits files.
    files.sort();
    return files;
}

} // namespace

class TestAssignedGamesCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storesTheCurrentSet_data();
    void storesTheCurrentSet();
    void aGameStaysWhileAnotherPlayerHasIt();
    void anIndexNamesNoFileOutsideTheGameFolders_data();
    void anIndexNamesNoFileOutsideTheGameFolders();
};

// Each row stores "before" for Anna with stamp s1, then "after" with stamp s2. It then checks the
// files on disk, which games are assigned, how many games store returned as skipped, and whether
// it threw. In "write fails", a plain file at exams/five stops the Five Words game from being
// written, and every earlier file stays as it was.
void TestAssignedGamesCache::storesTheCurrentSet_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("teachersFile"); // "relative path: text", put there before the sets
    QTest::addColumn<QString>("blocked"); // a file where a folder would be, put there between the sets
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("assigned");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<bool>("fails");

    // An empty string means the row skips that step.
    const QString none;
    QTest::newRow("new game") << QStringList{} << none << none << QStringList{"one|one a.vesk|1|A1"}
                              << QStringList{"exams/one/one a.vesk: A1"} << QStringList{"one a.vesk"} << 0 << false;
    QTest::newRow("new version") << QStringList{"one|one a.vesk|1|A1"} << none << none
                                 << QStringList{"one|one a.vesk|2|A2"} << QStringList{"exams/one/one a.vesk: A2"}
                                 << QStringList{"one a.vesk"} << 0 << false;
    QTest::newRow("withdrawn") << QStringList{"one|one a.vesk|1|A1", "one|one b.vesk|1|B1"} << none << none
                               << QStringList{"one|one b.vesk|1|B1"} << QStringList{"exams/one/one b.vesk: B1"}
                               << QStringList{"one b.vesk"} << 0 << false;
    QTest::newRow("type changed") << QStringList{"one|a.vesk|1|A1"} << none << none << QStringList{"five|a.vesk|2|A2"}
                                  << QStringList{"exams/five/a.vesk: A2"} << QStringList{"a.vesk"} << 0 << false;
    // "../one a.vesk" is not a plain name, so it is the one game returned as skipped, and only
    // "one b.vesk" is written.
    QTest::newRow("name not plain") << QStringList{} << none << none
                                    << QStringList{"one|../one a.vesk|1|A1", "one|one b.vesk|1|B1"}
                                    << QStringList{"exams/one/one b.vesk: B1"} << QStringList{"one b.vesk"} << 1
                                    << false;
    // A file already at the game's path that the cache did not write is kept as it is. The game
    // counts as skipped and is not assigned.
    QTest::newRow("teacher's own file, assigned")
        << QStringList{} << "exams/one/one a.vesk: MINE" << none << QStringList{"one|one a.vesk|1|A1"}
        << QStringList{"exams/one/one a.vesk: MINE"} << QStringList{} << 1 << false;
    QTest::newRow("teacher's own file, withdrawn")
        << QStringList{"one|one a.vesk|1|A1"} << "exams/one/one a.vesk: MINE" << none << QStringList{}
        << QStringList{"exams/one/one a.vesk: MINE"} << QStringList{} << 0 << false;
    QTest::newRow("write fails") << QStringList{"one|one a.vesk|1|A1", "one|one c.vesk|1|C1"} << none << "exams/five"
                                 << QStringList{"one|one a.vesk|2|A2", "five|five b.vesk|1|B1"}
                                 << QStringList{"exams/five: ", "exams/one/one a.vesk: A1", "exams/one/one c.vesk: C1"}
                                 << QStringList{"one a.vesk", "one c.vesk"} << 0 << true;
}

void TestAssignedGamesCache::storesTheCurrentSet()
{
    QFETCH(QStringList, before);
    QFETCH(QString, teachersFile);
    QFETCH(QString, blocked);
    QFETCH(QStringList, after);
    QFETCH(QStringList, files);
    QFETCH(QStringList, assigned);
    QFETCH(int, skipped);
    QFETCH(bool, fails);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    if (!teachersFile.isEmpty()) {
        // Splits on ": " into a relative path and its text.
        const QStringList parts = teachersFile.split(QStringLiteral(": "));
        QVERIFY(writeFile(root.filePath(parts.at(0)), parts.at(1).toUtf8()));
    }
    // The first set is stored through a separate cache object, so the cache built below knows of
    // it only through the index on disk.
    if (!before.isEmpty())
        AssignedGamesCache(root.path()).store(Anna, setOf(QStringLiteral("s1"), before));
    // The blocking file goes in after the first store and before the second, so only the second
    // store meets it.
    if (!blocked.isEmpty())
        QVERIFY(writeFile(root.filePath(blocked), {}));

    // A cache read afresh: what it wrote before is known by its index.
    AssignedGamesCache cache(root.path());
    bool failed = false;
    QStringList left;
    try {
        // On a throw, left stays empty, which is why the failing row expects no skipped games.
        left = cache.store(Anna, setOf(QStringLiteral("s2"), after));
    } catch (const VeskError &error) {
        failed = true;
        // The error's message must name the blocked path.
        QVERIFY2(error.message().contains(blocked), qPrintable(error.message()));
    }
    QCOMPARE(failed, fails);
    QCOMPARE(left.size(), skipped);
    QCOMPARE(filesUnder(root.path()), files);

    AssignedGamesCache reread(root.path());
    // Every game name from both sets is checked, so withdrawn games are checked as well as new
    // ones.
    for (const AssignedGame &game : setOf({}, before + after).games)
        QCOMPARE(reread.isAssigned(game.name), assigned.contains(game.name));
    // A failure keeps the old stamp, so the next fetch brings the set again.
    const QString stamp = fails ? (before.isEmpty() ? QString() : QStringLiteral("s1")) : QStringLiteral("s2");
    QCOMPARE(reread.stamp(Anna), stamp);
}

// The same game held by two players must stay on disk until the last of them no longer has it.
void TestAssignedGamesCache::aGameStaysWhileAnotherPlayerHasIt()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    AssignedGamesCache cache(root.path());
    const AssignedGames both = setOf(QStringLiteral("s1"), {"one|one a.vesk|1|A1"});
    cache.store(Anna, both);
    cache.store(QStringLiteral("ben"), both);

    cache.store(Anna, setOf(QStringLiteral("s2"), {}));
    QCOMPARE(filesUnder(root.path()), QStringList{"exams/one/one a.vesk: A1"});
    QVERIFY(cache.isAssigned(QStringLiteral("one a.vesk")));

    cache.store(QStringLiteral("ben"), setOf(QStringLiteral("s2"), {}));
    QCOMPARE(filesUnder(root.path()), QStringList{});
    QVERIFY(!cache.isAssigned(QStringLiteral("one a.vesk")));
}

// Each row is a hand-written index entry whose folder and name lead somewhere other than a game
// type folder, or to a file that is not a game file.
void TestAssignedGamesCache::anIndexNamesNoFileOutsideTheGameFolders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::newRow("name leaves the folder") << "../../keep.vesk"
                                            << "/exams/one";
    QTest::newRow("folder of no game type") << "keep.vesk"
                                            << "/..";
    QTest::newRow("not a game file") << "keep.txt"
                                     << "/exams/one";
}

void TestAssignedGamesCache::anIndexNamesNoFileOutsideTheGameFolders()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QTemporaryDir top;
    QVERIFY(top.isValid());
    // The cache's root is a "games" folder inside the temporary folder, so "/.." still resolves
    // inside the temporary folder.
    const QString root = top.filePath(QStringLiteral("games"));
    // The game type folders exist, so that a path through them resolves.
    QVERIFY(QDir().mkpath(root + GameTypeFolder(GameType::OneWord)));
    // cleanPath resolves the "..", so the file is written exactly where the entry leads. For
    // example, "/exams/one" plus "../../keep.vesk" gives root/keep.vesk.
    const QString target = QDir::cleanPath(root + folder + u'/' + name);
    QVERIFY(writeFile(target, "keep"));
    const QByteArray index = QStringLiteral(R"({"stamps": {"anna": "s1"}, "games": {"%1": {"folder": "%2", )"
                                            R"("version": 1, "players": ["anna"]}}})")
                                 .arg(name, folder)
                                 .toUtf8();
    QVERIFY(writeFile(root + QStringLiteral("/assigned.json"), index));

    AssignedGamesCache cache(root);
    // The entry must not count as an assigned game.
    QVERIFY(!cache.isAssigned(name));
    // Anna's empty set withdraws the only game the index lists for her, yet the file the entry
    // names must still exist afterwards.
    cache.store(Anna, setOf(QStringLiteral("s2"), {}));
    QVERIFY(QFileInfo::exists(target));
}

QTEST_GUILESS_MAIN(TestAssignedGamesCache)
#include "tst_assignedgamescache.moc"
