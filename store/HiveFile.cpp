// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Hive.h"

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
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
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

namespace {

constexpr int HiveApplicationId = 0x5645525a; // "VERZ" in the database header
constexpr int HiveSchemaVersion = 1;
constexpr int StringType = 1; // REG_SZ
constexpr int DWordType = 4;  // REG_DWORD
constexpr int BusyTimeoutMs = 10000;
constexpr int TakeOverRetryPauseMs = 5;
constexpr int MostReportedProblems = 100;
constexpr int MostRememberedStates = 8;

const char *const Schema =
    "CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER, name TEXT NOT NULL,"
    " path TEXT NOT NULL UNIQUE);"
    "CREATE INDEX keys_children ON keys(parent, path);"
    "CREATE TABLE vals(id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name TEXT NOT NULL,"
    " folded TEXT NOT NULL, type INTEGER NOT NULL, data NOT NULL, UNIQUE(key, folded));"
    "CREATE INDEX vals_order ON vals(key);"
    "INSERT INTO keys(id, parent, name, path) VALUES(0, NULL, '', '');";

// The statements a connection prepares once and keeps.
enum Sql {
    ReadValues,
    ReadSubkeys,
    FindKey,
    InsertKey,
    UpsertValue,
    DeleteValue,
    DeleteTreeValues,
    DeleteTreeKeys,
    BeginRead,
    BeginWrite,
    Commit,
    CountSchemaRows,
    SqlCount
};

const char *const SqlText[SqlCount] = {
    // A key without values gives one row of NULLs; a missing key no row.
    "SELECT v.name, v.type, v.data FROM keys k LEFT JOIN vals v ON v.key = k.id"
    " WHERE k.path = ?1 ORDER BY v.id",
    "SELECT c.name FROM keys k LEFT JOIN keys c ON c.parent = k.id"
    " WHERE k.path = ?1 ORDER BY c.path",
    "SELECT id FROM keys WHERE path = ?1",
    "INSERT INTO keys(parent, name, path) VALUES(?1, ?2, ?3)",
    "INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data",
    "DELETE FROM vals WHERE key = (SELECT id FROM keys WHERE path = ?1) AND folded = ?2",
    "DELETE FROM vals WHERE key IN"
    " (SELECT id FROM keys WHERE path = ?1 OR (path >= ?1 || '\\' AND path < ?1 || ']'))",
    "DELETE FROM keys WHERE path = ?1 OR (path >= ?1 || '\\' AND path < ?1 || ']')",
    "BEGIN",
    "BEGIN IMMEDIATE",
    "COMMIT",
    // The first read of a transaction, which locks the file against
    // writers; 0 on an empty database. (SQLite prepares a PRAGMA anew at
    // every run, so the checks read the file's header themselves.)
    "SELECT count(*) FROM sqlite_schema",
};

enum class Mode { Read, Write };

QString quoted(const QString &fileName)
{
    return u'"' + QDir::toNativeSeparators(fileName) + u'"';
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void failUnreadable(const QString &fileName, const QString &reason)
{
    throw VeskError(QStringLiteral("The registry file %1 cannot be read: %2.").arg(quoted(fileName), reason));
}

[[noreturn]] void failUnwritable(const QString &fileName, const QString &reason)
{
    throw HiveWriteError(QStringLiteral("The registry file %1 cannot be written: %2.").arg(quoted(fileName), reason));
}

[[noreturn]] void failDamaged(const QString &fileName, const QString &reason)
{
    throw HiveDamagedError(QStringLiteral("The registry file %1 is damaged: %2.").arg(quoted(fileName), reason));
}

[[noreturn]] void failNotAHive(const QString &fileName)
{
    throw HiveDamagedError(QStringLiteral("The file %1 is not a registry file of this program.").arg(quoted(fileName)));
}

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

// Whether the header of fileName says it is kept in WAL mode: bytes 18
// and 19, the write and read format, are 2 then.
bool keptInWalMode(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 && header[19] == 2;
}

QString logOf(const QString &fileName)
{
    return fileName + QStringLiteral("-wal");
}

QString logIndexOf(const QString &fileName)
{
    return fileName + QStringLiteral("-shm");
}

// Whether the WAL log beside fileName may hold writes that the file lacks.
bool logHoldsChanges(const QString &fileName)
{
    return QFileInfo(logOf(fileName)).size() > 0;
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
            failUnwritable(fileName, QStringLiteral("its log file %1 is read-only (%2)")
                                         .arg(quoted(logFile), systemReason(errno)));
    }
}

// Whether fileName exists (with its status); throws when it exists but
// cannot be read, or cannot be looked at.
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

// The state of a hive file as far as its soundness goes: which file it is,
// its size, the change counter that every commit raises (bytes 24 to 27 of
// the header) and the times of its last change. Whatever writes to the file
// moves its status change time, which no program can set back.
struct FileState
{
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    quint32 counter = 0;
    qint64 changedNs = 0;
    qint64 modifiedNs = 0;

