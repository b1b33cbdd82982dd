// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Hive.h"
#include "support/ResultWriter.h"
#include "support/SmallDisk.h"
#include "support/Unprivileged.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <functional>

#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// Lets HiveData be a column type of the QTest data tables and be fetched with QFETCH in
// dataRoundTrips.
Q_DECLARE_METATYPE(HiveData)

namespace {

// The key path under which the tests and the result-writing processes keep results: one subkey per
// player and, below it, one per game. Tests extend a copy with QStringList(ResultsKey) << ..., so
// the constant itself never grows.
const QStringList ResultsKey{"Software", "vezezude", "results"};

// Keeps only the names, in the order the hive returned them, for the checks that are about order
// and not about data.
QStringList names(const QList<HiveValue> &values)
{
    QStringList result;
    for (const HiveValue &value : values)
        result.append(value.name);
    return result;
}

// Hashes the whole file with SHA-256 so a test can show that a file's bytes stayed the same. A
// file that cannot be opened gives an empty array instead of a failure.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Opening WriteOnly truncates an existing file, so afterwards it holds exactly bytes. A failing
// QVERIFY or QCOMPARE here returns from this helper only; the calling test is marked failed but
// goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing file reads as the text "(missing)" rather than as empty bytes, so a file that vanished
// never compares equal to one that was emptied.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(missing)";
    return file.readAll();
}

// The files of folder, hidden ones too.
QStringList filesIn(const QString &folder)
{
    // Hidden and System widen the listing beyond plain visible files, so nothing made beside the
    // hive escapes it. Sorting by name makes two listings comparable with QCOMPARE.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The files of folder with their bytes, to show that nothing changed.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Keyed by file name, so two snapshots compare equal only when the same files exist with the
    // same bytes.
    QMap<QString, QByteArray> files;
    for (const QString &name : filesIn(folder))
        files.insert(name, readFile(QDir(folder).filePath(name)));
    return files;
}

// sqlite3_exec runs every statement of sql in turn, so several statements separated by semicolons
// can go in one call. Its error text becomes the failure message.
void runSql(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    QVERIFY2(rc == SQLITE_OK, error);
}

// Whether the header of the database file says it is kept in WAL mode.
bool keptInWalMode(const QString &path)
{
    // Bytes 18 and 19 of an SQLite header are the write and read format versions, both 2 in WAL
    // mode. "(missing)" is too short to hold them, so a missing file never counts as WAL.
    return readFile(path).mid(18, 2) == QByteArray("\x02\x02", 2);
}

// How the earlier version, which kept the user's hive in WAL mode, may have
// left a hive: the results pic0 and pic1 in the file itself and, unless it
// was closed cleanly, one0 to one2 only in its log beside it.
enum class EarlierLog { ClosedCleanly, LatestInLog, LatestInLogWithoutIndex, ReadOnlyLogOfAReader };

