// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Hive.h"
#include "RegistryUnit.h"
#include "support/ResultWriter.h"
#include "support/SmallDisk.h"
#include "support/TempHives.h"
#include "support/Unprivileged.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

// Key paths the tests read and write directly in the hive. Results sit one level deeper, under the
// player's name and then the game file name, as writeResultReplacesAllFiveWithTodaysDate and
// readResultFaults build them.
const QStringList PlayersKey{"Software", "vezezude", "players"};
const QStringList ResultsKey{"Software", "vezezude", "results"};

// One stored result, as ReadResult gives it.
struct Result
{
    // Every number starts at -1, so a comparison catches any number ReadResult did not fill. A
    // default Result is what the fault rows expect when ReadResult throws before assigning
    // anything.
    QString time;
    QString date;
    int lines = -1;
    int right = -1;
    int wrong = -1;

    // Equality over all five fields lets QCOMPARE take Result values and std::optional<Result>
    // values directly.
    bool operator==(const Result &other) const
    {
        return time == other.time && date == other.date && lines == other.lines && right == other.right
            && wrong == other.wrong;
    }
};

// QTest finds this overload by argument-dependent lookup to print a Result when a comparison
// fails, and frees the qstrdup copy itself. For example, {"01:00", "x", 5, 4, 1} prints as "01:00
// x 5/4/1".
char *toString(const Result &result)
{
    return qstrdup(QStringLiteral("%1 %2 %3/%4/%5")
                       .arg(result.time, result.date)
                       .arg(result.lines)
                       .arg(result.right)
                       .arg(result.wrong)
                       .toUtf8()
                       .constData());
}

// Expected dates are computed when the check runs, so they follow the machine's locale instead of
// a fixed string.
QString today()
{
    return TodayShortDate();
}

} // namespace

// Registers QList<HiveValue> so it can serve as a data column in readResultFaults_data and
// getLocation_data.
Q_DECLARE_METATYPE(QList<HiveValue>)

class TestRegistryUnit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void addPlayer_data();
    void addPlayer();
    void getPlayersOnFreshHiveCreatesTheKey();
    void getPlayersWithoutWritableHiveLeavesTheList();
    void readResultOfUnplayedGameLeavesTheArguments();
    void writeResultReplacesAllFiveWithTodaysDate();
    void gameFileKeepsNameAndExtension_data();
    void gameFileKeepsNameAndExtension();
    void gamesThatDifferBeforeAColonStayApart();
    void shortDateHasFourDigitYears_data();
    void shortDateHasFourDigitYears();
    void getResultsAscendWithoutCase();
    void readResultFaults_data();
    void readResultFaults();
    void deletePlayer_data();
    void deletePlayer();
    void writeToReadOnlyHiveFailsWholly();
    void writeWhereNoHiveCanBeMadeFails();
    void writeOnFullDiskNamesTheCause();
    void emptyHiveFileHoldsNothingAndStaysEmpty();
    void playerNameWithBackslash();
    void namesRoundTrip_data();
    void namesRoundTrip();
    void getLocation_data();
    void getLocation();
    void getLocationFromUnreadableHive();
    void twoWritersAtOnce();
    void writersCreatingTheHiveAtOnce();
    void killedWriterKeepsEveryReturnedWrite();
    void defaultHivePaths();

private:
    // Each call builds a fresh TRegOptions over the current paths, so only what is on disk carries
    // from one call to the next. writeOnFullDiskNamesTheCause relies on this when it repoints
    // m_hives.user after init.
    TRegOptions store() { return TRegOptions(m_hives); }
    std::optional<Result> readResult(const QString &player, const QString &game);

    // Replaced in every init, so each test function starts in its own folder with no hive files.
    std::unique_ptr<TempHives> m_temp;
    HivePaths m_hives;
};

void TestRegistryUnit::initTestCase()
{
    // Test mode points QStandardPaths at a test location, so defaultHivePaths can expect
    // "/.qttest/" and runs keep away from the account's real data.
    QStandardPaths::setTestModeEnabled(true);
}

void TestRegistryUnit::init()
{
    // Replacing the unique_ptr destroys the previous test's TempHives before this one's paths are
    // used.
    m_temp = std::make_unique<TempHives>();
    // Reachable by the unprivileged copy of a test run as root.
    const QString folder = m_temp->folder();
    // Adds read, write and search for others on top of the folder's existing bits rather than
    // replacing them.
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeOther | QFile::ReadOther | QFile::WriteOther);
    // Copied after the folder is set up; tests may then change these paths without touching
    // TempHives.
    m_hives = m_temp->hives;
}

