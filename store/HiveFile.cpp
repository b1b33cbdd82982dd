// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "HiveFile.h"

#include "HiveConnection.h"
#include "SqlStatement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

// A hive database has two tables. keys holds the tree: every key knows its
// parent and its path, the case-folded names from the root down, each behind
// a "\" (the root's path is empty). The unique path finds a key in one look-up
// and makes names match without regard to case; the keys below a key are the
// paths that begin with its path and a "\". vals holds the values; their
// rowid is the creation order, which an overwrite keeps.
//
// Writes go through SQLite's rollback journal, which exists only while a
// write runs, so the hive is one self-contained file between writes. The
// earlier version kept the user's hive in WAL mode, where the latest writes
// wait in a log beside the file and every reader needs an index file beside
// it too; such a hive is taken over by the first connection that may write
// it, and read as it stands by the others.

namespace HiveDetail {

namespace {

constexpr int HiveApplicationId = 0x5645525a; // "VERZ" in the database header
constexpr int HiveSchemaVersion = 1;
constexpr int TakeOverRetryPauseMs = 5;
constexpr int MostReportedProblems = 100;
constexpr int MostRememberedStates = 8;

const char *const Schema = "CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER, name TEXT NOT NULL,"
                           " path TEXT NOT NULL UNIQUE);"
                           "CREATE INDEX keys_children ON keys(parent, path);"
                           "CREATE TABLE vals(id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name TEXT NOT NULL,"
                           " folded TEXT NOT NULL, type INTEGER NOT NULL, data NOT NULL, UNIQUE(key, folded));"
                           "CREATE INDEX vals_order ON vals(key);"
                           "INSERT INTO keys(id, parent, name, path) VALUES(0, NULL, '', '');";

[[noreturn]] void failLocked(const QString &fileName)
{
    throw VeskError(QStringLiteral("The registry file %1 stayed locked by another program.").arg(quoted(fileName)));
}

[[noreturn]] void failBackup(const QString &target, const QString &reason)
{
    throw VeskError(QStringLiteral("The backup file %1 cannot be written: %2.").arg(quoted(target), reason));
}

bool isLackOfRoom(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

// The cause of the SQLite error rc of db, in the system's words where the
// system gave one.
QString sqliteReason(sqlite3 *db, int rc)
{
    // SQLite reports a write cut short by a full disk as SQLITE_FULL and
    // keeps no error number for it.
    if ((rc & 0xff) == SQLITE_FULL)
        return systemReason(ENOSPC);
    const int error = sqlite3_system_errno(db);
    if (error != 0 && ((rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_CANTOPEN))
        return systemReason(error);
    return QString::fromUtf8(sqlite3_errmsg(db));
}

QString logOf(const QString &fileName)
{
    return fileName + QStringLiteral("-wal");
}

QString logIndexOf(const QString &fileName)
{
    return fileName + QStringLiteral("-shm");
}

// A reader that could not write a hive in WAL mode left its log files as
// read-only as the hive was, and they keep every writer out. They get the
// hive's permissions, which SQLite gives the log files it makes.
void makeLogFilesWritable(const QString &fileName)
{
    struct stat hive;
    if (::stat(QFile::encodeName(fileName).constData(), &hive) != 0)
        failUnreadable(fileName, systemReason(errno));
    for (const QString &logFile : {logOf(fileName), logIndexOf(fileName)}) {
        const QByteArray path = QFile::encodeName(logFile);
        if (::access(path.constData(), F_OK) != 0 || ::access(path.constData(), W_OK) == 0)
            continue;
        if (::chmod(path.constData(), hive.st_mode & 0666) != 0)
            failUnwritable(
                fileName,
                QStringLiteral("its log file %1 is read-only (%2)").arg(quoted(logFile), systemReason(errno)));
    }
}

// The number of bytes big-endian at offset of header.
qint64 headerNumber(const unsigned char *header, int offset, int bytes)
{
    qint64 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | header[offset + i];
    return value;
}

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The states of hive files known to be sound: each one either passed the
// check of every page or is what a commit of this program left of a file
// that was sound. A hive found in such a state again needs no new check,
// which keeps start-up from reading a long history page by page.
//
// They are kept in a small file of the user's cache folder, not in the hive:
// a damaged hive cannot damage them, and a hive that someone else replaces or
// writes to changes its state, which then is no longer one of these. The file
// is only ever a shortcut: when it is missing, unreadable, unwritable or
// garbled, the hive is checked in full as if it were new, and nothing is
// raised. It is replaced in one rename, so a reader never sees half of it.
class SoundStates
{
public:
    static bool contains(const FileState &state)
    {
        const std::vector<FileState> states = load();
        return std::find(states.begin(), states.end(), state) != states.end();
    }

    // Keeps state, the newest first, in place of an older state of the same
    // file, and forgets the oldest beyond MostRememberedStates.
    static void remember(const FileState &state)
    {
        std::vector<FileState> states = load();
        if (!states.empty() && states.front() == state)
            return;
        states.erase(std::remove_if(states.begin(), states.end(),
                                    [&](const FileState &known) {
                                        return known.device == state.device && known.inode == state.inode;
                                    }),
                     states.end());
        states.insert(states.begin(), state);
        if (states.size() > size_t(MostRememberedStates))
            states.resize(MostRememberedStates);
        save(states);
    }

private:
    static QString fileName()
    {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        return cache.isEmpty() ? QString() : cache + QStringLiteral("/vezezude/sound-hives");
    }

    // One state a line: device, inode, size, counter, change and
    // modification times in nanoseconds. Lines that do not read as such are
    // left out.
    static std::vector<FileState> load()
    {
        std::vector<FileState> states;
        QFile file(fileName());
        if (fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
            return states;
        for (const QByteArray &line : file.read(64 * 1024).split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() != 6)
                continue;
            bool ok[6];
            FileState state;
            state.device = dev_t(fields[0].toULongLong(&ok[0]));
            state.inode = ino_t(fields[1].toULongLong(&ok[1]));
            state.size = fields[2].toLongLong(&ok[2]);
            state.counter = fields[3].toUInt(&ok[3]);
            state.changedNs = fields[4].toLongLong(&ok[4]);
            state.modifiedNs = fields[5].toLongLong(&ok[5]);
            if (std::all_of(std::begin(ok), std::end(ok), [](bool read) { return read; }))
                states.push_back(state);
        }
        return states;
    }

    static void save(const std::vector<FileState> &states)
    {
        const QString name = fileName();
        if (name.isEmpty() || !QDir().mkpath(QFileInfo(name).absolutePath()))
            return;
        QByteArray text;
        for (const FileState &state : states)
            text += QByteArray::number(quint64(state.device)) + ' ' + QByteArray::number(quint64(state.inode)) + ' '
                + QByteArray::number(state.size) + ' ' + QByteArray::number(state.counter) + ' '
                + QByteArray::number(state.changedNs) + ' ' + QByteArray::number(state.modifiedNs) + '\n';
        QTemporaryFile written(name + QStringLiteral(".XXXXXX"));
        if (written.open() && written.write(text) == text.size() && written.flush()
            && ::rename(QFile::encodeName(written.fileName()).constData(), QFile::encodeName(name).constData()) == 0)
            written.setAutoRemove(false);
    }
};

// The first column of the first row of a one-off statement, as a number;
// 0 when it gives no row.
qint64 firstNumber(HiveDatabase &db, const char *sql)
{
    SqlStatement statement(db, sql);
    return statement.next() ? statement.number(0) : 0;
}

// The rows of a quick_check or integrity_check other than its "ok".
QStringList integrityProblems(HiveDatabase &db, const QByteArray &sql)
{
    SqlStatement statement(db, sql.constData());
    QStringList problems;
    while (statement.next()) {
        const QString row = statement.text(0);
        if (row != u"ok")
            problems.append(row);
    }
    return problems;
}

// Refuses a backup target that renaming the copy over would harm: a device,
// a folder, or the hive itself.
void requireBackupTarget(const QString &target, const QString &hive)
{
    struct stat status;
    if (::stat(QFile::encodeName(target).constData(), &status) != 0)
        return;
    if (!S_ISREG(status.st_mode))
        throw VeskError(QStringLiteral("The backup file %1 is not a regular file.").arg(quoted(target)));
    struct stat hiveStatus;
    if (::stat(QFile::encodeName(hive).constData(), &hiveStatus) == 0 && hiveStatus.st_dev == status.st_dev
        && hiveStatus.st_ino == status.st_ino)
        throw VeskError(QStringLiteral("The backup file %1 is the registry file itself.").arg(quoted(target)));
}

// A copy of a hive made beside its target, which takes the target's place
// in one rename once it is whole and on the disk.
class BackupCopy
{
public:
    explicit BackupCopy(const QString &target) : m_target(target), m_file(target + QStringLiteral(".XXXXXX"))
    {
        if (!m_file.open())
            failBackup(target, m_file.errorString());
        sqlite3 *opened = nullptr;
        int rc =
            sqlite3_open_v2(QFile::encodeName(m_file.fileName()).constData(), &opened, SQLITE_OPEN_READWRITE, nullptr);
        m_db.reset(opened);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(m_db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            failBackup(target, sqliteReason(m_db.get(), rc));
    }

    // Copies every page of source, within a read transaction of it.
    void copyFrom(sqlite3 *source)
    {
        sqlite3_backup *backup = sqlite3_backup_init(m_db.get(), "main", source, "main");
        if (!backup)
            failBackup(m_target, sqliteReason(m_db.get(), sqlite3_extended_errcode(m_db.get())));
        const int stepped = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE || finished != SQLITE_OK)
            failBackup(m_target, sqliteReason(m_db.get(), stepped != SQLITE_DONE ? stepped : finished));
    }

    void replaceTarget()
    {
        const QByteArray from = QFile::encodeName(m_file.fileName());
        const QByteArray to = QFile::encodeName(m_target);
        if (::fsync(m_file.handle()) != 0 || ::rename(from.constData(), to.constData()) != 0)
            failBackup(m_target, systemReason(errno));
        m_file.setAutoRemove(false);
        // The rename itself reaches the disk with its folder.
        const int folder =
            ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }

private:
    QString m_target;
    QTemporaryFile m_file;
    // Closed before the file it copies into is dropped.
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> m_db{nullptr, sqlite3_close_v2};
};

} // namespace

QString quoted(const QString &fileName)
{
    return u'"' + QDir::toNativeSeparators(fileName) + u'"';
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void failUnreadable(const QString &fileName, const QString &reason)
{
    throw VeskError(QStringLiteral("The registry file %1 cannot be read: %2.").arg(quoted(fileName), reason));
}

void failUnwritable(const QString &fileName, const QString &reason)
{
    throw HiveWriteError(QStringLiteral("The registry file %1 cannot be written: %2.").arg(quoted(fileName), reason));
}

void failDamaged(const QString &fileName, const QString &reason)
{
    throw HiveDamagedError(QStringLiteral("The registry file %1 is damaged: %2.").arg(quoted(fileName), reason));
}

void failNotAHive(const QString &fileName)
{
    throw HiveDamagedError(QStringLiteral("The file %1 is not a registry file of this program.").arg(quoted(fileName)));
}

void failSqlite(sqlite3 *db, const QString &fileName, Mode mode, int rc)
{
    const QString reason = sqliteReason(db, rc);
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        failDamaged(fileName, reason);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        failLocked(fileName);
    case SQLITE_READONLY:
        if (rc == SQLITE_READONLY_ROLLBACK)
            failUnreadable(fileName,
                           QStringLiteral("a write that was cut short left %1 beside it, which only an "
                                          "account that may write the file can undo")
                               .arg(quoted(fileName + QStringLiteral("-journal"))));
        [[fallthrough]];
    case SQLITE_PERM:
    case SQLITE_FULL:
        failUnwritable(fileName, reason);
    case SQLITE_CANTOPEN:
        if (mode == Mode::Write)
            failUnwritable(fileName, reason);
        failUnreadable(fileName, reason);
    case SQLITE_IOERR:
        if (isLackOfRoom(sqlite3_system_errno(db)))
            failUnwritable(fileName, reason);
        [[fallthrough]];
    default:
        throw VeskError(QStringLiteral("The registry file %1 cannot be used: %2.").arg(quoted(fileName), reason));
    }
}

void execute(HiveDatabase &db, const char *sql)
{
    const int rc = sqlite3_exec(db.handle(), sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        db.fail(rc);
}

bool hiveFileExists(const QString &fileName, struct stat &status)
{
    const QByteArray encoded = QFile::encodeName(fileName);
    if (::stat(encoded.constData(), &status) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            failUnreadable(fileName, systemReason(errno));
        return false;
    }
    if (!S_ISREG(status.st_mode))
        failNotAHive(fileName);
    if (::access(encoded.constData(), R_OK) != 0)
        failUnreadable(fileName, systemReason(errno));
    return true;
}

bool mayWrite(const QString &fileName)
{
    return ::access(QFile::encodeName(fileName).constData(), W_OK) == 0
        && ::access(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(), W_OK) == 0;
}

bool keptInWalMode(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3")
        && headerOfWalMode(reinterpret_cast<const unsigned char *>(header.constData()));
}

bool logHoldsChanges(const QString &fileName)
{
    return QFileInfo(logOf(fileName)).size() > 0;
}

// Reading a hive in WAL mode needs an index file beside it, which SQLite
// would make and leave there, or rebuild where it is. Without writes waiting
// in the log the file alone is the hive, and is read as a fixed picture that
// needs no index; otherwise the index there is read and left as it is.
WalReading walReading(const QString &fileName)
{
    const bool fileIsWhole = !logHoldsChanges(fileName);
    if (!fileIsWhole && !QFileInfo::exists(logIndexOf(fileName)))
        failUnreadable(fileName,
                       QStringLiteral("its latest writes wait in %1, which only an account that may "
                                      "write the file can fold into it")
                           .arg(quoted(logOf(fileName))));
    return {QUrl::fromLocalFile(fileName).toEncoded() + (fileIsWhole ? "?immutable=1" : "?readonly_shm=1"),
            fileIsWhole};
}

// Leaving WAL mode needs the file to itself, but every connection in WAL
// mode holds it open, a waiting one too: a busy attempt therefore lets go of
// the file before it tries again, so that copies of the program that take
// the same hive over at once do not keep each other out.
void takeOverWalHive(const QString &fileName, const std::function<bool()> &leaveWalMode)
{
    makeLogFilesWritable(fileName);
    QElapsedTimer waited;
    waited.start();
    while (keptInWalMode(fileName)) {
        if (waited.elapsed() >= BusyTimeoutMs)
            failLocked(fileName);
        if (!leaveWalMode())
            sqlite3_sleep(TakeOverRetryPauseMs + int(QRandomGenerator::global()->bounded(TakeOverRetryPauseMs)));
    }
}

QString pagesSizeFault(qint64 size, qint64 pageSize, qint64 pages)
{
    // A power of two from 512 to 65536, as in every database file.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("its header gives %1 bytes as the size of its pages, which no database has")
            .arg(pageSize);
    if (pages > 0 ? size == pages * pageSize : size % pageSize == 0)
        return {};
    if (pages == 0)
        return QStringLiteral("its size, %1 bytes, is not a whole number of pages of %2 bytes").arg(size).arg(pageSize);
    return QStringLiteral("its size, %1 bytes, does not fit its %2 pages of %3 bytes")
        .arg(size)
        .arg(pages)
        .arg(pageSize);
}

// The page size lies in bytes 16 and 17 (1 for 65536). The number of pages
// at 28 is up to date where the change counter at 24 matches the one at 92,
// which SQLite versions that do not keep the number leave behind.
PagesInHeader pagesInHeader(const unsigned char *header)
{
    PagesInHeader pages;
    const qint64 pageSize = headerNumber(header, 16, 2);
    pages.pageSize = pageSize == 1 ? 65536 : pageSize;
    if (headerNumber(header, 24, 4) == headerNumber(header, 92, 4))
        pages.pages = headerNumber(header, 28, 4);
    return pages;
}

// Bytes 18 and 19, the write and read format, are 2 in WAL mode.
bool headerOfWalMode(const unsigned char *header)
{
    return header[18] == 2 && header[19] == 2;
}

std::optional<FileState> fileState(sqlite3_file *file, const struct stat &status)
{
    // Bytes 18 and 19 (1 in rollback mode), then the change counter at 24.
    unsigned char header[10];
    if (file->pMethods->xRead(file, header, sizeof header, 18) != SQLITE_OK || header[0] != 1 || header[1] != 1)
        return std::nullopt;
    FileState state;
    state.device = status.st_dev;
    state.inode = status.st_ino;
    state.size = status.st_size;
    state.counter = quint32(headerNumber(header, 6, 4));
    state.changedNs = nanoseconds(status.st_ctim);
    state.modifiedNs = nanoseconds(status.st_mtim);
    return state;
}

HiveContent contentOf(HiveDatabase &db)
{
    const qint64 applicationId = firstNumber(db, "PRAGMA application_id");
    if (applicationId == HiveApplicationId && firstNumber(db, "PRAGMA user_version") == HiveSchemaVersion)
        return HiveContent::Hive;
    if (applicationId == 0 && firstNumber(db, "SELECT count(*) FROM sqlite_schema") == 0)
        return HiveContent::Empty;
    return HiveContent::Other;
}

void makeHive(HiveDatabase &db)
{
    execute(db, Schema);
    execute(db, QByteArray("PRAGMA application_id=" + QByteArray::number(HiveApplicationId)).constData());
    execute(db, QByteArray("PRAGMA user_version=" + QByteArray::number(HiveSchemaVersion)).constData());
}

// Pages damaged by a truncated copy or a bad sector are refused before
// anything reads from them or writes to them. Checking them reads the whole
// file, history and all, so a file still in a state known to be sound is
// not read again.
void requireSoundPages(HiveDatabase &db, const std::optional<FileState> &state)
{
    if (state && SoundStates::contains(*state))
        return;
    if (!integrityProblems(db, "PRAGMA quick_check(1)").isEmpty())
        failDamaged(db.fileName(), QStringLiteral("its pages do not fit together"));
    if (state)
        SoundStates::remember(*state);
}

void rememberSound(const FileState &state)
{
    SoundStates::remember(state);
}

QStringList contentDamage(HiveDatabase &db)
{
    if (contentOf(db) == HiveContent::Other)
        return {QStringLiteral("it is not a registry file of this program")};
    return integrityProblems(db, "PRAGMA integrity_check(" + QByteArray::number(MostReportedProblems) + ')');
}

} // namespace HiveDetail

using namespace HiveDetail;

QStringList Hive::check() const
{
    // A connection of its own that only reads, so that the check reads the
    // file as it stands and changes nothing.
    try {
        struct stat status;
        if (!hiveFileExists(m_fileName, status))
            failUnreadable(m_fileName, systemReason(ENOENT));
        return Connection::open(m_fileName, Mode::Read, false)->damage();
    } catch (const HiveDamagedError &error) {
        return {error.message()};
    }
}

void Hive::backUp(const QString &target) const
{
    requireBackupTarget(target, m_fileName);
    Connection *connection = connections().forReading(m_fileName, true);
    if (!connection)
        failUnreadable(m_fileName, systemReason(ENOENT));
    BackupCopy copy(target);
    connection->inReadTransaction([&] { copy.copyFrom(connection->handle()); });
    copy.replaceTarget();
}
