// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Hive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

// A hive database has two tables. keys holds the tree: every key knows its
// parent and its path, the case-folded names from the root down, each behind
// a "\" (the root's path is empty). The unique path finds a key in one look-up
// and makes names match without regard to case; the keys below a key are the
// paths that begin with its path and a "\". vals holds the values; their
// rowid is the creation order, which an overwrite keeps.

namespace {

constexpr int HiveApplicationId = 0x5645525a; // "VERZ" in the database header
constexpr int HiveSchemaVersion = 1;
constexpr int StringType = 1; // REG_SZ
constexpr int DWordType = 4;  // REG_DWORD
constexpr int BusyTimeoutMs = 10000;
constexpr int JournalRetryPauseMs = 5;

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
    BeginWrite,
    Commit,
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
    "BEGIN IMMEDIATE",
    "COMMIT",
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
    throw VeskError(QStringLiteral("The registry file %1 is damaged: %2.").arg(quoted(fileName), reason));
}

[[noreturn]] void failNotAHive(const QString &fileName)
{
    throw VeskError(QStringLiteral("The file %1 is not a registry file of this program.").arg(quoted(fileName)));
}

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

// One run of a prepared statement; resets it when it goes out of scope.
class Query
{
public:
    Query(Connection &connection, Sql sql);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Query &bind(int index, const QByteArray &utf8);
    Query &bind(int index, const QString &text) { return bind(index, text.toUtf8()); }
    Query &bind(int index, qint64 number);
    // Whether a row is there to read.
    bool next();
    void run();

    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    QString text(int column) const;
    qint64 number(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    Connection &m_connection;
    sqlite3_stmt *m_statement;
};

// An open hive database, validated and ready.
class Connection
{
public:
    // Opens fileName, which exists unless create is set. Returns nothing when
    // a reading connection finds an empty database (a hive not yet written).
    static std::unique_ptr<Connection> open(const QString &fileName, Mode mode, bool create, Hive::Readers readers);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool isFile(const struct stat &status) const { return status.st_dev == m_device && status.st_ino == m_inode; }
    sqlite3_stmt *statement(Sql sql);
    // Throws the error that the SQLite result code rc stands for.
    [[noreturn]] void fail(int rc) const;

    template<typename Work>
    void inWriteTransaction(Work work)
    {
        Query(*this, BeginWrite).run();
        try {
            work();
            Query(*this, Commit).run();
        } catch (...) {
            rollback();
            throw;
        }
    }
    // Rows changed by the last statement.
    int changes() const { return sqlite3_changes(m_db); }

    std::optional<qint64> findKey(const QByteArray &path);
    qint64 createKey(const QStringList &key);

private:
    enum class Content { Empty, Hive, Other };

    Connection(const QString &fileName, Mode mode) : m_fileName(fileName), m_mode(mode) {}
    void exec(const char *sql);
    int pragma(const char *sql);
    void setJournalMode(const QByteArray &mode);
    // Undoes an open transaction; quiet, since it runs while an error leaves.
    void rollback();
    // What the file holds, read in one transaction of its own, so that a
    // hive another process is setting up is seen whole or not at all.
    Content content();
    // The same, read within the caller's transaction.
    Content contentInTransaction();
    void checkIntact();
    void initialize();

    QString m_fileName;
    Mode m_mode;
    sqlite3 *m_db = nullptr;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::array<sqlite3_stmt *, SqlCount> m_statements{};
};

Query::Query(Connection &connection, Sql sql) : m_connection(connection), m_statement(connection.statement(sql)) {}

Query::~Query()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

Query &Query::bind(int index, const QByteArray &utf8)
{
    const int rc = sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        m_connection.fail(rc);
    return *this;
}

Query &Query::bind(int index, qint64 number)
{
    const int rc = sqlite3_bind_int64(m_statement, index, number);
    if (rc != SQLITE_OK)
        m_connection.fail(rc);
    return *this;
}

bool Query::next()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_connection.fail(rc);
    return false;
}

void Query::run()
{
    while (next()) {
    }
}

QString Query::text(int column) const
{
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(utf8, sqlite3_column_bytes(m_statement, column));
}