std::optional<Result> TestRegistryUnit::readResult(const QString &player, const QString &game)
{
    Result result;
    // ReadResult fills the five outputs and returns false when no result is stored. The wrapper
    // turns false into nullopt, so tests can compare with an expected Result or test for absence.
    if (!store().ReadResult(player, game, result.time, result.date, result.lines, result.right, result.wrong))
        return std::nullopt;
    return result;
}

void TestRegistryUnit::addPlayer_data()
{
    // Each row gives the names passed to AddPlayer in order and the list GetPlayers must then
    // return.
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("players");

    QTest::newRow("one") << QStringList{"Anna"} << QStringList{"Anna"};
    QTest::newRow("twice") << QStringList{"Anna", "Anna"} << QStringList{"Anna"};
    // Names are matched without case and the first spelling wins; "ANNA" and "anna" are dropped as
    // duplicates.
    QTest::newRow("case variants") << QStringList{"Anna", "ANNA", "anna"} << QStringList{"Anna"};
    // Case folding also covers non-ASCII letters: the lowercase é form with the rest in capitals
    // counts as the same player as the capital É form.
    QTest::newRow("non-ASCII case variants") << QStringList{QStringLiteral("\u00c9lise"), QStringLiteral("\u00e9LISE")}
                                             << QStringList{QStringLiteral("\u00c9lise")};
    // GetPlayers keeps the order of adding, so "Zoe" stays ahead of "Anna"; GetResults, by
    // contrast, sorts.
    QTest::newRow("order of adding") << QStringList{"Zoe", "Anna", "Mark", "anna"}
                                     << QStringList{"Zoe", "Anna", "Mark"};
}

void TestRegistryUnit::addPlayer()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, players);

    for (const QString &name : added)
        store().AddPlayer(name);
    // The list starts non-empty to prove GetPlayers replaces its contents rather than appending,
    // and the return value must equal the count.
    QStringList list{"left over"};
    QCOMPARE(store().GetPlayers(list), players.size());
    QCOMPARE(list, players);
}

void TestRegistryUnit::getPlayersOnFreshHiveCreatesTheKey()
{
    QStringList list{"left over"};
    QCOMPARE(store().GetPlayers(list), 0);
    QCOMPARE(list, QStringList());
    // values gives an engaged but empty list, so reading players on a fresh hive creates the
    // players key without storing any value.
    QCOMPARE(Hive(m_hives.user).values(PlayersKey), QList<HiveValue>());
}

void TestRegistryUnit::getPlayersWithoutWritableHiveLeavesTheList()
{
    // A file stands where the hive's folder would have to be.
    QFile blocker(m_temp->path("user"));
    // Opening for writing creates an empty file. With no hive possible, GetPlayers returns 0
    // without throwing and leaves the list as it was, unlike the fresh-hive case, where the list
    // is cleared.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QStringList list{"left over"};
    QCOMPARE(store().GetPlayers(list), 0);
    QCOMPARE(list, QStringList{"left over"});
}

void TestRegistryUnit::readResultOfUnplayedGameLeavesTheArguments()
{
    // After this single write, both a different number and a different extension miss, so a game
    // is matched by its whole file name.
    store().WriteResult("Anna", "pic animals 1.vesk", "01:00", 5, 4, 1);
    for (const char *game : {"pic animals 2.vesk", "pic animals 1.txt"}) {
        QString time = "t", date = "d";
        // Sentinel values reveal any output ReadResult writes on a miss.
        int lines = 7, right = 8, wrong = 9;
        QVERIFY(!store().ReadResult("Anna", game, time, date, lines, right, wrong));
        QCOMPARE(time, "t");
        QCOMPARE(date, "d");
        QCOMPARE(lines, 7);
        QCOMPARE(right, 8);
        QCOMPARE(wrong, 9);
    }
    // A player with no results at all also misses.
    QVERIFY(!readResult("Bob", "pic animals 1.vesk"));
}