    bool operator==(const FileState &other) const
    {
        return device == other.device && inode == other.inode && size == other.size && counter == other.counter
               && changedNs == other.changedNs && modifiedNs == other.modifiedNs;
    }
};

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

// The case-folded path of key, as stored in keys.path.
QByteArray foldedPath(const QStringList &key)
{
    QString path;
    for (const QString &name : key)
        path += u'\\' + name.toCaseFolded();
    return path.toUtf8();
}

bool allKeyNamesValid(const QStringList &key)
{
    for (const QString &name : key) {
        if (!KeyNameFault(name).isEmpty())
            return false;
    }
    return true;
}

void requireKeyNamesValid(const QStringList &key)
{
    for (const QString &name : key) {
        const QString fault = KeyNameFault(name);
        if (!fault.isEmpty())
            throw VeskError(fault);
    }
}

class Connection;

// One run of a statement that a connection keeps prepared.
class Query : public SqlStatement
{
public:
    Query(Connection &connection, Sql sql);
};

// An open hive database. Every transaction first checks the file: its size
// must be that of its pages, and the first time it holds anything it must be
// a hive whose pages fit together.
class Connection final : public HiveDatabase
{
public:
    // Opens fileName, which exists unless create is set. A connection that
    // writes takes a hive in WAL mode over first; one that only reads reads
    // it as it stands and creates nothing beside it.
    static std::unique_ptr<Connection> open(const QString &fileName, Mode mode, bool create);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool isFile(const struct stat &status) const { return status.st_dev == m_device && status.st_ino == m_inode; }
    // Whether a later operation may use this connection again. One that
    // reads a fixed picture of the file would not see later writes.
    bool isReusable() const { return !m_snapshot; }
    sqlite3_stmt *statement(Sql sql);
    // Throws the error that the SQLite result code rc stands for.
    [[noreturn]] void fail(int rc) const override;

    // Runs work in a read transaction; returns false without running it
    // when the file holds no hive yet (an empty file).
    template<typename Work>
    bool inReadTransaction(Work work)
    {
        Query(*this, BeginRead).run();
        try {
            const bool holdsHive = checkFile();
            if (holdsHive)
                work();
            Query(*this, Commit).run();
            return holdsHive;
        } catch (...) {
            rollback();
            throw;
        }
    }
    // Runs work in a write transaction, making an empty file a hive first.
    template<typename Work>
    void inWriteTransaction(Work work)
    {
        Query(*this, BeginWrite).run();
        try {
            if (!checkFile())
                initialize();
            work();
            Query(*this, Commit).run();
        } catch (...) {
            rollback();
            throw;
        }
        rememberCommittedState();
    }
    // Rows changed by the last statement.
    int changes() const { return sqlite3_changes(m_db); }
    sqlite3 *handle() const override { return m_db; }
    const QString &fileName() const override { return m_fileName; }

    std::optional<qint64> findKey(const QByteArray &path);
    qint64 createKey(const QStringList &key);

    // Everything wrong with the file, in words, from reading all its pages.
    QStringList damage();
    // Writes a copy of the hive into the file target, whole or not at all.
    void copyTo(const QString &target);

private:
    enum class Content { Empty, Hive, Other };