// Builds the hive in three steps. Another process writes two results into path, and a copy of it
// gets three more. Then path is switched to WAL mode and, unless closed cleanly, receives the
// copy's content through the log only. The file itself thus keeps the older state and the log the
// newer one, which is what gamesOf expects.
void writeAsEarlierVersion(const QString &path, EarlierLog log)
{
    // Written by other processes, so that this one holds no connection yet.
    QVERIFY(RunResultWriter(path, "Anna", 2, "pic"));
    // The later state is built in a separate file so that the backup below can copy it in whole.
    const QString later = path + ".later";
    QVERIFY(QFile::copy(path, later));
    QVERIFY(RunResultWriter(later, "Anna", 3, "one"));

    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // The journal mode is recorded in the file header, where keptInWalMode looks for it, and it
    // stays after the connection closes.
    runSql(db, "PRAGMA journal_mode=WAL");
    if (log != EarlierLog::ClosedCleanly) {
        // The later state goes into the log and stays there.
        QCOMPARE(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        // Together with the no-checkpoint-on-close setting just above, turning off automatic
        // checkpoints keeps every page copied below in the -wal file. None of these pages reaches
        // path itself.
        runSql(db, "PRAGMA wal_autocheckpoint=0");
        sqlite3 *source = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(later).constData(), &source), SQLITE_OK);
        // The backup replaces the whole content of path's main database with that of the later
        // file; in WAL mode the new pages go to the log.
        sqlite3_backup *backup = sqlite3_backup_init(db, "main", source, "main");
        QVERIFY(backup);
        // A page count of -1 copies every page in one step, which is why SQLITE_DONE, not
        // SQLITE_OK, is expected.
        QCOMPARE(sqlite3_backup_step(backup, -1), SQLITE_DONE);
        QCOMPARE(sqlite3_backup_finish(backup), SQLITE_OK);
        sqlite3_close(source);
    }
    // A clean close checkpoints the log into the file and deletes it, so the -wal file is left
    // only in the other cases.
    QCOMPARE(sqlite3_close(db), SQLITE_OK);
    QVERIFY(QFile::remove(later));
    QCOMPARE(QFileInfo::exists(path + "-wal"), log != EarlierLog::ClosedCleanly);
    // Only the shared-memory index goes; the log with the newer state stays.
    // earlierLogFormatReadWithoutWriteAccess expects a reader without write access to refuse this
    // case, naming the -wal file.
    if (log == EarlierLog::LatestInLogWithoutIndex)
        QVERIFY(QFile::remove(path + "-shm"));
    if (log == EarlierLog::ReadOnlyLogOfAReader) {
        // A reader that could not write the hive file left its log files
        // as read-only as the file was.
        for (const char *suffix : {"-wal", "-shm"})
            QVERIFY(QFile::setPermissions(path + suffix, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
}

// The games the player's key must hold after such a hive is read. If the log was checkpointed on
// close, only the two written into the file count. Otherwise all five from the log count,
// ascending without case.
QStringList gamesOf(EarlierLog log)
{
    return log == EarlierLog::ClosedCleanly
        ? QStringList{"pic0.vesk", "pic1.vesk"}
        : QStringList{"one0.vesk", "one1.vesk", "one2.vesk", "pic0.vesk", "pic1.vesk"};
}

// A hive with a history long beside its key tree, written by another
// process as by an earlier run of the program.
bool writeHistory(const QString &path)
{
    QProcess writer;
    // The 120 results are written together with their attempts, which makes the history long
    // beside the key tree.
    StartResultWriter(writer, path, "Anna", 120, "pic", ResultWriterAttempts::With);
    // waitForFinished(-1) waits with no time limit. The history counts as written only after a
    // normal exit with code 0.
    return writer.waitForFinished(-1) && writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0;
}

// The pages that the connection behind db has read from the file so far.
int pagesRead(HiveDatabase &db)
{
    // The count starts at zero, so a connection that fetched nothing gives 0.
    int read = 0;
    int highest = 0;
    // SQLITE_DBSTATUS_CACHE_MISS counts the pages the connection had to fetch from the file. The
    // last argument 0 leaves the counter running, so the value covers everything since the
    // connection opened. highest is required by the call and not used.
    sqlite3_db_status(db.handle(), SQLITE_DBSTATUS_CACHE_MISS, &read, &highest, 0);
    return read;
}

// The number of a page of the attempts' answers, which reading the key tree
// never touches. Read with a connection that changes nothing.
qint64 answerPage(const QString &path)
{
    // A read-only open, so finding the page does not itself write to the hive.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    // dbstat lists every page of the file with the table it belongs to. The query takes the sixth
    // leaf page of answers in page order.
    sqlite3_prepare_v2(db,
                       "SELECT pageno FROM dbstat WHERE name = 'answers' AND pagetype = 'leaf'"
                       " ORDER BY pageno LIMIT 1 OFFSET 5",
                       -1, &statement, nullptr);
    // If no such page is found the result is 0, which tramplePage refuses.
    const qint64 page = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return page;
}

// Overwrites all of page but its first bytes in the file at path, in place.
void tramplePage(const QString &path, qint64 page)
{
    // Pages are numbered from 1, and page 1 holds the file header; the check keeps the header out
    // of reach.
    QVERIFY(page > 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Assumes 4096-byte pages. For page 3 the write begins at 2 * 4096 + 8 = 8200.
    QVERIFY(file.seek((page - 1) * 4096 + 8));
    // The 4088 bytes run up to the start of the next page, so the file's size does not change.
    QCOMPARE(file.write(QByteArray(4096 - 8, '\xa5')), 4096 - 8);
}

// Reads the status change time as nanoseconds; for 12 s and 5 ns that is 12000000005. The kernel
// sets this time on every write and on every change of the file's times. A file that cannot be
// statted gives -1.
qint64 changeTimeNs(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
}

// Waits until a file changed now gets a later change time than path got at
// its last change. File times advance by the clock's tick, not by the
// nanosecond, and damage done after a run comes after that run's last write.
void waitForLaterChangeTime(const QString &path, const QString &scratch)
{
    // The time of path's last change, which the loop must get past.
    const qint64 last = changeTimeNs(path);
    // Also stops a missing path, for which changeTimeNs gives -1.
    QVERIFY(last > 0);
    // Each pass rewrites scratch and compares its new change time with path's. The loop ends at
    // the first clock tick past it.
    do
        writeFile(scratch, "tick");
    while (changeTimeNs(scratch) <= last);
}

// Sets the modification time of path to that of model.
void copyModificationTime(const QString &model, const QString &path)
{
    // Taken from model, whose times are copied unchanged.
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(model).constData(), &status), 0);
    // times[0] is the access time and times[1] the modification time; both are copied.
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    // Flags 0 follow a symbolic link. The change time cannot be set this way, because the call
    // itself moves it to now.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

// Q_DECLARE_METATYPE has to stand outside every namespace; it lets EarlierLog be a column of the
// QTest data tables.
Q_DECLARE_METATYPE(EarlierLog)

// What happened to a hive between the run that wrote it and the next one.
enum class SinceLastRun { Nothing, WrittenByAnotherProgram, StatesGarbled, StatesUnusable };
// Only Nothing leaves both the hive and the remembered states as the last run left them; each
// other case changes one of the two before the first read.
Q_DECLARE_METATYPE(SinceLastRun)

// How a hive was damaged between two runs.
enum class Damage { PageInPlace, PageInPlaceTimeSetBack, ReplacedByDamagedCopy };
// PageInPlace changes the modification time along with the bytes. The two other cases keep size
// and modification time as the run left them and differ only in change time.
Q_DECLARE_METATYPE(Damage)

class TestHive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls initTestCase once before the first test function. It calls init before every
    // test function, once per data row for those with data.
    void initTestCase();
    void init();

    void valuesEnumerateInCreationOrder();
    void namesMatchWithoutCase_data();
    void namesMatchWithoutCase();
    void subkeysAscendWithoutCase();
    void keyNameLimits_data();
    void keyNameLimits();
    void dataRoundTrips_data();
    void dataRoundTrips();
    void deleteKeyTakesTheSubtreeOnly();
    void deleteValue();
    void missingHiveReadsEmptyAndIsCreatedOnWrite();
    void readOnlyAccessNeverWrites();
    void seesWhatOtherProcessesWrite();
    void damagedFileIsRefusedAndKept_data();
    void damagedFileIsRefusedAndKept();
    void unreadableFileIsNamed();
    void readOnlyFileRefusesWrites();
    void readOnlyFolderRefusesWritesButReads();
    void folderThatCannotBeMadeRefusesWrites();
    void readingCreatesAndChangesNothing_data();
    void readingCreatesAndChangesNothing();
    void plainCopyHoldsTheLatestWrite();
    void earlierLogFormatIsConvertedWhole_data();
    void earlierLogFormatIsConvertedWhole();
    void earlierLogFormatReadWithoutWriteAccess_data();
    void earlierLogFormatReadWithoutWriteAccess();
    void writersTakingAnEarlierHiveOverAtOnce();
    void writeCutShortIsUndone_data();
    void writeCutShortIsUndone();
    void damageWhileOpenIsRefused();
    void fullDiskNamesTheCause();
    void checkFindsDamage_data();
    void checkFindsDamage();
    void backUpWritesWholeOrNothing();
    void backUpOnFullDisk();
    void startReadsTheWholeFileOnlyWhenItChanged_data();
    void startReadsTheWholeFileOnlyWhenItChanged();
    void damageBetweenRunsIsRefused_data();
    void damageBetweenRunsIsRefused();

private:
    // Paths point into the current test's own folder, which init makes anew, so no test sees
    // another's files.
    QString hivePath(const QString &name = QStringLiteral("user.sqlite")) const { return m_dir->filePath(name); }
    // Lies in the cache folder that initTestCase points XDG_CACHE_HOME at.
    // startReadsTheWholeFileOnlyWhenItChanged garbles this file or puts a folder in its place.
    QString soundStatesFile() const { return m_cache.filePath("vezezude/sound-hives"); }
    // A copy of m_history that a run of the program has written to since.
    void copyHistory(const QString &path) const;

    // The user's cache folder of this process and the processes it starts.
    QTemporaryDir m_cache;
    // A hive with a long history, made once, on first use.
    QTemporaryDir m_historyDir;
    // Held by pointer so that init can replace it. Replacing it destroys the previous
    // QTemporaryDir, which removes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestHive::initTestCase()
{
    // Both folders must exist before anything is written into them.
    QVERIFY(m_cache.isValid() && m_historyDir.isValid());
    // Set before any Hive exists and inherited by the processes the tests start, so no test reads
    // or writes the account's real cache folder.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
}

void TestHive::copyHistory(const QString &path) const
{
    // The history is made once per run, by the first test that needs it, and then copied, so each
    // test may damage its own copy.
    const QString history = m_historyDir.filePath("history.sqlite");
    if (!QFile::exists(history))
        QVERIFY(writeHistory(history));
    QVERIFY(QFile::copy(history, path));
    // The copy is made readable and writable by its owner alone.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    // One more result, written by another process, makes the copy's last write a run of the
    // program rather than the file copy.
    QVERIFY(RunResultWriter(path, "Ben", 1, "one"));
}

void TestHive::init()
{
    // Replacing m_dir removes the previous test's folder before this one starts.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Reachable by the unprivileged copy of a test run as root.
    QFile::setPermissions(m_dir->path(),
                          QFile::permissions(m_dir->path()) | QFile::ExeOther | QFile::ReadOther | QFile::WriteOther);
}

void TestHive::valuesEnumerateInCreationOrder()
{
    // The folder is new, so the file does not exist yet; the first setValues creates it.
    Hive hive(hivePath());
    const QStringList key{"Order"};
    hive.setValues(key, {{"one", 1}, {"Two", QStringLiteral("2")}});
    hive.setValues(key, {{"three", 3}});
    // Overwriting, in another case and with another type, keeps the place
    // and the name as first written.
    hive.setValues(key, {{"TWO", 22}});
    // values gives something that is false for a missing key and is dereferenced for the list; the
    // key exists here.
    const auto values = hive.values(key);
    QVERIFY(values);
    // "TWO" matched "Two". The value keeps its place and the first spelling of its name, but takes
    // the new data 22.
    QCOMPARE(*values, (QList<HiveValue>{{"one", 1}, {"Two", 22}, {"three", 3}}));

    // A deleted value comes back at the end.
    QVERIFY(hive.deleteValue(key, "one"));
    // The name no longer matches a stored value, so it is added as new, at the end, in its new
    // spelling.
    hive.setValues(key, {{"One", 1}});
    QCOMPARE(names(*hive.values(key)), (QStringList{"Two", "three", "One"}));
}

void TestHive::namesMatchWithoutCase_data()
{
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("lookedUp");

    QTest::newRow("ASCII") << "Anna"
                           << "aNNA";
    QTest::newRow("Latin accents") << QStringLiteral("\u00c9lise") << QStringLiteral("\u00e9LISE");
    QTest::newRow("Greek final sigma") << QStringLiteral("\u03a3\u039f\u03a6\u039f\u03a3")
                                       << QStringLiteral("\u03c3\u03bf\u03c6\u03bf\u03c2");
    QTest::newRow("Cyrillic") << QStringLiteral("\u0416\u0435\u043d\u044f")
                              << QStringLiteral("\u0436\u0415\u041d\u042f");
    QTest::newRow("capital sharp s") << QStringLiteral("Stra\u1e9ee") << QStringLiteral("stra\u00dfe");
}

void TestHive::namesMatchWithoutCase()
{
    QFETCH(QString, created);
    QFETCH(QString, lookedUp);

    // Each row gives two spellings of one name that differ only in case, as the row names
    // describe.
    Hive hive(hivePath());
    hive.setValues({"Players", created}, {{created, 1}});
    // The second call meets the same key and the same value name, so it overwrites. The result is
    // one subkey and one value, both in the spelling first written, holding 2.
    hive.setValues({"Players", lookedUp}, {{lookedUp, 2}});

    QCOMPARE(*hive.subkeys({"Players"}), QStringList{created});
    QCOMPARE(*hive.values({"PLAYERS", lookedUp}), (QList<HiveValue>{{created, 2}}));
    // A third spelling deletes the key. "Players" itself stays, now with an empty list of subkeys
    // rather than missing.
    QVERIFY(hive.deleteKey({"players", lookedUp}));
    QCOMPARE(*hive.subkeys({"Players"}), QStringList());
}

void TestHive::subkeysAscendWithoutCase()
{
    Hive hive(hivePath());
    // createKey makes every missing key along the path, so the root ends with "Software" as its
    // only child.
    for (const char *game : {"pic b.vesk", "Five.vesk", "one.vesk", "PIC A.vesk", "five2.vesk", "Emotive.vesk"})
        hive.createKey(QStringList(ResultsKey) << "Anna" << game);
    // Order ignores case. "Five.vesk" comes before "five2.vesk" because '.' precedes '2'.
    // "one.vesk" comes before "PIC A.vesk", which comes before "pic b.vesk".
    QCOMPARE(*hive.subkeys(QStringList(ResultsKey) << "anna"),
             (QStringList{"Emotive.vesk", "Five.vesk", "five2.vesk", "one.vesk", "PIC A.vesk", "pic b.vesk"}));
    QCOMPARE(*hive.subkeys({}), QStringList{"Software"});
    // An existing key without children gives an empty list; a missing one, like the player checked
    // next, gives nothing at all.
    QCOMPARE(*hive.subkeys(QStringList(ResultsKey) << "Anna"
                                                   << "one.vesk"),
             QStringList());
    QVERIFY(!hive.subkeys(QStringList(ResultsKey) << "Bob"));
}

void TestHive::keyNameLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault");

    // fault is a null string for a name that must be accepted, otherwise the words the error must
    // hold. The non-ASCII row shows that the limit counts characters, not encoded bytes.
    QTest::newRow("255 characters") << QString(255, u'k') << QString();
    QTest::newRow("255 non-ASCII characters") << QString(255, QChar(0x00e9)) << QString();
    QTest::newRow("256 characters") << QString(256, u'k') << QStringLiteral("is longer than 255 characters");
    QTest::newRow("backslash inside") << "Anna\\Lee" << QStringLiteral("contains \"\\\"");
    QTest::newRow("empty") << "" << QStringLiteral("cannot be empty");
    QTest::newRow("slash is fine") << "Anna/Lee" << QString();
}

void TestHive::keyNameLimits()
{
    QFETCH(QString, name);
    QFETCH(QString, fault);

    Hive hive(hivePath());
    const QStringList key{"Players", name};
    // An accepted name creates the key, which then appears as the only subkey.
    if (fault.isEmpty()) {
        hive.createKey(key);
        QCOMPARE(*hive.subkeys({"Players"}), QStringList{name});
        return;
    }
    // A refused name makes a write throw; the catch below then checks the wording that createKey
    // gives.
    QVERIFY_THROWS_EXCEPTION(VeskError, hive.setValues(key, {{"time", "01:00"}}));
    try {
        hive.createKey(key);
    } catch (const VeskError &error) {
        QVERIFY2(error.message().contains(fault), qPrintable(error.message()));
    }
    // No refused call creates the file. Lookups and deletes with the bad name report nothing
    // instead of throwing.
    QVERIFY(!QFile::exists(hivePath()));
    QVERIFY(!hive.values(key));
    QVERIFY(!hive.deleteKey(key));
}

void TestHive::dataRoundTrips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<HiveData>("data");

    // Names and data hold quotes, percent signs, SQL and format syntax, control characters and the
    // int32 extremes. Each must come back exactly as written.
    QTest::newRow("quotes") << "O'Brien \"Jr\"" << HiveData(QStringLiteral("it's \"so\""));
    QTest::newRow("percent signs") << "100% %s %d %1" << HiveData(QStringLiteral("%n%n%s"));
    QTest::newRow("SQL") << "x'); DROP TABLE keys; --" << HiveData(QStringLiteral("' OR 1=1 --; \\ _ %"));
    QTest::newRow("non-ASCII") << QStringLiteral("Zo\u00eb \u00c6r\u00f8 \u6f22\u5b57 \U0001f600")
                               << HiveData(QStringLiteral("\u0416\u0435\u043d\u044f \u00df"));
    QTest::newRow("empty string") << "" << HiveData(QString());
    QTest::newRow("line breaks and tabs") << "a\tb" << HiveData(QStringLiteral("one\ntwo\r\n"));
    QTest::newRow("backslash in a value name") << "C:\\exams" << HiveData(QStringLiteral("C:\\Program Files\\"));
    QTest::newRow("largest integer") << "right" << HiveData(qint32(2147483647));
    QTest::newRow("smallest integer") << "wrong" << HiveData(qint32(-2147483647 - 1));
    QTest::newRow("zero") << "lines" << HiveData(qint32(0));
}