void TestRegistryUnit::writeResultReplacesAllFiveWithTodaysDate()
{
    const QStringList key = QStringList(ResultsKey) << "Anna"
                                                    << "one 1.vesk";
    // Seeds the hive directly with old values under the spelling "Anna" / "one 1.vesk", bypassing
    // the store.
    Hive(m_hives.user)
        .setValues(key, {{"time", "09:59"}, {"date", "1/1/1999"}, {"lines", 30}, {"right", 10}, {"wrong", 20}});
    // Writing with other cases of player and game must find the seeded key and overwrite all five
    // values, including the date, rather than add a second key.
    store().WriteResult("anna", "ONE 1.vesk", "03:07", 12, 11, 1);

    QCOMPARE(readResult("Anna", "one 1.vesk"), (Result{"03:07", today(), 12, 11, 1}));
    // The raw hive shows the key keeps its first spelling and the values stay in the order time,
    // date, lines, right, wrong, since list comparison is ordered.
    QCOMPARE(*Hive(m_hives.user).values(key),
             (QList<HiveValue>{{"time", "03:07"}, {"date", today()}, {"lines", 12}, {"right", 11}, {"wrong", 1}}));
}

void TestRegistryUnit::gameFileKeepsNameAndExtension_data()
{
    // Each row gives the path passed to WriteResult and the name under which the result must be
    // stored.
    QTest::addColumn<QString>("gameFile");
    QTest::addColumn<QString>("stored");

    QTest::newRow("name only") << "pic animals 1.vesk"
                               << "pic animals 1.vesk";
    // Only the text after the last '/' is kept.
    QTest::newRow("Linux path") << "/usr/share/vezezude/exams/style/style 1.vesk"
                                << "style 1.vesk";
    // ":" is an ordinary character of Linux file names.
    QTest::newRow("colon in the name") << "/exams/one/one: weather.vesk"
                                       << "one: weather.vesk";
    // A colon inside a folder name does not split the path; only the '/' separators count.
    QTest::newRow("colon in a folder") << "/mnt/c:/exams/five 3.vesk"
                                       << "five 3.vesk";
    // Only folders are stripped; every dot-separated part of the file name stays.
    QTest::newRow("two extensions") << "/exams/emo 1.backup.vesk"
                                    << "emo 1.backup.vesk";
}

void TestRegistryUnit::gameFileKeepsNameAndExtension()
{
    QFETCH(QString, gameFile);
    QFETCH(QString, stored);

    store().WriteResult("Anna", gameFile, "00:42", 3, 2, 1);
    QStringList games;
    QCOMPARE(store().GetResults("Anna", games), 1);
    QCOMPARE(games, QStringList{stored});
    QCOMPARE(readResult("Anna", stored), (Result{"00:42", today(), 3, 2, 1}));
    // ReadResult also accepts the full path and strips its folders, giving the same result as the
    // bare name.
    QCOMPARE(readResult("Anna", gameFile), readResult("Anna", stored));
}

void TestRegistryUnit::gamesThatDifferBeforeAColonStayApart()
{
    // Two files whose names share the text after the colon must stay as two keys. If names were
    // cut at the colon, both would land on " weather.vesk".
    store().WriteResult("Anna", "/exams/one/one: weather.vesk", "01:00", 5, 4, 1);
    store().WriteResult("Anna", "/exams/five/five: weather.vesk", "02:00", 10, 7, 3);
    QStringList games;
    QCOMPARE(store().GetResults("Anna", games), 2);
    // Listed sorted, so "five" comes ahead of "one".
    QCOMPARE(games, (QStringList{"five: weather.vesk", "one: weather.vesk"}));
    QCOMPARE(readResult("Anna", "one: weather.vesk"), (Result{"01:00", today(), 5, 4, 1}));
}

void TestRegistryUnit::shortDateHasFourDigitYears_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");

    // Dates follow the locale's order and separators but always carry four year digits, as the
    // en_US row "12/13/2026" shows.
    QTest::newRow("en_US") << "en_US"
                           << "12/13/2026";
    QTest::newRow("de_DE") << "de_DE"
                           << "13.12.2026";
    QTest::newRow("en_GB, already four digits") << "en_GB"
                                                << "13/12/2026";
    QTest::newRow("year first") << "ja_JP"
                                << "2026/12/13";
}

void TestRegistryUnit::shortDateHasFourDigitYears()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    // Day 13 cannot be mistaken for a month, so each row shows plainly which field is which.
    QCOMPARE(ShortDateText(QDate(2026, 12, 13), QLocale(locale)), text);
}