    Connection(const QString &fileName, Mode mode) : m_fileName(fileName), m_mode(mode) {}
    static std::unique_ptr<Connection> openFile(const QString &fileName, Mode mode, bool create);
    static void takeOverWalHive(const QString &fileName);
    void exec(const char *sql);
    // The first column of the first row of a one-off statement, as a number.
    int pragma(const char *sql);
    // The first column of the first row of a kept statement, as a number.
    qint64 number(Sql sql);
    // Undoes an open transaction; quiet, since it runs while an error leaves.
    void rollback();
    // Checks the file within the caller's transaction; whether it holds a
    // hive (false: an empty file).
    bool checkFile();
    // Refuses a hive whose pages do not fit together, unless its state is
    // one known to be sound; within a transaction.
    void requireSoundPages();
    // The file's state now, within a transaction; nothing when the path
    // leads to another file by now, or the file is kept in WAL mode, whose
    // latest writes lie in its log.
    std::optional<FileState> currentState();
    // After a commit: the state it left is sound.
    void rememberCommittedState();
    // Why the file's size is not that of its pages, or "" when it is; within
    // a transaction that has read from the file.
    QString sizeFault();
    Content contentInTransaction();
    QStringList integrityProblems(const char *sql);
    void initialize();

    QString m_fileName;
    Mode m_mode;
    sqlite3 *m_db = nullptr;
    sqlite3_file *m_file = nullptr;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_snapshot = false;
    bool m_checked = false;
    sqlite3_int64 m_fittingSize = 0;
    std::array<sqlite3_stmt *, SqlCount> m_statements{};
};

Query::Query(Connection &connection, Sql sql) : SqlStatement(connection, connection.statement(sql)) {}

std::unique_ptr<Connection> Connection::open(const QString &fileName, Mode mode, bool create)
{
    if (mode == Mode::Write && keptInWalMode(fileName))
        takeOverWalHive(fileName);
    std::unique_ptr<Connection> connection = openFile(fileName, mode, create);
    if (mode == Mode::Write)
        connection->exec("PRAGMA synchronous=FULL"); // a written result survives a power cut
    return connection;
}

std::unique_ptr<Connection> Connection::openFile(const QString &fileName, Mode mode, bool create)
{
    std::unique_ptr<Connection> connection(new Connection(fileName, mode));
    QByteArray name = QFile::encodeName(fileName);
    int flags = mode == Mode::Read ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (mode == Mode::Read && keptInWalMode(fileName)) {
        // Reading a hive in WAL mode needs an index file beside it, which
        // SQLite would make and leave there, or rebuild where it is. Without
        // writes waiting in the log the file alone is the hive, and is read
        // as a fixed picture that needs no index; otherwise the index there
        // is read and left as it is.
        const bool fileIsWhole = !logHoldsChanges(fileName);
        if (!fileIsWhole && !QFileInfo::exists(logIndexOf(fileName)))
            failUnreadable(fileName, QStringLiteral("its latest writes wait in %1, which only an account that may "
                                                    "write the file can fold into it")
                                         .arg(quoted(logOf(fileName))));
        name = QUrl::fromLocalFile(fileName).toEncoded() + (fileIsWhole ? "?immutable=1" : "?readonly_shm=1");
        flags |= SQLITE_OPEN_URI;
        connection->m_snapshot = fileIsWhole;
    }
    const int rc = sqlite3_open_v2(name.constData(), &connection->m_db, flags, nullptr);
    if (rc != SQLITE_OK)
        connection->fail(rc);
    sqlite3_extended_result_codes(connection->m_db, 1);
    if (mode == Mode::Write && sqlite3_db_readonly(connection->m_db, "main") == 1)
        failUnwritable(fileName, systemReason(EACCES));
    sqlite3_busy_timeout(connection->m_db, BusyTimeoutMs);
    sqlite3_file_control(connection->m_db, "main", SQLITE_FCNTL_FILE_POINTER, &connection->m_file);

    struct stat status;
    if (::stat(QFile::encodeName(fileName).constData(), &status) != 0)
        failUnreadable(fileName, systemReason(errno));
    connection->m_device = status.st_dev;
    connection->m_inode = status.st_ino;
    return connection;
}

// Folds the log of a hive in WAL mode into the file, checked first, and
// leaves the file with a rollback journal. The change needs the file to
// itself, but every connection in WAL mode holds it open, a waiting one too:
// a busy attempt therefore lets go of the file before it tries again, so that
// copies of the program that take the same hive over at once do not keep
// each other out.
void Connection::takeOverWalHive(const QString &fileName)
{
    makeLogFilesWritable(fileName);
    QElapsedTimer waited;
    waited.start();
    while (keptInWalMode(fileName)) {
        if (waited.elapsed() >= BusyTimeoutMs)
            failLocked(fileName);
        int rc = SQLITE_OK;
        {
            const std::unique_ptr<Connection> connection = openFile(fileName, Mode::Write, false);
            connection->exec("PRAGMA synchronous=FULL");
            connection->inReadTransaction([] {});
            rc = sqlite3_exec(connection->m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
                connection->fail(rc);
        }
        if (rc != SQLITE_OK)
            sqlite3_sleep(TakeOverRetryPauseMs + int(QRandomGenerator::global()->bounded(TakeOverRetryPauseMs)));
    }
}

Connection::~Connection()
{
    for (sqlite3_stmt *statement : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

sqlite3_stmt *Connection::statement(Sql sql)
{
    sqlite3_stmt *&statement = m_statements[size_t(sql)];
    if (!statement) {
        const int rc = sqlite3_prepare_v3(m_db, SqlText[sql], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }
    return statement;
}

void Connection::fail(int rc) const
{
    const QString reason = sqliteReason(m_db, rc);
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        failDamaged(m_fileName, reason);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        failLocked(m_fileName);
    case SQLITE_READONLY:
        if (rc == SQLITE_READONLY_ROLLBACK)
            failUnreadable(m_fileName, QStringLiteral("a write that was cut short left %1 beside it, which only an "
                                                      "account that may write the file can undo")
                                           .arg(quoted(m_fileName + QStringLiteral("-journal"))));
        [[fallthrough]];
    case SQLITE_PERM:
    case SQLITE_FULL:
        failUnwritable(m_fileName, reason);
    case SQLITE_CANTOPEN:
        if (m_mode == Mode::Write)
            failUnwritable(m_fileName, reason);
        failUnreadable(m_fileName, reason);
    case SQLITE_IOERR:
        if (isLackOfRoom(sqlite3_system_errno(m_db)))
            failUnwritable(m_fileName, reason);
        [[fallthrough]];
    default:
        throw VeskError(QStringLiteral("The registry file %1 cannot be used: %2.").arg(quoted(m_fileName), reason));
    }
}

void Connection::exec(const char *sql)
{
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

int Connection::pragma(const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            const int value = rc == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
            sqlite3_finalize(statement);
            return value;
        }
    }
    sqlite3_finalize(statement);
    fail(rc);
}

qint64 Connection::number(Sql sql)
{
    Query query(*this, sql);
    return query.next() ? query.number(0) : 0;
}

bool Connection::checkFile()
{
    const bool noSchema = number(CountSchemaRows) == 0;
    const QString fault = sizeFault();
    if (!fault.isEmpty())
        failDamaged(m_fileName, fault);
    if (noSchema || !m_checked) {
        switch (contentInTransaction()) {
        case Content::Other:
            failNotAHive(m_fileName);
        case Content::Empty:
            m_checked = false;
            return false;
        case Content::Hive:
            requireSoundPages();
            m_checked = true;
            break;
        }
    }
    return true;
}

// Pages damaged by a truncated copy or a bad sector are refused before
// anything reads from them or writes to them. Checking them reads the whole
// file, history and all, so a file still in a state known to be sound is
// not read again.
void Connection::requireSoundPages()
{
    const std::optional<FileState> state = currentState();
    if (state && SoundStates::contains(*state))
        return;
    if (!integrityProblems("PRAGMA quick_check(1)").isEmpty())
        failDamaged(m_fileName, QStringLiteral("its pages do not fit together"));
    if (state)
        SoundStates::remember(*state);
}

std::optional<FileState> Connection::currentState()
{
    struct stat status;
    if (::stat(QFile::encodeName(m_fileName).constData(), &status) != 0 || !isFile(status))
        return std::nullopt;
    // Bytes 18 and 19 (1 in rollback mode), then the change counter at 24.
    unsigned char header[10];
    if (m_file->pMethods->xRead(m_file, header, sizeof header, 18) != SQLITE_OK || header[0] != 1 || header[1] != 1)
        return std::nullopt;
    FileState state;
    state.device = status.st_dev;
    state.inode = status.st_ino;
    state.size = status.st_size;
    state.counter = quint32(header[6]) << 24 | quint32(header[7]) << 16 | quint32(header[8]) << 8 | header[9];
    state.changedNs = nanoseconds(status.st_ctim);
    state.modifiedNs = nanoseconds(status.st_mtim);
    return state;
}

// The state is read under a read lock, so that no other writer is halfway
// through a commit. A failure here leaves the commit as it is; the next
// start then checks the file in full.
void Connection::rememberCommittedState()
{
    try {
        Query(*this, BeginRead).run();
        number(CountSchemaRows);
        const std::optional<FileState> state = currentState();
        Query(*this, Commit).run();
        if (state)
            SoundStates::remember(*state);
    } catch (const VeskError &) {
        rollback();
    }
}

// A file cut short by a few bytes still has part of its last page, which
// SQLite reads as if the missing bytes were zeros, and a file with bytes
// added still has all its pages; only the size tells. The header gives the
// page size (bytes 16 and 17, 1 for 65536) and, where the change counter at
// 24 matches the one at 92, the number of pages (at 28). An empty file is an
// empty hive. The file of a hive in WAL mode (bytes 18 and 19 are 2) has the
// size of its pages only while its log holds nothing.
QString Connection::sizeFault()
{
    sqlite3_int64 size = 0;
    int rc = m_file->pMethods->xFileSize(m_file, &size);
    if (rc != SQLITE_OK)
        fail(rc);
    // A file whose size has not changed since it last fitted its pages
    // still does: every write that adds or drops pages changes the size.
    if (size == 0 || size == m_fittingSize)
        return {};
    unsigned char header[100];
    rc = m_file->pMethods->xRead(m_file, header, sizeof header, 0);
    if (rc != SQLITE_OK)
        fail(rc);
    if (header[18] == 2 && header[19] == 2 && logHoldsChanges(m_fileName))
        return {};
    const auto number = [&header](int offset, int bytes) {
        qint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | header[offset + i];
        return value;
    };
    const qint64 pageSize = number(16, 2) == 1 ? 65536 : number(16, 2);
    const qint64 pages = number(24, 4) == number(92, 4) ? number(28, 4) : 0;
    if (pages > 0 ? size == pages * pageSize : size % pageSize == 0) {
        m_fittingSize = size;
        return {};
    }
    if (pages == 0)
        return QStringLiteral("its size, %1 bytes, is not a whole number of pages of %2 bytes").arg(size).arg(pageSize);
    return QStringLiteral("its size, %1 bytes, does not fit its %2 pages of %3 bytes")
        .arg(size)
        .arg(pages)
        .arg(pageSize);
}

Connection::Content Connection::contentInTransaction()
{
    const int applicationId = pragma("PRAGMA application_id");
    if (applicationId == HiveApplicationId && pragma("PRAGMA user_version") == HiveSchemaVersion)
        return Content::Hive;
    if (applicationId == 0 && pragma("SELECT count(*) FROM sqlite_schema") == 0)
        return Content::Empty;
    return Content::Other;
}

// The rows of a quick_check or integrity_check other than its "ok".
QStringList Connection::integrityProblems(const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
    QStringList problems;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const QString row = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            if (row != u"ok")
                problems.append(row);
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        fail(rc);
    return problems;
}

QStringList Connection::damage()
{
    QStringList problems;
    Query(*this, BeginRead).run();
    try {
        number(CountSchemaRows);
        const QString size = sizeFault();
        if (!size.isEmpty())
            problems.append(size);
        if (contentInTransaction() == Content::Other)
            problems.append(QStringLiteral("it is not a registry file of this program"));
        else
            problems += integrityProblems(
                QByteArray("PRAGMA integrity_check(" + QByteArray::number(MostReportedProblems) + ')').constData());
        Query(*this, Commit).run();
    } catch (...) {
        rollback();
        throw;
    }
    return problems;
}

void Connection::copyTo(const QString &target)
{
    // The copy is made beside the target and takes its place in one rename
    // once it is whole and on the disk.
    QTemporaryFile copy(target + QStringLiteral(".XXXXXX"));
    if (!copy.open())
        failBackup(target, copy.errorString());
    sqlite3 *opened = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(copy.fileName()).constData(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(opened, sqlite3_close_v2);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failBackup(target, sqliteReason(db.get(), rc));
    inReadTransaction([&] {
        sqlite3_backup *backup = sqlite3_backup_init(db.get(), "main", m_db, "main");
        if (!backup)
            failBackup(target, sqliteReason(db.get(), sqlite3_extended_errcode(db.get())));
        const int stepped = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE || finished != SQLITE_OK)
            failBackup(target, sqliteReason(db.get(), stepped != SQLITE_DONE ? stepped : finished));
    });
    const QByteArray from = QFile::encodeName(copy.fileName());
    const QByteArray to = QFile::encodeName(target);
    if (::fsync(copy.handle()) != 0 || ::rename(from.constData(), to.constData()) != 0)
        failBackup(target, systemReason(errno));
    copy.setAutoRemove(false);
    // The rename itself reaches the disk with its folder.
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void Connection::initialize()
{
    exec(Schema);
    exec(QByteArray("PRAGMA application_id=" + QByteArray::number(HiveApplicationId)).constData());
    exec(QByteArray("PRAGMA user_version=" + QByteArray::number(HiveSchemaVersion)).constData());
    m_checked = true;
}

void Connection::rollback()
{
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::optional<qint64> Connection::findKey(const QByteArray &path)
{
    Query query(*this, FindKey);
    if (query.bind(1, path).next())
        return query.number(0);
    return std::nullopt;
}

qint64 Connection::createKey(const QStringList &key)
{
    if (const auto existing = findKey(foldedPath(key)))
        return *existing;
    qint64 id = 0;
    QString path;
    for (const QString &name : key) {
        path += u'\\' + name.toCaseFolded();
        const QByteArray utf8 = path.toUtf8();
        if (const auto found = findKey(utf8)) {
            id = *found;
            continue;
        }
        Query(*this, InsertKey).bind(1, id).bind(2, name).bind(3, utf8).run();
        id = sqlite3_last_insert_rowid(m_db);
    }
    return id;
}

// The open connections of the process: for each hive file one that writes
// and, where the process may not write, one that only reads. A file the
// process may write is read through its writing connection too.
//
// A cached connection is checked against the file on every use: a file that
// was replaced gets a new connection, and a file whose permissions were taken
// away is refused although the old connection could still use it.
class Connections
{
public:
    // The connection to read with, or nullptr if there is no hive file.
    // readOnly keeps to a reading connection even where the process may
    // write.
    Connection *forReading(const QString &fileName, bool readOnly);
    // The connection to write with; creates the hive file and its folder.
    Connection &forWriting(const QString &fileName);
    // The connection to change an existing hive with, or nullptr if there is
    // none.
    Connection *forChanging(const QString &fileName);

private:
    // The journal beside the file is created in its folder, so that must be
    // writable too.
    static bool mayWrite(const QString &fileName);
    // The cached connection of mode to the file with status, opened anew if
    // there is none, it belongs to a file that has been replaced, or it may
    // not be used again.
    Connection *connect(const QString &fileName, Mode mode, const struct stat &status);
    void drop(const QString &fileName);

    std::map<std::pair<QString, Mode>, std::unique_ptr<Connection>> m_open;
};

bool Connections::mayWrite(const QString &fileName)
{
    return ::access(QFile::encodeName(fileName).constData(), W_OK) == 0
           && ::access(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(), W_OK) == 0;
}

Connection *Connections::connect(const QString &fileName, Mode mode, const struct stat &status)
{
    // A reading connection to a hive in WAL mode holds it open, which would
    // keep the writing one from taking it over.
    if (mode == Mode::Write)
        m_open.erase({fileName, Mode::Read});
    std::unique_ptr<Connection> &slot = m_open[{fileName, mode}];
    if (!slot || !slot->isFile(status) || !slot->isReusable()) {
        slot.reset();
        slot = Connection::open(fileName, mode, false);
    }
    return slot.get();
}

void Connections::drop(const QString &fileName)
{
    m_open.erase({fileName, Mode::Read});
    m_open.erase({fileName, Mode::Write});
}

Connection *Connections::forReading(const QString &fileName, bool readOnly)
{
    struct stat status;
    if (!hiveFileExists(fileName, status)) {
        drop(fileName);
        return nullptr;
    }
    // Reading writes nothing, so a writing connection already open serves
    // even if the file has become read-only since.
    if (!readOnly) {
        const auto open = m_open.find({fileName, Mode::Write});
        if (open != m_open.end() && open->second && open->second->isFile(status) && open->second->isReusable())
            return open->second.get();
    }
    return connect(fileName, !readOnly && mayWrite(fileName) ? Mode::Write : Mode::Read, status);
}

Connection &Connections::forWriting(const QString &fileName)
{
    struct stat status;
    if (hiveFileExists(fileName, status)) {
        if (!mayWrite(fileName))
            failUnwritable(fileName, systemReason(errno));
        return *connect(fileName, Mode::Write, status);
    }
    drop(fileName);
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        failUnwritable(fileName, QStringLiteral("its folder cannot be created"));
    std::unique_ptr<Connection> &slot = m_open[{fileName, Mode::Write}];
    slot = Connection::open(fileName, Mode::Write, true);
    return *slot;
}

Connection *Connections::forChanging(const QString &fileName)
{
    struct stat status;
    return hiveFileExists(fileName, status) ? &forWriting(fileName) : nullptr;
}

Connections &connections()
{
    static Connections open;
    return open;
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

} // namespace

QStringList SplitKeyPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    QStringList names = path.split(u'\\');
    if (names.size() > 1 && names.last().isEmpty())
        names.removeLast();
    return names;
}

QString KeyNameFault(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("A registry key name cannot be empty.");
    if (name.size() > MaxKeyNameLength)
        return QStringLiteral("The registry key name \"%1...\" is longer than %2 characters.")
            .arg(name.left(40))
            .arg(MaxKeyNameLength);
    if (name.contains(u'\\'))
        return QStringLiteral("The registry key name \"%1\" contains \"\\\", which separates key names.").arg(name);
    return {};
}

Hive::Hive(const QString &fileName, Access access)
    : m_fileName(QFileInfo(fileName).absoluteFilePath()), m_access(access)
{
}

void Hive::requireWriteAccess() const
{
    if (m_access == Access::ReadOnly)
        failUnwritable(m_fileName, QStringLiteral("it is open for reading only"));
}

std::optional<QList<HiveValue>> Hive::values(const QStringList &key) const
{
    Connection *connection =
        allKeyNamesValid(key) ? connections().forReading(m_fileName, m_access == Access::ReadOnly) : nullptr;
    std::optional<QList<HiveValue>> values;
    if (!connection)
        return values;
    connection->inReadTransaction([&] {
        Query query(*connection, ReadValues);
        query.bind(1, foldedPath(key));
        if (!query.next())
            return;
        values.emplace();
        if (query.isNull(0))
            return;
        do {
            if (query.number(1) == DWordType)
                values->append({query.text(0), HiveData(qint32(query.number(2)))});
            else
                values->append({query.text(0), HiveData(query.text(2))});
        } while (query.next());
    });
    return values;
}

std::optional<QStringList> Hive::subkeys(const QStringList &key) const
{
    Connection *connection =
        allKeyNamesValid(key) ? connections().forReading(m_fileName, m_access == Access::ReadOnly) : nullptr;
    std::optional<QStringList> names;
    if (!connection)
        return names;
    connection->inReadTransaction([&] {
        Query query(*connection, ReadSubkeys);
        query.bind(1, foldedPath(key));
        if (!query.next())
            return;
        names.emplace();
        if (query.isNull(0))
            return;
        do
            names->append(query.text(0));
        while (query.next());
    });
    return names;
}

void Hive::createKey(const QStringList &key)
{
    requireKeyNamesValid(key);
    requireWriteAccess();
    Connection &connection = connections().forWriting(m_fileName);
    connection.inWriteTransaction([&] { connection.createKey(key); });
}

void Hive::setValues(const QStringList &key, const QList<HiveValue> &values)
{
    requireKeyNamesValid(key);
    change([&](HiveChange &change) { change.setValues(key, values); });
}

bool Hive::deleteValue(const QStringList &key, const QString &name)
{
    requireWriteAccess();
    bool deleted = false;
    if (allKeyNamesValid(key))
        changeExisting([&](HiveChange &change) { deleted = change.deleteValue(key, name); });
    return deleted;
}

bool Hive::deleteKey(const QStringList &key)
{
    requireWriteAccess();
    bool deleted = false;
    if (!key.isEmpty() && allKeyNamesValid(key))
        changeExisting([&](HiveChange &change) { deleted = change.deleteKey(key); });
    return deleted;
}

namespace {

// The changes of one write transaction, made on its connection.
class ConnectionChange final : public HiveChange
{
public:
    explicit ConnectionChange(Connection &connection) : m_connection(connection) {}

    sqlite3 *handle() const override { return m_connection.handle(); }
    const QString &fileName() const override { return m_connection.fileName(); }
    [[noreturn]] void fail(int rc) const override { m_connection.fail(rc); }

    void setValues(const QStringList &key, const QList<HiveValue> &values) override
    {
        requireKeyNamesValid(key);
        const qint64 id = m_connection.createKey(key);
        for (const HiveValue &value : values) {
            Query upsert(m_connection, UpsertValue);
            upsert.bind(1, id).bind(2, value.name).bind(3, value.name.toCaseFolded());
            if (const auto *number = std::get_if<qint32>(&value.data))
                upsert.bind(4, qint64(DWordType)).bind(5, qint64(*number));
            else
                upsert.bind(4, qint64(StringType)).bind(5, std::get<QString>(value.data));
            upsert.run();
        }
    }

    bool deleteValue(const QStringList &key, const QString &name) override
    {
        if (!allKeyNamesValid(key))
            return false;
        Query(m_connection, DeleteValue).bind(1, foldedPath(key)).bind(2, name.toCaseFolded()).run();
        return m_connection.changes() > 0;
    }

    bool deleteKey(const QStringList &key) override
    {
        if (key.isEmpty() || !allKeyNamesValid(key))
            return false;
        const QByteArray path = foldedPath(key);
        Query(m_connection, DeleteTreeValues).bind(1, path).run();
        Query(m_connection, DeleteTreeKeys).bind(1, path).run();
        return m_connection.changes() > 0;
    }

private:
    Connection &m_connection;
};

} // namespace

void Hive::change(const std::function<void(HiveChange &)> &work)
{
    requireWriteAccess();
    Connection &connection = connections().forWriting(m_fileName);
    connection.inWriteTransaction([&] {
        ConnectionChange change(connection);
        work(change);
    });
}

bool Hive::changeExisting(const std::function<void(HiveChange &)> &work)
{
    requireWriteAccess();
    Connection *connection = connections().forChanging(m_fileName);
    if (!connection)
        return false;
    connection->inWriteTransaction([&] {
        ConnectionChange change(*connection);
        work(change);
    });
    return true;
}

bool Hive::read(const std::function<void(HiveDatabase &)> &work) const
{
    Connection *connection = connections().forReading(m_fileName, m_access == Access::ReadOnly);
    return connection && connection->inReadTransaction([&] { work(*connection); });
}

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
    connection->copyTo(target);
}