void TestHive::dataRoundTrips()
{
    QFETCH(QString, name);
    QFETCH(HiveData, data);

    Hive hive(hivePath());
    // Key names may be neither empty nor contain a backslash, as keyNameLimits shows. So an empty
    // name becomes the key "x", and backslashes become slashes: "C:\exams" becomes "C:/exams". The
    // value name keeps its original form.
    const QStringList key{"Software", name.isEmpty() ? QStringLiteral("x") : name.split(u'\\').join(u'/')};
    hive.setValues(key, {{name, data}});
    QCOMPARE(*hive.values(key), (QList<HiveValue>{{name, data}}));
    // The stored key name comes back unchanged too, as the only subkey.
    QCOMPARE(*hive.subkeys({"Software"}), QStringList{key.last()});
}

void TestHive::deleteKeyTakesTheSubtreeOnly()
{
    Hive hive(hivePath());
    const QStringList anna = QStringList(ResultsKey) << "Anna";
    // Values at two depths below the key to delete, so its whole subtree must go.
    hive.setValues(QStringList(anna) << "one.vesk", {{"right", 3}});
    hive.setValues(QStringList(anna) << "deep"
                                     << "deeper",
                   {{"right", 4}});
    // Siblings whose names begin like the deleted one, or sort just after it.
    for (const char *sibling : {"Anna b", "Anna]", "Annabel", "Anna^", "Ann"})
        hive.setValues(QStringList(ResultsKey) << sibling << "one.vesk", {{"right", 5}});

    // The upper-case spelling still finds the key, and the call reports that something was
    // deleted.
    QVERIFY(hive.deleteKey(QStringList(ResultsKey) << "ANNA"));
    // Every sibling survives, ascending without case. "Ann" is a prefix of the rest. After "Anna"
    // the next characters sort as space, then ']', then '^', then 'b'.
    QCOMPARE(*hive.subkeys(ResultsKey), (QStringList{"Ann", "Anna b", "Anna]", "Anna^", "Annabel"}));
    QVERIFY(!hive.values(QStringList(anna) << "deep"
                                           << "deeper"));
    QCOMPARE(*hive.values(QStringList(ResultsKey) << "Annabel"
                                                  << "one.vesk"),
             (QList<HiveValue>{{"right", 5}}));
    // Deleting the already deleted key reports false. The root cannot be deleted: that call
    // reports false too, and "Software" stays.
    QVERIFY(!hive.deleteKey(anna));
    QVERIFY(!hive.deleteKey({}));
    QCOMPARE(*hive.subkeys({}), QStringList{"Software"});
}