void TestRegistryUnit::getResultsAscendWithoutCase()
{
    // Six names in mixed case. Bob's result, written next, must not appear in Anna's list.
    for (const char *game : {"syn 1.vesk", "Pictures 1.vesk", "emo 2.vesk", "pic b.vesk", "EMO 10.vesk", "one.vesk"})
        store().WriteResult("Anna", game, "01:00", 1, 1, 0);
    store().WriteResult("Bob", "bob only.vesk", "01:00", 1, 1, 0);

    QStringList games{"left over"};
    QCOMPARE(store().GetResults("ANNA", games), 6);
    // Sorting compares character by character without case: "EMO 10" precedes "emo 2" because '1'
    // < '2', and "pic b" precedes "Pictures" because a space sorts before 't'. Each name keeps its
    // stored case, and "ANNA" finds Anna.
    QCOMPARE(games,
             (QStringList{"EMO 10.vesk", "emo 2.vesk", "one.vesk", "pic b.vesk", "Pictures 1.vesk", "syn 1.vesk"}));

    QStringList untouched{"left over"};
    // An unknown player returns 0 and leaves the list untouched.
    QCOMPARE(store().GetResults("Carl", untouched), 0);
    QCOMPARE(untouched, QStringList{"left over"});
}

void TestRegistryUnit::readResultFaults_data()
{
    // Columns give the values stored under Anna's "pic.vesk" key, the message ReadResult must
    // throw (empty for none) and the Result expected afterwards.
    QTest::addColumn<QList<HiveValue>>("stored");
    QTest::addColumn<QString>("error");
    QTest::addColumn<Result>("result");

    const QList<HiveValue> numbers{{"lines", 3}, {"right", 2}, {"wrong", 1}};
    // Missing strings read as empty, while the numbers are required.
    QTest::newRow("no strings read as empty") << numbers << QString() << Result{"", "", 3, 2, 1};
    // Value names are matched without case.
    QTest::newRow("names in another case")
        << QList<HiveValue>{{"TIME", "01:02"}, {"Date", "x"}, {"LINES", 3}, {"Right", 2}, {"wrOng", 1}} << QString()
        << Result{"01:02", "x", 3, 2, 1};
    QTest::newRow("no lines") << QList<HiveValue>{{"time", "01:00"}, {"right", 2}, {"wrong", 1}}
                              << "Failed to get data for 'lines'" << Result();
    QTest::newRow("no wrong") << QList<HiveValue>{{"lines", 3}, {"right", 2}} << "Failed to get data for 'wrong'"
                              << Result();
    // With nothing stored, 'lines' is the value reported missing, even though 'time' and 'date'
    // are absent too.
    QTest::newRow("empty key") << QList<HiveValue>() << "Failed to get data for 'lines'" << Result();
    // A string value that holds a number throws rather than being converted. Result() as the
    // expectation means no number was assigned before the fault was found.
    QTest::newRow("time is a number") << (QList<HiveValue>{{"time", 100}} + numbers) << "Invalid data type for 'time'"
                                      << Result();
    QTest::newRow("date is a number") << (QList<HiveValue>{{"date", 1}} + numbers) << "Invalid data type for 'date'"
                                      << Result();
    // A number stored as text, such as "2", is rejected as well.
    QTest::newRow("right is a string") << QList<HiveValue>{{"lines", 3}, {"right", "2"}, {"wrong", 1}}
                                       << "Invalid data type for 'right'" << Result();
}

void TestRegistryUnit::readResultFaults()
{
    QFETCH(QList<HiveValue>, stored);
    QFETCH(QString, error);
    QFETCH(Result, result);

    Hive(m_hives.user)
        .setValues(QStringList(ResultsKey) << "Anna"
                                           << "pic.vesk",
                   stored);
    Result read;
    try {
        // If ReadResult returns false, QVERIFY ends the row as a failure; a true return must come
        // with an empty expected error.
        QVERIFY(store().ReadResult("Anna", "pic.vesk", read.time, read.date, read.lines, read.right, read.wrong));
        QVERIFY2(error.isEmpty(), "no error raised");
    } catch (const VeskError &raised) {
        QCOMPARE(raised.message(), error);
    }
    // After a throw, this shows which fields ReadResult had already written; the fault rows expect
    // none.
    QCOMPARE(read, result);
}