std::unique_ptr<Connection> Connection::open(const QString &fileName, Mode mode, bool create, Hive::Readers readers)
{
    std::unique_ptr<Connection> connection(new Connection(fileName, mode));
    const int flags = mode == Mode::Read ? SQLITE_OPEN_READONLY
                                         : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &connection->m_db, flags, nullptr);
    if (rc != SQLITE_OK)
        connection->fail(rc);
    if (mode == Mode::Write && sqlite3_db_readonly(connection->m_db, "main") == 1)
        failUnwritable(fileName, systemReason(EACCES));
    sqlite3_busy_timeout(connection->m_db, BusyTimeoutMs);

    struct stat status;
    if (::stat(QFile::encodeName(fileName).constData(), &status) != 0)
        failUnreadable(fileName, systemReason(errno));
    connection->m_device = status.st_dev;
    connection->m_inode = status.st_ino;

    switch (connection->content()) {
    case Content::Other:
        failNotAHive(fileName);
    case Content::Empty:
        if (mode == Mode::Read)
            return nullptr;
        connection->initialize();
        break;
    case Content::Hive:
        connection->checkIntact();
        break;
    }
    if (mode == Mode::Write) {
        // A written result must survive a power cut; WAL lets readers of
        // other processes go on while one of them writes, where they may.
        connection->setJournalMode(readers == Hive::Readers::SameAccount ? "WAL" : "DELETE");
        connection->exec("PRAGMA synchronous=FULL");
    }
    return connection;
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
    const QString reason = QString::fromUtf8(sqlite3_errmsg(m_db));
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        failDamaged(m_fileName, reason);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw VeskError(QStringLiteral("The registry file %1 stayed locked by another program.").arg(quoted(m_fileName)));
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_FULL:
        failUnwritable(m_fileName, reason);
    case SQLITE_CANTOPEN:
        if (m_mode == Mode::Write)
            failUnwritable(m_fileName, reason);
        failUnreadable(m_fileName, reason);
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

// The journal mode is kept in the file. Changing it needs the file to
// itself, and SQLite reports a busy file at once instead of waiting, so the
// change is tried again for as long as other locks are waited for.
void Connection::setJournalMode(const QByteArray &mode)
{
    const QByteArray sql = "PRAGMA journal_mode=" + mode;
    QElapsedTimer waited;
    waited.start();
    int rc = SQLITE_OK;
    while ((rc = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr)) == SQLITE_BUSY
           && waited.elapsed() < BusyTimeoutMs)
        sqlite3_sleep(JournalRetryPauseMs);
    if (rc != SQLITE_OK)
        fail(rc);
}

// The first column of the first row of a one-off statement, as a number.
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

Connection::Content Connection::content()
{
    exec("BEGIN");
    try {
        const Content found = contentInTransaction();
        exec("COMMIT");
        return found;
    } catch (...) {
        rollback();
        throw;
    }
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

// Refuses a hive whose pages are damaged (a truncated copy, a bad sector)
// before anything reads from it or writes to it.
void Connection::checkIntact()
{
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    const bool intact = rc == SQLITE_ROW
                        && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "ok") == 0;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(rc);
    if (!intact)
        failDamaged(m_fileName, QStringLiteral("its pages do not fit together"));
}