void TestHive::deleteValue()
{
    Hive hive(hivePath());
    // Deleting from a hive that does not exist reports false and creates no file.
    QVERIFY(!hive.deleteValue({"Players"}, "Anna"));
    QVERIFY(!QFile::exists(hivePath()));

    hive.setValues({"Players"}, {{"Anna", "Anna"}, {"Bob", "Bob"}});
    // Matching ignores case. A second delete of the same value and a delete under a missing key
    // both report false.
    QVERIFY(hive.deleteValue({"players"}, "ANNA"));
    QVERIFY(!hive.deleteValue({"players"}, "Anna"));
    QVERIFY(!hive.deleteValue({"Nobody"}, "Bob"));
    QCOMPARE(*hive.values({"Players"}), (QList<HiveValue>{{"Bob", "Bob"}}));
}

void TestHive::missingHiveReadsEmptyAndIsCreatedOnWrite()
{
    // The folders above the file do not exist yet either.
    const QString path = m_dir->filePath("share/vezezude/registry.sqlite");
    Hive hive(path);
    // Reads of a missing hive give nothing and create neither the file nor its folders.
    QVERIFY(!hive.values({}));
    QVERIFY(!hive.subkeys({"Software"}));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("share")));

    // The first write makes the folders and the file. The new key has an empty value list, which
    // is present, unlike a missing key's.
    hive.createKey({"Software", "vezezude"});
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(*hive.values({"Software", "vezezude"}), QList<HiveValue>());
}

void TestHive::readOnlyAccessNeverWrites()
{
    // A read-only Hive refuses every write with HiveWriteError, even while the file is missing,
    // and creates nothing.
    Hive hive(hivePath(), Hive::Access::ReadOnly);
    QVERIFY_THROWS_EXCEPTION(HiveWriteError, hive.setValues({"Software"}, {{"location", "/opt"}}));
    QVERIFY_THROWS_EXCEPTION(HiveWriteError, hive.createKey({"Software"}));
    QVERIFY(!QFile::exists(hivePath()));

    // A temporary Hive on the same path writes and is destroyed at the end of the statement. The
    // read-only one still refuses the delete but reads the new value, ignoring the case of the
    // key.
    Hive(hivePath()).setValues({"Software"}, {{"location", "/opt"}});
    QVERIFY_THROWS_EXCEPTION(HiveWriteError, hive.deleteKey({"Software"}));
    QCOMPARE(*hive.values({"software"}), (QList<HiveValue>{{"location", "/opt"}}));
}

void TestHive::seesWhatOtherProcessesWrite()
{
    // One Hive object is kept across the writes of other processes; no new one is made.
    Hive hive(hivePath());
    const QStringList anna = QStringList(ResultsKey) << "Anna";
    QVERIFY(!hive.subkeys(anna));
    // The other process writes after this object's first read, and the next read sees the result.
    QVERIFY(RunResultWriter(hivePath(), "Anna", 2, "pic"));
    QCOMPARE(*hive.subkeys(anna), (QStringList{"pic0.vesk", "pic1.vesk"}));

    // A hive file replaced by another one is read anew.
    QVERIFY(QFile::remove(hivePath()));
    QVERIFY(RunResultWriter(hivePath(), "Anna", 1, "one"));
    // The same Hive object gives only the newer file's single result.
    QCOMPARE(*hive.subkeys(anna), QStringList{"one0.vesk"});
}