void TestRegistryUnit::deletePlayer_data()
{
    // Columns give the name passed to DeletePlayer, whether Anna is in the player list, whether
    // she has a result, and what DeletePlayer must return.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("hasResults");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("name only") << "Anna" << true << false << true;
    QTest::newRow("results only") << "Anna" << false << true << true;
    QTest::newRow("name and results") << "Anna" << true << true << true;
    // False only when neither a list entry nor any results exist; either one alone counts as a
    // deletion.
    QTest::newRow("neither") << "Anna" << false << false << false;
    // Blanks and control characters around the name are trimmed before matching.
    QTest::newRow("blanks and controls trimmed") << QStringLiteral(" \t Anna \r\n") << true << true << true;
    QTest::newRow("another case") << "aNNA" << true << true << true;
}

void TestRegistryUnit::deletePlayer()
{
    QFETCH(QString, name);
    QFETCH(bool, listed);
    QFETCH(bool, hasResults);
    QFETCH(bool, deleted);

    // Bob appears in both places to prove the deletion touches only the matching player.
    store().AddPlayer("Bob");
    store().WriteResult("Bob", "pic.vesk", "01:00", 1, 1, 0);
    if (listed)
        store().AddPlayer("Anna");
    if (hasResults)
        store().WriteResult("Anna", "pic.vesk", "01:00", 1, 1, 0);

    QCOMPARE(store().DeletePlayer(name), deleted);

    QStringList players;
    store().GetPlayers(players);
    QStringList games;
    // Whatever the row, Anna is gone from the list and from the results, and Bob's entry and
    // result remain.
    QCOMPARE(players, QStringList{"Bob"});
    QCOMPARE(store().GetResults("Anna", games), 0);
    QCOMPARE(store().GetResults("Bob", games), 1);
}