// Turns an empty database into a hive. Another process may be doing the
// same, so the check is repeated inside the write transaction.
void Connection::initialize()
{
    exec("BEGIN IMMEDIATE");
    try {
        switch (contentInTransaction()) {
        case Content::Other:
            failNotAHive(m_fileName);
        case Content::Empty:
            exec(Schema);
            exec(QByteArray("PRAGMA application_id=" + QByteArray::number(HiveApplicationId)).constData());
            exec(QByteArray("PRAGMA user_version=" + QByteArray::number(HiveSchemaVersion)).constData());
            break;
        case Content::Hive:
            break;
        }
        exec("COMMIT");
    } catch (...) {
        rollback();
        throw;
    }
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
// process may write is read through its writing connection too, so that the
// last connection to close folds the log into the file and removes it.
//
// A cached connection is checked against the file on every use: a file that
// was replaced gets a new connection, and a file whose permissions were taken
// away is refused although the old connection could still use it.
class Connections
{
public:
    // The connection to read with, or nullptr if no hive has been written
    // there. readOnly keeps to a reading connection even where the process
    // may write.
    Connection *forReading(const QString &fileName, bool readOnly, Hive::Readers readers);
    // The connection to write with; creates the hive file and its folder.
    Connection &forWriting(const QString &fileName, Hive::Readers readers);
    // The connection to change an existing hive with, or nullptr if there is
    // none.
    Connection *forChanging(const QString &fileName, Hive::Readers readers);

private:
    // Whether fileName exists (with its status); throws when it exists but
    // cannot be read, or cannot be looked at.
    static bool exists(const QString &fileName, struct stat &status);
    static bool mayWrite(const QString &fileName);
    // The cached connection of mode to the file with status, opened anew if
    // there is none or it belongs to a file that has been replaced.
    Connection *connect(const QString &fileName, Mode mode, const struct stat &status, bool toWrite,
                        Hive::Readers readers);
    void drop(const QString &fileName);

    std::map<std::pair<QString, Mode>, std::unique_ptr<Connection>> m_open;
};

bool Connections::exists(const QString &fileName, struct stat &status)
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

// The log beside the file is created in its folder, so that must be
// writable too.
bool Connections::mayWrite(const QString &fileName)
{
    return ::access(QFile::encodeName(fileName).constData(), W_OK) == 0
           && ::access(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(), W_OK) == 0;
}

Connection *Connections::connect(const QString &fileName, Mode mode, const struct stat &status, bool toWrite,
                                 Hive::Readers readers)
{
    std::unique_ptr<Connection> &slot = m_open[{fileName, mode}];
    if (!slot || !slot->isFile(status))
        slot = Connection::open(fileName, mode, toWrite, readers);
    return slot.get();
}

void Connections::drop(const QString &fileName)
{
    m_open.erase({fileName, Mode::Read});
    m_open.erase({fileName, Mode::Write});
}

Connection *Connections::forReading(const QString &fileName, bool readOnly, Hive::Readers readers)
{
    struct stat status;
    if (!exists(fileName, status)) {
        drop(fileName);
        return nullptr;
    }
    const Mode mode = !readOnly && mayWrite(fileName) ? Mode::Write : Mode::Read;
    return connect(fileName, mode, status, false, readers);
}

Connection &Connections::forWriting(const QString &fileName, Hive::Readers readers)
{
    struct stat status;
    if (exists(fileName, status)) {
        if (!mayWrite(fileName))
            failUnwritable(fileName, systemReason(errno));
        return *connect(fileName, Mode::Write, status, true, readers);
    }
    drop(fileName);
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        failUnwritable(fileName, QStringLiteral("its folder cannot be created"));
    std::unique_ptr<Connection> &slot = m_open[{fileName, Mode::Write}];
    slot = Connection::open(fileName, Mode::Write, true, readers);
    return *slot;
}

Connection *Connections::forChanging(const QString &fileName, Hive::Readers readers)
{
    struct stat status;
    return exists(fileName, status) ? &forWriting(fileName, readers) : nullptr;
}

Connections &connections()
{
    static Connections open;
    return open;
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

Hive::Hive(const QString &fileName, Access access, Readers readers)
    : m_fileName(QFileInfo(fileName).absoluteFilePath()), m_access(access), m_readers(readers)
{
}

void Hive::requireWriteAccess() const
{
    if (m_access == Access::ReadOnly)
        failUnwritable(m_fileName, QStringLiteral("it is open for reading only"));
}

std::optional<QList<HiveValue>> Hive::values(const QStringList &key) const
{
    Connection *connection = allKeyNamesValid(key) ? connections().forReading(m_fileName, m_access == Access::ReadOnly, m_readers) : nullptr;
    if (!connection)
        return std::nullopt;
    Query query(*connection, ReadValues);
    query.bind(1, foldedPath(key));
    if (!query.next())
        return std::nullopt;
    QList<HiveValue> values;
    if (query.isNull(0))
        return values;
    do {
        if (query.number(1) == DWordType)
            values.append({query.text(0), HiveData(qint32(query.number(2)))});
        else
            values.append({query.text(0), HiveData(query.text(2))});
    } while (query.next());
    return values;
}

std::optional<QStringList> Hive::subkeys(const QStringList &key) const
{
    Connection *connection = allKeyNamesValid(key) ? connections().forReading(m_fileName, m_access == Access::ReadOnly, m_readers) : nullptr;
    if (!connection)
        return std::nullopt;
    Query query(*connection, ReadSubkeys);
    query.bind(1, foldedPath(key));
    if (!query.next())
        return std::nullopt;
    QStringList names;
    if (query.isNull(0))
        return names;
    do
        names.append(query.text(0));
    while (query.next());
    return names;
}

void Hive::createKey(const QStringList &key)
{
    requireKeyNamesValid(key);
    requireWriteAccess();
    Connection &connection = connections().forWriting(m_fileName, m_readers);
    connection.inWriteTransaction([&] { connection.createKey(key); });
}

void Hive::setValues(const QStringList &key, const QList<HiveValue> &values)
{
    requireKeyNamesValid(key);
    requireWriteAccess();
    Connection &connection = connections().forWriting(m_fileName, m_readers);
    connection.inWriteTransaction([&] {
        const qint64 id = connection.createKey(key);
        for (const HiveValue &value : values) {
            Query upsert(connection, UpsertValue);
            upsert.bind(1, id).bind(2, value.name).bind(3, value.name.toCaseFolded());
            if (const auto *number = std::get_if<qint32>(&value.data))
                upsert.bind(4, qint64(DWordType)).bind(5, qint64(*number));
            else
                upsert.bind(4, qint64(StringType)).bind(5, std::get<QString>(value.data));
            upsert.run();
        }
    });
}

bool Hive::deleteValue(const QStringList &key, const QString &name)
{
    requireWriteAccess();
    Connection *connection = allKeyNamesValid(key) ? connections().forChanging(m_fileName, m_readers) : nullptr;
    if (!connection)
        return false;
    bool deleted = false;
    connection->inWriteTransaction([&] {
        Query(*connection, DeleteValue).bind(1, foldedPath(key)).bind(2, name.toCaseFolded()).run();
        deleted = connection->changes() > 0;
    });
    return deleted;
}

bool Hive::deleteKey(const QStringList &key)
{
    requireWriteAccess();
    Connection *connection =
        !key.isEmpty() && allKeyNamesValid(key) ? connections().forChanging(m_fileName, m_readers) : nullptr;
    if (!connection)
        return false;
    bool deleted = false;
    connection->inWriteTransaction([&] {
        const QByteArray path = foldedPath(key);
        Query(*connection, DeleteTreeValues).bind(1, path).run();
        Query(*connection, DeleteTreeKeys).bind(1, path).run();
        deleted = connection->changes() > 0;
    });
    return deleted;
}