void TestHive::damagedFileIsRefusedAndKept_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Two pages of bytes, each filled from the generator below.
    QByteArray garbage(8192, Qt::Uninitialized);
    // Seeded with 7, the generator gives the same garbage in every run, so a failure can be
    // repeated.
    QRandomGenerator generator(7);
    for (char &byte : garbage)
        byte = char(generator.bounded(256));
    QTest::newRow("garbage") << garbage;
    QTest::newRow("text") << QByteArray("Anna,pic animals 1.vesk,03:07\n");

    // A hive written and closed by another process, then cut short.
    const QTemporaryDir source;
    const QString hive = source.filePath("whole.sqlite");
    // 200 results make a file of more than two 4096-byte pages, which the rows below cut and
    // overwrite.
    QVERIFY(RunResultWriter(hive, "Anna", 200, "pic"));
    QFile whole(hive);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QVERIFY(bytes.size() > 8192);
    QTest::newRow("truncated to half") << bytes.left(bytes.size() / 2);
    QTest::newRow("header only") << bytes.left(100);
    QTest::newRow("first page only") << bytes.left(4096);
    QByteArray trampled = bytes;
    // Replaces 4096 bytes from offset 4104. That covers page 2 after its first 8 bytes and the
    // first 8 bytes of page 3; the size stays the same.
    trampled.replace(4096 + 8, 4096, QByteArray(4096, '\xa5'));
    QTest::newRow("page overwritten") << trampled;
    // Cut so little that the last page is still there in part.
    QTest::newRow("cut 1 byte short") << bytes.chopped(1);
    QTest::newRow("cut 10 bytes short") << bytes.chopped(10);
    // Ten zero bytes leave every page intact but make the size no multiple of the page size.
    QTest::newRow("10 bytes added") << bytes + QByteArray(10, '\0');

    // A database of another program.
    const QString foreign = source.filePath("foreign.sqlite");
    sqlite3 *db = nullptr;
    // A valid SQLite file that lacks the hive's tables. It must be refused and left as it is, like
    // the damaged ones.
    QCOMPARE(sqlite3_open(foreign.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('keep me')", nullptr, nullptr,
                          nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    QFile foreignFile(foreign);
    QVERIFY(foreignFile.open(QIODevice::ReadOnly));
    QTest::newRow("another program's database") << foreignFile.readAll();
}

void TestHive::damagedFileIsRefusedAndKept()
{
    QFETCH(QByteArray, bytes);
    writeFile(hivePath(), bytes);
    const QByteArray before = fileHash(hivePath());
    Hive hive(hivePath());

    // Two reads and two writes go through one Hive. Each must throw a VeskError that names the
    // file and does not merely report a lock.
    for (const auto &attempt : std::initializer_list<std::function<void()>>{
             [&] {
                 hive.values(QStringList(ResultsKey) << "Anna"
                                                     << "pic1.vesk");
             },
             [&] { hive.subkeys(QStringList(ResultsKey) << "Anna"); },
             [&] {
                 hive.setValues({"Players"}, {{"Bob", "Bob"}});
             },
             [&] { hive.deleteKey(ResultsKey); },
         }) {
        try {
            attempt();
            // QFAIL ends the test if an attempt returns normally.
            QFAIL("a damaged hive file was used");
        } catch (const VeskError &error) {
            QVERIFY2(error.message().contains(hivePath()), qPrintable(error.message()));
            QVERIFY2(!error.message().contains("database is locked"), qPrintable(error.message()));
        }
    }
    // Afterwards the file holds the same bytes, and no rollback journal was left beside it.
    QCOMPARE(fileHash(hivePath()), before);
    QVERIFY(!QFile::exists(hivePath() + "-journal"));
}

void TestHive::unreadableFileIsNamed()
{
    // Permission bits do not stop root, so this check runs without root.
    VESK_RUN_WITHOUT_ROOT();
    Hive hive(hivePath());
    hive.setValues({"Players"}, {{"Anna", "Anna"}});
    // An empty set clears every permission bit, so even the owner cannot open the file.
    QVERIFY(QFile::setPermissions(hivePath(), {}));
    try {
        hive.values({"Players"});
        QFAIL("an unreadable hive file was read");
    } catch (const VeskError &error) {
        // The message is compared whole: the path in quotes, then the system's text for the error.
        QCOMPARE(error.message(),
                 QStringLiteral("The registry file \"%1\" cannot be read: Permission denied.").arg(hivePath()));
    }
    // A write meets the same unreadable file and throws too.
    QVERIFY_THROWS_EXCEPTION(VeskError, hive.setValues({"Players"}, {{"Bob", "Bob"}}));
}

void TestHive::readOnlyFileRefusesWrites()
{
    VESK_RUN_WITHOUT_ROOT();
    Hive hive(hivePath());
    const QStringList key = QStringList(ResultsKey) << "Anna"
                                                    << "pic.vesk";
    hive.setValues(key, {{"time", "01:00"}, {"right", 1}});
    // The file becomes read-only for everyone; its folder stays writable.
    QVERIFY(QFile::setPermissions(hivePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    QVERIFY_THROWS_EXCEPTION(HiveWriteError, hive.setValues(key, {{"time", "02:00"}, {"right", 2}}));
    QVERIFY_THROWS_EXCEPTION(HiveWriteError, hive.deleteKey(key));
    // Neither value of the refused write was changed, so the refusal changed nothing at all.
    QCOMPARE(*hive.values(key), (QList<HiveValue>{{"time", "01:00"}, {"right", 1}}));
}

void TestHive::readOnlyFolderRefusesWritesButReads()
{
    VESK_RUN_WITHOUT_ROOT();
    QVERIFY(QDir(m_dir->path()).mkdir("etc"));
    const QString path = m_dir->filePath("etc/machine.sqlite");
    Hive hive(path);
    hive.setValues({"Software", "vezezude"}, {{"location", "/opt/vezezude"}});
    // Only the folder loses write permission; the file itself keeps it, and still the write below
    // is refused.
    QVERIFY(QFile::setPermissions(m_dir->filePath("etc"), QFile::ReadOwner | QFile::ExeOwner));

    QVERIFY_THROWS_EXCEPTION(HiveWriteError, hive.setValues({"Software", "vezezude"}, {{"location", "/tmp"}}));
    // Reads still work, both through a new read-only Hive and through the Hive whose write was
    // just refused.
    QCOMPARE(*Hive(path, Hive::Access::ReadOnly).values({"Software", "vezezude"}),
             (QList<HiveValue>{{"location", "/opt/vezezude"}}));
    QCOMPARE(*hive.values({"Software", "vezezude"}), (QList<HiveValue>{{"location", "/opt/vezezude"}}));

    // A new file cannot be created in the folder: createKey throws and no file appears.
    Hive fresh(m_dir->filePath("etc/new.sqlite"));
    QVERIFY_THROWS_EXCEPTION(HiveWriteError, fresh.createKey({"Software"}));
    QVERIFY(!QFile::exists(fresh.fileName()));
    // Write permission is given back so that the temporary folder can be removed.
    QVERIFY(QFile::setPermissions(m_dir->filePath("etc"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestHive::folderThatCannotBeMadeRefusesWrites()
{
    // A file stands where the folder would have to be.
    writeFile(m_dir->filePath("share"), "not a folder");
    Hive hive(m_dir->filePath("share/vezezude/registry.sqlite"));
    // The read just finds no hive; only the write, which would have to make the folder, fails.
    QVERIFY(!hive.values({"Software"}));
    QVERIFY_THROWS_EXCEPTION(HiveWriteError, hive.createKey({"Software"}));
}

void TestHive::readingCreatesAndChangesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("games");
    QTest::addColumn<bool>("readOnlyFile");
    QTest::addColumn<bool>("readOnlyFolder");

    // The no-file and empty-file rows expect no games at all; the others expect the three the
    // writer made.
    const QStringList none;
    const QStringList written{"pic0.vesk", "pic1.vesk", "pic2.vesk"};
    QTest::newRow("no file") << "none" << none << false << false;
    QTest::newRow("empty file") << "empty" << none << false << false;
    QTest::newRow("hive") << "hive" << written << false << false;
    QTest::newRow("read-only hive") << "hive" << written << true << false;
    QTest::newRow("hive in a read-only folder") << "hive" << written << false << true;
}

// A read leaves the folder as it found it: no journal or log beside the
// hive, no hive made of an empty file, and afterwards writes work as before.
void TestHive::readingCreatesAndChangesNothing()
{
    QFETCH(QString, file);
    QFETCH(QStringList, games);
    QFETCH(bool, readOnlyFile);
    QFETCH(bool, readOnlyFolder);

    // Permission bits would not stop root.
    if (readOnlyFile || readOnlyFolder)
        VESK_RUN_WITHOUT_ROOT();
    QVERIFY(QDir(m_dir->path()).mkdir("hives"));
    const QString folder = m_dir->filePath("hives");
    const QString path = folder + "/registry.sqlite";
    if (file == "empty")
        writeFile(path, {});
    if (file == "hive")
        QVERIFY(RunResultWriter(path, "Anna", 3, "pic"));
    // Applied further down to give the folder its write permission back.
    const QFile::Permissions writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (readOnlyFile)
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // The folder's files and bytes before any read, compared once both Hives have read.
    const auto before = snapshot(folder);

    const QStringList anna = QStringList(ResultsKey) << "Anna";
    // Each row reads through both access modes.
    for (const Hive &hive : {Hive(path), Hive(path, Hive::Access::ReadOnly)}) {
        const auto found = hive.subkeys(anna);
        QCOMPARE(found.value_or(QStringList()), games);
        // A key is present exactly when games are expected. With no file or an empty file, every
        // read reports nothing.
        QCOMPARE(bool(found), !games.isEmpty());
        QCOMPARE(bool(hive.values(QStringList(anna) << "pic1.vesk")), !games.isEmpty());
        QVERIFY(hive.subkeys({}) || games.isEmpty());
        // check is skipped without a file, since it throws on a missing one, as checkFindsDamage
        // shows.
        if (file != "none")
            QCOMPARE(hive.check(), QStringList());
    }
    // Neither Hive left a journal, a log or any other change in the folder.
    QCOMPARE(snapshot(folder), before);

    // Permissions are restored before the write, which must now work. For the empty file, that
    // write turns it into a hive.
    QVERIFY(QFile::setPermissions(folder, writable));
    if (QFile::exists(path))
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    Hive(path).setValues(QStringList(anna) << "pic1.vesk", {{"time", "09:09"}});
    QCOMPARE(Hive(path).values(QStringList(anna) << "pic1.vesk")->first(), (HiveValue{"time", "09:09"}));
    // After the write the folder holds the hive file alone, with no journal or log left beside it.
    QCOMPARE(filesIn(folder), QStringList{"registry.sqlite"});
}

// The hive is one file between two writes: a plain copy holds everything.
void TestHive::plainCopyHoldsTheLatestWrite()
{
    Hive hive(hivePath());
    for (int i = 0; i < 3; ++i)
        hive.setValues(QStringList(ResultsKey) << "Anna" << QStringLiteral("pic%1.vesk").arg(i), {{"right", i}});
    // After three writes the folder holds one file, so the plain copy below takes all of the hive.
    QCOMPARE(filesIn(m_dir->path()), QStringList{"user.sqlite"});

    const QString copy = m_dir->filePath("copy/user.sqlite");
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    QVERIFY(QFile::copy(hivePath(), copy));
    QCOMPARE(*Hive(copy).values(QStringList(ResultsKey) << "Anna"
                                                        << "pic2.vesk"),
             (QList<HiveValue>{{"right", 2}}));
}

void TestHive::earlierLogFormatIsConvertedWhole_data()
{
    QTest::addColumn<EarlierLog>("log");

    QTest::newRow("closed cleanly") << EarlierLog::ClosedCleanly;
    QTest::newRow("latest results in its log") << EarlierLog::LatestInLog;
    QTest::newRow("log without its index") << EarlierLog::LatestInLogWithoutIndex;
    QTest::newRow("read-only log files of a reader") << EarlierLog::ReadOnlyLogOfAReader;
}

// A hive the earlier version kept in WAL mode is read whole, log included,
// and is one self-contained file from then on.
void TestHive::earlierLogFormatIsConvertedWhole()
{
    QFETCH(EarlierLog, log);
    // Read-only log files would not stop root.
    if (log == EarlierLog::ReadOnlyLogOfAReader)
        VESK_RUN_WITHOUT_ROOT();
    writeAsEarlierVersion(hivePath(), log);
    const QStringList anna = QStringList(ResultsKey) << "Anna";

    // The first read takes the earlier hive over. Afterwards the log files are gone and the header
    // is no longer in WAL mode. All games, those from the log too, are in the file, as the plain
    // copy shows.
    QCOMPARE(*Hive(hivePath()).subkeys(anna), gamesOf(log));
    QCOMPARE(filesIn(m_dir->path()), QStringList{"user.sqlite"});
    QVERIFY(!keptInWalMode(hivePath()));
    const QString copy = m_dir->filePath("copy.sqlite");
    QVERIFY(QFile::copy(hivePath(), copy));
    QCOMPARE(*Hive(copy).subkeys(anna), gamesOf(log));

    // The hive is written to after the takeover: one more game appears, and the full check still
    // finds nothing.
    Hive(hivePath()).setValues(QStringList(anna) << "five.vesk", {{"right", 5}});
    QCOMPARE(Hive(hivePath()).subkeys(anna)->size(), gamesOf(log).size() + 1);
    QCOMPARE(Hive(hivePath()).check(), QStringList());
}

void TestHive::earlierLogFormatReadWithoutWriteAccess_data()
{
    QTest::addColumn<EarlierLog>("log");
    // error is empty where the read must succeed, otherwise a text the raised error must contain.
    QTest::addColumn<QString>("error");

    QTest::newRow("closed cleanly") << EarlierLog::ClosedCleanly << QString();
    QTest::newRow("latest results in its log") << EarlierLog::LatestInLog << QString();
    QTest::newRow("log without its index") << EarlierLog::LatestInLogWithoutIndex << "user.sqlite-wal";
}

// An account that may not write beside the hive reads it as it is and
// creates nothing; what it cannot read whole it refuses with a reason.
void TestHive::earlierLogFormatReadWithoutWriteAccess()
{
    QFETCH(EarlierLog, log);
    QFETCH(QString, error);
    VESK_RUN_WITHOUT_ROOT();
    writeAsEarlierVersion(hivePath(), log);
    // Only the folder becomes read-only; the hive and its log files keep their permissions.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
    const auto before = snapshot(m_dir->path());

    // Either the read succeeds with the expected games where no error is expected, or it throws
    // with the expected text. A success where an error was expected fails the QVERIFY2 below.
    try {
        QCOMPARE(*Hive(hivePath()).subkeys(QStringList(ResultsKey) << "Anna"), gamesOf(log));
        QVERIFY2(error.isEmpty(), "no error raised");
    } catch (const VeskError &raised) {
        QVERIFY2(!error.isEmpty() && raised.message().contains(error), qPrintable(raised.message()));
    }
    // In both outcomes the folder is left as it was, log files included.
    QCOMPARE(snapshot(m_dir->path()), before);
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Copies of the program started together after an update all take the
// same hive of the earlier version over; none may keep another out.
void TestHive::writersTakingAnEarlierHiveOverAtOnce()
{
    // Each round starts from a fresh earlier-version file, so each round races over a takeover
    // again.
    constexpr int Rounds = 5;
    constexpr int Writers = 3;
    for (int round = 0; round < Rounds; ++round) {
        const QString path = m_dir->filePath(QStringLiteral("round%1.sqlite").arg(round));
        writeAsEarlierVersion(path, EarlierLog::LatestInLog);
        std::array<QProcess, Writers> writers;
        // All three writers start before any is waited for. The prefixes "w0 ", "w1 " and "w2 "
        // keep their 20 result names apart.
        for (int i = 0; i < Writers; ++i)
            StartResultWriter(writers[size_t(i)], path, "Bob", 20, QStringLiteral("w%1 ").arg(i));
        for (QProcess &writer : writers) {
            QVERIFY(writer.waitForFinished(-1));
            QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
        }
        // All 3 * 20 = 60 results arrive, the results held in the earlier log survive, and the
        // file ends outside WAL mode.
        QCOMPARE(Hive(path).subkeys(QStringList(ResultsKey) << "Bob")->size(), Writers * 20);
        QCOMPARE(*Hive(path).subkeys(QStringList(ResultsKey) << "Anna"), gamesOf(EarlierLog::LatestInLog));
        QVERIFY(!keptInWalMode(path));
    }
}

void TestHive::writeCutShortIsUndone_data()
{
    QTest::addColumn<bool>("readOnlyFolder");

    QTest::newRow("by the next reader") << false;
    QTest::newRow("not by a reader without write access") << true;
}

// A write cut short (a crash, a power cut) leaves its journal beside the
// hive. The next connection that may write the file undoes the write from
// it; one that may not says so, rather than read a half-written hive.
void TestHive::writeCutShortIsUndone()
{
    QFETCH(bool, readOnlyFolder);
    // Root would still write into the read-only folder.
    if (readOnlyFolder)
        VESK_RUN_WITHOUT_ROOT();
    const QString hive = m_dir->filePath("hive.sqlite");
    QVERIFY(RunResultWriter(hive, "Anna", 3, "pic"));

    // The state of the disk in the middle of a write that has spilled
    // changed pages into the file: copied, so that nothing holds it locked.
    QVERIFY(QDir(m_dir->path()).mkdir("crashed"));
    const QString crashed = m_dir->filePath("crashed/hive.sqlite");
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(hive).constData(), &db), SQLITE_OK);
    // A cache of two pages makes the connection spill changed pages into the file before commit,
    // while the journal keeps their earlier content. The 200 blobs of 2000 bytes need far more
    // than two pages, and the update then changes every stored value.
    runSql(db,
           "PRAGMA cache_size=2; BEGIN; CREATE TABLE filler(x);"
           " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
           " INSERT INTO filler SELECT randomblob(2000) FROM n;"
           " UPDATE vals SET data = 'half-written'");
    // The journal exists only while the transaction is open.
    QVERIFY(QFile::exists(hive + "-journal"));
    // Both files are copied mid-transaction, as a crash would have left them.
    QVERIFY(QFile::copy(hive, crashed));
    QVERIFY(QFile::copy(hive + "-journal", crashed + "-journal"));
    // The rollback puts the original hive back as it was before the transaction.
    runSql(db, "ROLLBACK");
    sqlite3_close(db);
    // The crashed copy differs from the rolled-back original, which shows that changed pages
    // reached the file.
    QVERIFY(readFile(crashed) != readFile(hive));
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(m_dir->filePath("crashed"), QFile::ReadOwner | QFile::ExeOwner));

    const QStringList key = QStringList(ResultsKey) << "Anna"
                                                    << "pic1.vesk";
    try {
        // A reader that may write rolls the crashed copy back from its journal and must read the
        // same values as the original. Both files then hold the same bytes and the journal is
        // gone. A reader without write access must instead throw an error naming the journal.
        QCOMPARE(*Hive(crashed).values(key), *Hive(hive).values(key));
        QVERIFY2(!readOnlyFolder, "a half-written hive was read");
        QCOMPARE(readFile(crashed), readFile(hive));
        QVERIFY(!QFile::exists(crashed + "-journal"));
    } catch (const VeskError &error) {
        QVERIFY2(readOnlyFolder && error.message().contains(crashed + "-journal"), qPrintable(error.message()));
    }
    // Write permission is given back so the temporary folder can be removed.
    QVERIFY(QFile::setPermissions(m_dir->filePath("crashed"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// A hive cut short while this process has it open is refused too, before
// anything is written into it.
void TestHive::damageWhileOpenIsRefused()
{
    // This Hive reads and writes the file before it is cut, so it already has it open.
    Hive hive(hivePath());
    const QStringList key = QStringList(ResultsKey) << "Anna"
                                                    << "pic.vesk";
    // Fifty games make the file several pages long.
    for (int i = 0; i < 50; ++i)
        hive.setValues(QStringList(ResultsKey) << "Anna" << QStringLiteral("game %1.vesk").arg(i), {{"right", i}});
    hive.setValues(key, {{"right", 1}});
    // Cutting 5 bytes leaves the size no multiple of the page size.
    QVERIFY(QFile::resize(hivePath(), QFileInfo(hivePath()).size() - 5));
    const QByteArray before = readFile(hivePath());

    // Reads and writes through the already open Hive are refused as damaged. The file keeps its
    // bytes, and no journal is made.
    QVERIFY_THROWS_EXCEPTION(HiveDamagedError, hive.values(key));
    QVERIFY_THROWS_EXCEPTION(HiveDamagedError, hive.setValues(key, {{"right", 2}}));
    QVERIFY_THROWS_EXCEPTION(HiveDamagedError, hive.deleteKey(key));
    QCOMPARE(readFile(hivePath()), before);
    QCOMPARE(filesIn(m_dir->path()), QStringList{"user.sqlite"});
}

// On a full disk a hive is still read; a write fails, says why and leaves
// the hive as it was.
void TestHive::fullDiskNamesTheCause()
{
    // disk is the folder on the small disk; FillDisk further down takes up its remaining room.
    VESK_RUN_ON_SMALL_DISK(disk);
    const QString path = disk + "/registry.sqlite";
    const QString earlier = disk + "/earlier.sqlite";
    QVERIFY(RunResultWriter(path, "Anna", 3, "pic"));
    // Closed cleanly, the earlier hive has no log, but its header still says WAL.
    writeAsEarlierVersion(earlier, EarlierLog::ClosedCleanly);
    FillDisk(disk);
    const QByteArray before = readFile(path);
    const QStringList anna = QStringList(ResultsKey) << "Anna";

    // Reading needs no room and still works on the full disk.
    QCOMPARE(*Hive(path).subkeys(anna), (QStringList{"pic0.vesk", "pic1.vesk", "pic2.vesk"}));
    try {
        Hive(path).setValues(QStringList(anna) << "one.vesk", {{"right", 1}});
        QFAIL("a write succeeded on a full disk");
    } catch (const HiveWriteError &error) {
        // The expected message ends with the system's text for ENOSPC, taken from strerror in the
        // local encoding.
        QCOMPARE(error.message(),
                 QStringLiteral("The registry file \"%1\" cannot be written: %2.")
                     .arg(path, QString::fromLocal8Bit(std::strerror(ENOSPC))));
    }
    // The refused write left the file's bytes as they were and no journal behind.
    QCOMPARE(readFile(path), before);
    QVERIFY(!QFile::exists(path + "-journal"));
    QCOMPARE(*Hive(path).subkeys(anna), (QStringList{"pic0.vesk", "pic1.vesk", "pic2.vesk"}));

    // Taking over a hive of the earlier version needs room for its log.
    try {
        Hive(earlier).subkeys(anna);
        QFAIL("a hive of the earlier version was taken over on a full disk");
    } catch (const VeskError &error) {
        // The error must name the earlier file and the system's text for ENOSPC.
        QVERIFY2(error.message().contains(earlier) && error.message().contains(std::strerror(ENOSPC)),
                 qPrintable(error.message()));
    }
}

void TestHive::checkFindsDamage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Words the damage found must hold; "" for any damage, null for none.
    QTest::addColumn<QString>("problem");

    const QTemporaryDir source;
    const QString hive = source.filePath("whole.sqlite");
    QVERIFY(RunResultWriter(hive, "Anna", 200, "pic"));
    const QByteArray bytes = readFile(hive);
    QTest::newRow("sound") << bytes << QString();
    // An empty file is not damage: check reports no problem for it.
    QTest::newRow("empty file") << QByteArray() << QString();
    // With the file n pages long, the cut leaves 4096 * n - 3 bytes while the header still counts
    // n pages. For 40 pages that is 163837 bytes.
    QTest::newRow("cut 3 bytes short") << bytes.chopped(3)
                                       << QStringLiteral("its size, %1 bytes, does not fit its %2 pages of 4096 bytes")
                                              .arg(bytes.size() - 3)
                                              .arg(bytes.size() / 4096);
    QByteArray trampled = bytes;
    // Overwrites page 3 from its ninth byte to its end: 4088 bytes from offset 8200. Some problem
    // must be found, with no wording required.
    trampled.replace(2 * 4096 + 8, 4096 - 8, QByteArray(4096 - 8, '\xa5'));
    QTest::newRow("page overwritten") << trampled << QStringLiteral("");
    // Text must be reported as not a database at all.
    QTest::newRow("text") << QByteArray("Anna,pic animals 1.vesk,03:07\n") << "not a database";
}

// The full check reads every page and changes nothing.
void TestHive::checkFindsDamage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    writeFile(hivePath(), bytes);
    const auto before = snapshot(m_dir->path());

    // check runs on a fresh Hive that has not read the file before.
    const QStringList problems = Hive(hivePath()).check();
    if (problem.isNull())
        QCOMPARE(problems, QStringList());
    else
        QVERIFY2(!problems.isEmpty() && problems.join('\n').contains(problem, Qt::CaseInsensitive),
                 qPrintable(problems.join('\n')));
    // check read the file but left every file in the folder as it was.
    QCOMPARE(snapshot(m_dir->path()), before);

    // Without a file, check throws instead of reporting, and creates nothing.
    QVERIFY(QFile::remove(hivePath()));
    QVERIFY_THROWS_EXCEPTION(VeskError, Hive(hivePath()).check());
    QVERIFY(!QFile::exists(hivePath()));
}

void TestHive::backUpWritesWholeOrNothing()
{
    Hive hive(hivePath());
    const QStringList key = QStringList(ResultsKey) << "Anna"
                                                    << "pic.vesk";
    hive.setValues(key, {{"time", "03:07"}, {"right", 7}});
    const QString target = m_dir->filePath("backup.sqlite");
    // An existing file at the target must be replaced by the backup.
    writeFile(target, "an older backup");

    // The backup is a hive of its own: it reads back the values and passes the full check. No
    // other file is left in the folder.
    hive.backUp(target);
    QCOMPARE(*Hive(target).values(key), (QList<HiveValue>{{"time", "03:07"}, {"right", 7}}));
    QCOMPARE(Hive(target).check(), QStringList());
    QCOMPARE(filesIn(m_dir->path()), (QStringList{"backup.sqlite", "user.sqlite"}));

    // Targets that cannot take a backup are refused and left alone.
    const QString notes = m_dir->filePath("notes.txt");
    writeFile(notes, "keep me");
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    const QString device = m_dir->filePath("null");
    // A character device is made only when running as root and mknod succeeds; otherwise that case
    // is left out.
    const bool ownDevice =
        ::geteuid() == 0 && ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    // The refused targets are the hive itself, a folder, a path whose folder is missing and, as
    // root, a device.
    QStringList refused{hivePath(), m_dir->filePath("folder"), m_dir->filePath("missing/backup.sqlite")};
    if (ownDevice)
        refused.append(device);
    const auto before = snapshot(m_dir->path());
    // Each refusal throws an error naming the target. Afterwards the folder's files and bytes are
    // as before, the folder is still a folder, and the device was not replaced by a regular file.
    for (const QString &bad : refused) {
        try {
            hive.backUp(bad);
            QFAIL(qPrintable("a backup was written to " + bad));
        } catch (const VeskError &error) {
            QVERIFY2(error.message().contains(bad), qPrintable(error.message()));
        }
    }
    QCOMPARE(snapshot(m_dir->path()), before);
    QVERIFY(QFileInfo(m_dir->filePath("folder")).isDir());
    if (ownDevice)
        QVERIFY(!QFileInfo(device).isFile());

    // A missing hive has nothing to back up.
    QVERIFY_THROWS_EXCEPTION(VeskError, Hive(m_dir->filePath("none.sqlite")).backUp(notes));
    // The refused backup of a missing hive left the target's bytes untouched.
    QCOMPARE(readFile(notes), QByteArray("keep me"));
}

void TestHive::backUpOnFullDisk()
{
    VESK_RUN_ON_SMALL_DISK(disk);
    // The hive lives in the test's ordinary folder; only the target lies on the small disk.
    Hive hive(hivePath());
    // 200 games give the backup many pages to write.
    for (int i = 0; i < 200; ++i)
        hive.setValues(QStringList(ResultsKey) << "Anna" << QStringLiteral("game %1.vesk").arg(i), {{"right", i}});
    const QString target = disk + "/backup.sqlite";
    writeFile(target, "an older backup");
    FillDisk(disk);

    try {
        hive.backUp(target);
        QFAIL("a backup was written to a full disk");
    } catch (const VeskError &error) {
        // The error must name the target and the system's text for ENOSPC.
        QVERIFY2(error.message().contains(target) && error.message().contains(std::strerror(ENOSPC)),
                 qPrintable(error.message()));
    }
    // The older backup survives the failed one, and the disk holds nothing but it and the filler.
    QCOMPARE(readFile(target), QByteArray("an older backup"));
    QCOMPARE(filesIn(disk), (QStringList{"backup.sqlite", "filler"}));
}

void TestHive::startReadsTheWholeFileOnlyWhenItChanged_data()
{
    QTest::addColumn<SinceLastRun>("since");
    QTest::addColumn<bool>("readsEveryPage");

    QTest::newRow("nothing") << SinceLastRun::Nothing << false;
    QTest::newRow("written by another program") << SinceLastRun::WrittenByAnotherProgram << true;
    QTest::newRow("remembered states garbled") << SinceLastRun::StatesGarbled << true;
    QTest::newRow("remembered states unusable") << SinceLastRun::StatesUnusable << true;
}

// The first read of a hive checks every page of it, unless the file is as
// a run of this program left it: then start-up reads the pages it needs,
// however long the history beside them. The remembered states are a
// shortcut only: whatever becomes of them, the hive is still read and
// written.
void TestHive::startReadsTheWholeFileOnlyWhenItChanged()
{
    QFETCH(SinceLastRun, since);
    QFETCH(bool, readsEveryPage);
    // The copy's last write comes from a run of the program, so only the changes below make it
    // differ from what that run remembered.
    copyHistory(hivePath());
    if (since == SinceLastRun::WrittenByAnotherProgram) {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(hivePath()).constData(), &db), SQLITE_OK);
        // A change made straight through SQLite, not through a Hive, so no remembered state covers
        // it.
        runSql(db, "UPDATE vals SET data = '00:09' WHERE name = 'time' AND data = '00:01'");
        sqlite3_close(db);
    }
    if (since == SinceLastRun::StatesGarbled)
        writeFile(soundStatesFile(), readFile(soundStatesFile()).replace(' ', "  x"));
    if (since == SinceLastRun::StatesUnusable) {
        // Neither read nor replaced: a folder in its place.
        QVERIFY(QFile::remove(soundStatesFile()));
        QVERIFY(QDir().mkpath(soundStatesFile()));
    }
    // Page count from the file size, assuming 4096-byte pages.
    const qint64 pages = QFileInfo(hivePath()).size() / 4096;

    Hive hive(hivePath());
    int read = 0;
    // read hands the callback the connection it used, so the cache misses counted are the pages
    // that the first read took from the file.
    QVERIFY(hive.read([&](HiveDatabase &db) { read = pagesRead(db); }));
    // A full check must fetch at least 90% of the pages, a start-up without one fewer than 10%.
    // For 1000 pages that means at least 900, or fewer than 100.
    if (readsEveryPage)
        QVERIFY2(read >= pages * 9 / 10, qPrintable(QStringLiteral("%1 of %2 pages read").arg(read).arg(pages)));
    else
        QVERIFY2(read < pages / 10, qPrintable(QStringLiteral("%1 of %2 pages read").arg(read).arg(pages)));
    const QStringList ben = QStringList(ResultsKey) << "Ben"
                                                    << "one0.vesk";
    // In every case the hive is still read and written: the game reads back five values, and then
    // the changed time.
    QCOMPARE(hive.values(ben)->size(), 5);
    hive.setValues(ben, {{"time", "09:09"}});
    QCOMPARE(hive.values(ben)->first(), (HiveValue{"time", "09:09"}));
    // rmdir removes only an empty folder, so this cleans up and also shows that nothing was put
    // into the folder.
    if (since == SinceLastRun::StatesUnusable)
        QVERIFY(QDir().rmdir(soundStatesFile()));
}

void TestHive::damageBetweenRunsIsRefused_data()
{
    QTest::addColumn<Damage>("damage");

    QTest::newRow("a page overwritten in place") << Damage::PageInPlace;
    QTest::newRow("the same, its time set back") << Damage::PageInPlaceTimeSetBack;
    QTest::newRow("replaced by a damaged copy") << Damage::ReplacedByDamagedCopy;
}

// A hive that someone else damages after a run is checked in full at the
// next start and refused, even where its size, header and modification time
// stay as that run left them, and nothing is written into it.
void TestHive::damageBetweenRunsIsRefused()
{
    QFETCH(Damage, damage);
    copyHistory(hivePath());
    // Found before any damage, through a read-only connection.
    const qint64 page = answerPage(hivePath());
    // From here on, any change to the hive gets a later change time than the run's last write,
    // even where file times advance in coarse ticks.
    waitForLaterChangeTime(hivePath(), m_dir->filePath("scratch"));
    const QString left = m_dir->filePath("left.sqlite");
    // left is an undamaged copy that carries the hive's modification time as the run left it.
    QVERIFY(QFile::copy(hivePath(), left));
    copyModificationTime(hivePath(), left);
    if (damage == Damage::ReplacedByDamagedCopy) {
        // The copy is damaged, its modification time set back to the run's, and moved over the
        // hive. The result has the same size, header and modification time, but is another file
        // with a newer change time.
        tramplePage(left, page);
        copyModificationTime(hivePath(), left);
        QVERIFY(::rename(QFile::encodeName(left).constData(), QFile::encodeName(hivePath()).constData()) == 0);
    } else {
        // Damaged in place, the file's modification and change times both move on. The first is
        // set back from left in one case; the change time cannot be set back.
        tramplePage(hivePath(), page);
        if (damage == Damage::PageInPlaceTimeSetBack)
            copyModificationTime(left, hivePath());
    }
    const QByteArray before = readFile(hivePath());
    // A full check must find the damage, which shows that the trampled page held data.
    QVERIFY(!Hive(hivePath()).check().isEmpty());

    Hive hive(hivePath());
    const QStringList ben = QStringList(ResultsKey) << "Ben"
                                                    << "one0.vesk";
    // Start-up refuses the damaged file for reads and writes alike and leaves its bytes as they
    // were.
    QVERIFY_THROWS_EXCEPTION(HiveDamagedError, hive.values(ben));
    QVERIFY_THROWS_EXCEPTION(HiveDamagedError, hive.setValues(ben, {{"time", "09:09"}}));
    QCOMPARE(readFile(hivePath()), before);
}

// QTEST_GUILESS_MAIN makes a main that runs the test object under a QCoreApplication.
QTEST_GUILESS_MAIN(TestHive)
#include "tst_hive.moc"