void TestRegistryUnit::writeToReadOnlyHiveFailsWholly()
{
    // Root can write a file whose mode bits forbid it, so a refusal can only be observed without
    // root.
    VESK_RUN_WITHOUT_ROOT();
    store().AddPlayer("Anna");
    store().WriteResult("Anna", "pic.vesk", "01:00", 5, 4, 1);
    // Drops every write bit after the hive already holds Anna and one result.
    QVERIFY(QFile::setPermissions(m_hives.user, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    // The store's message, and on its second line the cause.
    const QString cause =
        QStringLiteral("\nThe registry file \"%1\" cannot be written: Permission denied.").arg(m_hives.user);
    try {
        store().WriteResult("Anna", "pic.vesk", "00:30", 9, 9, 0);
        QFAIL("a result was written to a read-only hive");
    } catch (const VeskError &error) {
        // WriteResult fails on its first value, 'time', and the second line of the message names
        // the file and the system's reason.
        QCOMPARE(error.message(), "Failed to set data for 'time'" + cause);
    }
    try {
        store().AddPlayer("Bob");
        QFAIL("a player was added to a read-only hive");
    } catch (const VeskError &error) {
        // AddPlayer reports the player's name as the value it failed to set.
        QCOMPARE(error.message(), "Failed to set data for 'Bob'" + cause);
    }
    // A deletion the hive refuses is an error, not a player who was not there.
    try {
        store().DeletePlayer("Anna");
        QFAIL("a player was deleted from a read-only hive");
    } catch (const VeskError &error) {
        // Only the path is required here; the rest of the wording is left open.
        QVERIFY2(error.message().contains(m_hives.user), qPrintable(error.message()));
    }

    // None of the three refused calls changed anything: the old result and the player list read
    // back exactly as before.
    QCOMPARE(readResult("Anna", "pic.vesk"), (Result{"01:00", today(), 5, 4, 1}));
    QStringList players;
    QCOMPARE(store().GetPlayers(players), 1);
    QCOMPARE(players, QStringList{"Anna"});
}

void TestRegistryUnit::writeWhereNoHiveCanBeMadeFails()
{
    QFile blocker(m_temp->path("user"));
    // The same blocking file as in the GetPlayers test, but a write must throw, giving the
    // uncreatable folder as its cause.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    try {
        store().WriteResult("Anna", "pic.vesk", "00:30", 9, 9, 0);
        QFAIL("a result was written where no hive can be made");
    } catch (const VeskError &error) {
        QCOMPARE(error.message(),
                 QStringLiteral("Failed to set data for 'time'\nThe registry file \"%1\" cannot be written: "
                                "its folder cannot be created.")
                     .arg(m_hives.user));
    }
}

// A pupil whose result cannot be stored learns why; the results stored
// before stay readable.
void TestRegistryUnit::writeOnFullDiskNamesTheCause()
{
    VESK_RUN_ON_SMALL_DISK(disk);
    // Moves the user hive onto the small disk; store() picks up the new path on each call.
    m_hives.user = disk + "/registry.sqlite";
    store().AddPlayer("Anna");
    store().WriteResult("Anna", "pic.vesk", "01:00", 5, 4, 1);
    // Anna and her first result are stored before the disk fills, so there is something to
    // preserve.
    FillDisk(disk);

    try {
        store().WriteResult("Anna", "pic.vesk", "00:30", 9, 9, 0);
        QFAIL("a result was written to a full disk");
    } catch (const VeskError &error) {
        // The cause is the C library's text for ENOSPC in the current locale, so the expectation
        // is built with strerror rather than written out.
        QCOMPARE(error.message(),
                 QStringLiteral("Failed to set data for 'time'\nThe registry file \"%1\" cannot be "
                                "written: %2.")
                     .arg(m_hives.user, QString::fromLocal8Bit(std::strerror(ENOSPC))));
    }
    // The failed write leaves the earlier result and the player list readable.
    QCOMPARE(readResult("Anna", "pic.vesk"), (Result{"01:00", today(), 5, 4, 1}));
    QStringList players;
    QCOMPARE(store().GetPlayers(players), 1);
}

// An empty file is a hive with nothing stored yet (SQLite makes one so when
// it creates a database): reading it finds nothing and leaves it empty.
void TestRegistryUnit::emptyHiveFileHoldsNothingAndStaysEmpty()
{
    // Makes both hive files zero-byte, creating their folders first.
    for (const QString &hive : {m_hives.user, m_hives.machine}) {
        QVERIFY(QDir().mkpath(QFileInfo(hive).path()));
        QFile file(hive);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList games{"left over"};
    // Reads on empty files find nothing: no results with the list untouched, no result and an
    // empty location.
    QCOMPARE(store().GetResults("Anna", games), 0);
    QCOMPARE(games, QStringList{"left over"});
    QVERIFY(!readResult("Anna", "pic.vesk"));
    QCOMPARE(store().GetLocation(), QString());
    for (const QString &hive : {m_hives.user, m_hives.machine}) {
        // After those reads, each file is still zero bytes and the only entry in its folder,
        // hidden files included, so reading leaves no side files behind.
        QCOMPARE(QFileInfo(hive).size(), 0);
        QCOMPARE(QDir(QFileInfo(hive).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(hive).fileName()});
    }

    // Writing into the empty file then works as on a new hive.
    store().WriteResult("Anna", "pic.vesk", "01:00", 5, 4, 1);
    QCOMPARE(readResult("Anna", "pic.vesk"), (Result{"01:00", today(), 5, 4, 1}));
}

void TestRegistryUnit::playerNameWithBackslash()
{
    // The literal holds a single backslash between "Anna" and "Lee".
    const QString name = "Anna\\Lee";
    store().AddPlayer(name);
    try {
        store().WriteResult(name, "pic.vesk", "00:30", 9, 9, 0);
        QFAIL("a result key was made of a name with a backslash");
    } catch (const VeskError &error) {
        // The message must name the player and show the backslash in quotes; the literal "\"\\\""
        // is the three characters quote, backslash, quote.
        QVERIFY2(error.message().contains("Anna\\Lee") && error.message().contains("\"\\\""),
                 qPrintable(error.message()));
    }
    QStringList list;
    // The refused write stored nothing under the full name or under "Anna", so the backslash never
    // acted as a key separator, and the name stays in the player list.
    QCOMPARE(store().GetResults(name, list), 0);
    QCOMPARE(store().GetResults("Anna", list), 0);
    QVERIFY(!readResult(name, "pic.vesk"));
    QCOMPARE(store().GetPlayers(list), 1);
    QCOMPARE(list, QStringList{name});

    // The list entry alone is enough for DeletePlayer to return true.
    QVERIFY(store().DeletePlayer(name));
    QCOMPARE(store().GetPlayers(list), 0);
}

void TestRegistryUnit::namesRoundTrip_data()
{
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("game");

    // Each row puts quotes, format markers, SQL-shaped text or non-ASCII letters into both names;
    // they must be stored and returned exactly as given.
    QTest::newRow("quotes") << "O'Brien \"Jr\""
                            << "it's \"quoted\".vesk";
    QTest::newRow("percent signs") << "100% %s %d %1"
                                   << "%n%n.vesk";
    QTest::newRow("SQL") << "x'); DROP TABLE keys; --"
                         << "' OR 1=1 --.vesk";
    QTest::newRow("non-ASCII") << QStringLiteral("Zo\u00eb \u00c6r\u00f8")
                               << QStringLiteral("\u0436\u0438\u0437\u043d\u044c \u00e9t\u00e9.vesk");
}

void TestRegistryUnit::namesRoundTrip()
{
    QFETCH(QString, player);
    QFETCH(QString, game);

    store().AddPlayer(player);
    // The game is passed with a folder, so the round trip also covers folder stripping.
    store().WriteResult(player, "/exams/" + game, "03:07", 12, 11, 1);
    QStringList list;
    QCOMPARE(store().GetPlayers(list), 1);
    QCOMPARE(list, QStringList{player});
    QCOMPARE(store().GetResults(player, list), 1);
    QCOMPARE(list, QStringList{game});
    QCOMPARE(readResult(player, game), (Result{"03:07", today(), 12, 11, 1}));
    // Deleting must find the name again and remove its results too.
    QVERIFY(store().DeletePlayer(player));
    QCOMPARE(store().GetResults(player, list), 0);
}

void TestRegistryUnit::getLocation_data()
{
    // Columns give values to store under the Software key of the machine hive, raw bytes to write
    // as the machine hive file instead, and the location GetLocation must return.
    QTest::addColumn<QList<HiveValue>>("stored");
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<QString>("location");

    const QByteArray none;
    QTest::newRow("no hive") << QList<HiveValue>() << none << QString();
    QTest::newRow("value") << QList<HiveValue>{{"location", "/opt/vezezude"}} << none << "/opt/vezezude";
    QTest::newRow("name in another case") << QList<HiveValue>{{"LOCATION", "/opt"}} << none << "/opt";
    QTest::newRow("key without the value") << QList<HiveValue>{{"other", "/opt"}} << none << QString();
    // A location that is not a string reads as empty rather than being converted.
    QTest::newRow("value of the wrong type") << QList<HiveValue>{{"location", 7}} << none << QString();
    // Bytes that do not form a database must give an empty location.
    QTest::newRow("damaged hive") << QList<HiveValue>() << QByteArray(4096, '\x5a') << QString();
}

void TestRegistryUnit::getLocation()
{
    QFETCH(QList<HiveValue>, stored);
    QFETCH(QByteArray, fileBytes);
    QFETCH(QString, location);

    if (!stored.isEmpty())
        Hive(m_hives.machine).setValues({"Software", "vezezude"}, stored);
    if (!fileBytes.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(m_hives.machine).path()));
        QFile file(m_hives.machine);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileBytes);
    }
    QCOMPARE(store().GetLocation(), location);
    // With nothing stored, GetLocation must not create the machine hive or even its folder.
    if (stored.isEmpty() && fileBytes.isEmpty())
        QVERIFY(!QFileInfo::exists(QFileInfo(m_hives.machine).path()));
    // A damaged file is left byte for byte as written, neither repaired nor replaced.
    if (!fileBytes.isEmpty()) {
        QFile file(m_hives.machine);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), fileBytes);
    }
}

void TestRegistryUnit::getLocationFromUnreadableHive()
{
    VESK_RUN_WITHOUT_ROOT();
    Hive(m_hives.machine).setValues({"Software", "vezezude"}, {{"location", "/opt/vezezude"}});
    QCOMPARE(store().GetLocation(), "/opt/vezezude");
    // An empty permission set removes even the owner's read access; GetLocation then returns empty
    // instead of throwing.
    QVERIFY(QFile::setPermissions(m_hives.machine, {}));
    QCOMPARE(store().GetLocation(), QString());
}

void TestRegistryUnit::twoWritersAtOnce()
{
    constexpr int Count = 500;
    QProcess first, second;
    // Per the checks below, each writer's i-th game is its prefix plus i plus ".vesk".
    StartResultWriter(first, m_hives.user, "Anna", Count, "one ");
    StartResultWriter(second, m_hives.user, "Anna", Count, "two ");
    for (QProcess *writer : {&first, &second}) {
        // A wait of -1 never times out; on a non-zero exit, the writer's error output becomes the
        // failure message.
        QVERIFY(writer->waitForFinished(-1));
        QVERIFY2(writer->exitCode() == 0, writer->readAllStandardError().constData());
    }

    QStringList games;
    // Each of the 1000 keys must be present, so neither writer lost a write to the other.
    QCOMPARE(store().GetResults("Anna", games), 2 * Count);
    for (int i = 0; i < Count; ++i) {
        const Result expected{QStringLiteral("00:%1").arg(i % 60, 2, 10, QLatin1Char('0')), today(), i, i / 2,
                              i - i / 2};
        QCOMPARE(readResult("Anna", QStringLiteral("one %1.vesk").arg(i)), expected);
        QCOMPARE(readResult("Anna", QStringLiteral("two %1.vesk").arg(i)), expected);
    }
}

// Copies of the program started together on a new account all set up the
// same hive file; none may take the half-made file for a foreign one or give
// up on it as locked.
void TestRegistryUnit::writersCreatingTheHiveAtOnce()
{
    constexpr int Rounds = 15;
    constexpr int Writers = 3;
    for (int round = 0; round < Rounds; ++round) {
        // Each round uses its own not-yet-made folder, so all writers race to create the hive from
        // nothing.
        const QString hive = m_temp->path(QStringLiteral("round%1/registry.sqlite").arg(round));
        std::array<QProcess, Writers> writers;
        for (int i = 0; i < Writers; ++i)
            StartResultWriter(writers[size_t(i)], hive, "Anna", 2, QStringLiteral("w%1 ").arg(i));
        for (QProcess &writer : writers) {
            QVERIFY(writer.waitForFinished(-1));
            QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
        }
    }
}

void TestRegistryUnit::killedWriterKeepsEveryReturnedWrite()
{
    QProcess writer;
    // A million writes cannot finish before the kill. Per the checks below, the writer prints
    // "written pic N.vesk" after each write returns.
    StartResultWriter(writer, m_hives.user, "Anna", 1000000, "pic ");
    QStringList written;
    // Collects at least 40 reports; each wait allows a minute before the test gives up.
    while (written.size() < 40) {
        QVERIFY2(writer.waitForReadyRead(60000), "the writer stopped writing");
        while (writer.canReadLine())
            written.append(QString::fromUtf8(writer.readLine()).trimmed());
    }
    writer.kill();
    QVERIFY(writer.waitForFinished(-1));
    // Lines already sent before the kill can still be read after the process ends.
    while (writer.canReadLine())
        written.append(QString::fromUtf8(writer.readLine()).trimmed());

    QStringList games;
    // At least as many results as were reported, since the writer may have stored a write it never
    // got to report.
    QVERIFY(store().GetResults("Anna", games) >= written.size());
    for (int i = 0; i < written.size(); ++i) {
        // Reports arrive in order, starting from 0.
        QCOMPARE(written[i], QStringLiteral("written pic %1.vesk").arg(i));
        const Result expected{QStringLiteral("00:%1").arg(i % 60, 2, 10, QLatin1Char('0')), today(), i, i / 2,
                              i - i / 2};
        QCOMPARE(readResult("Anna", QStringLiteral("pic %1.vesk").arg(i)), expected);
    }
    // A write cut short by the kill is there whole or not at all.
    for (const QString &game : std::as_const(games))
        QVERIFY(readResult("Anna", game));
}

void TestRegistryUnit::defaultHivePaths()
{
    const HivePaths paths = HivePaths::defaults();
    // The user hive lives under the generic data location, which test mode places inside
    // "/.qttest/".
    QCOMPARE(paths.user,
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/vezezude/registry.sqlite");
    QVERIFY(paths.user.contains("/.qttest/"));
    // The machine hive is resolved from the folder above the executable's: an executable in
    // /opt/x/bin gives /opt/x/etc/… .
    QCOMPARE(paths.machine,
             QFileInfo(QCoreApplication::applicationDirPath()).dir().filePath("etc/vezezude/machine.sqlite"));
}

// Creates the QCoreApplication that applicationDirPath and the writer processes need.
QTEST_GUILESS_MAIN(TestRegistryUnit)
#include "tst_registryunit.moc"
