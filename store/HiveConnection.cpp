// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "HiveConnection.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>

namespace HiveDetail {

namespace {

const char *const BeginReadSql = "BEGIN";
const char *const BeginWriteSql = "BEGIN IMMEDIATE";
const char *const CommitSql = "COMMIT";
// The first read of a transaction, which locks the file against writers; 0
// on an empty database. (SQLite prepares a PRAGMA anew at every run, so the
// checks read the file's header themselves.)
const char *const CountSchemaRowsSql = "SELECT count(*) FROM sqlite_schema";

} // namespace

Query::Query(Connection &connection, const char *sql) : SqlStatement(connection, connection.statement(sql))
{}

std::unique_ptr<Connection> Connection::open(const QString &fileName, Mode mode, bool create)
{
    if (mode == Mode::Write && keptInWalMode(fileName))
        takeOverWalHive(fileName, [&] { return leaveWalMode(fileName); });
    std::unique_ptr<Connection> connection = openFile(fileName, mode, create);
    if (mode == Mode::Write)
        execute(*connection, "PRAGMA synchronous=FULL"); // a written result survives a power cut
    return connection;
}

std::unique_ptr<Connection> Connection::openFile(const QString &fileName, Mode mode, bool create)
{
    std::unique_ptr<Connection> connection(new Connection(fileName, mode));
    QByteArray name = QFile::encodeName(fileName);
    int flags = mode == Mode::Read ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (mode == Mode::Read && keptInWalMode(fileName)) {
        const WalReading reading = walReading(fileName);
        name = reading.name;
        flags |= SQLITE_OPEN_URI;
        connection->m_snapshot = reading.snapshot;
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

bool Connection::leaveWalMode(const QString &fileName)
{
    const std::unique_ptr<Connection> connection = openFile(fileName, Mode::Write, false);
    execute(*connection, "PRAGMA synchronous=FULL");
    connection->inReadTransaction([] {});
    const int rc = sqlite3_exec(connection->m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
        connection->fail(rc);
    return rc == SQLITE_OK;
}

Connection::~Connection()
{
    for (const auto &[sql, statement] : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

sqlite3_stmt *Connection::statement(const char *sql)
{
    sqlite3_stmt *&statement = m_statements[sql];
    if (!statement) {
        const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }
    return statement;
}

void Connection::fail(int rc) const
{
    failSqlite(m_db, m_fileName, m_mode, rc);
}

void Connection::beginRead()
{
    Query(*this, BeginReadSql).run();
}

void Connection::beginWrite()
{
    Query(*this, BeginWriteSql).run();
}

void Connection::commit()
{
    Query(*this, CommitSql).run();
}

void Connection::rollback()
{
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

qint64 Connection::schemaRows()
{
    Query query(*this, CountSchemaRowsSql);
    return query.next() ? query.number(0) : 0;
}

bool Connection::checkFile()
{
    const bool noSchema = schemaRows() == 0;
    const QString fault = sizeFault();
    if (!fault.isEmpty())
        failDamaged(m_fileName, fault);
    if (noSchema || !m_checked) {
        switch (contentOf(*this)) {
        case HiveContent::Other:
            failNotAHive(m_fileName);
        case HiveContent::Empty:
            m_checked = false;
            return false;
        case HiveContent::Hive:
            requireSoundPages(*this, currentState());
            m_checked = true;
            break;
        }
    }
    return true;
}

std::optional<FileState> Connection::currentState()
{
    struct stat status;
    if (::stat(QFile::encodeName(m_fileName).constData(), &status) != 0 || !isFile(status))
        return std::nullopt;
    return fileState(m_file, status);
}

// The state is read under a read lock, so that no other writer is halfway
// through a commit. A failure here leaves the commit as it is; the next
// start then checks the file in full.
void Connection::rememberCommittedState()
{
    try {
        beginRead();
        schemaRows();
        const std::optional<FileState> state = currentState();
        commit();
        if (state)
            rememberSound(*state);
    } catch (const VeskError &) {
        rollback();
    }
}

QString Connection::sizeFault()
{
    sqlite3_int64 size = 0;
    int rc = m_file->pMethods->xFileSize(m_file, &size);
    if (rc != SQLITE_OK)
        fail(rc);
    // An empty file is an empty hive, with no header to read. A file whose
    // size has not changed since it last fitted its pages still does: every
    // write that adds or drops pages changes the size.
    if (size == 0 || size == m_fittingSize)
        return {};
    unsigned char header[100];
    rc = m_file->pMethods->xRead(m_file, header, sizeof header, 0);
    if (rc != SQLITE_OK)
        fail(rc);
    // The file of a hive in WAL mode has the size of its pages only while
    // its log holds nothing.
    if (headerOfWalMode(header) && logHoldsChanges(m_fileName))
        return {};
    const PagesInHeader pages = pagesInHeader(header);
    const QString fault = pagesSizeFault(size, pages.pageSize, pages.pages);
    if (fault.isEmpty())
        m_fittingSize = size;
    return fault;
}

QStringList Connection::damage()
{
    QStringList problems;
    beginRead();
    try {
        schemaRows();
        const QString size = sizeFault();
        if (!size.isEmpty())
            problems.append(size);
        problems += contentDamage(*this);
        commit();
    } catch (...) {
        rollback();
        throw;
    }
    return problems;
}

void Connection::initialize()
{
    makeHive(*this);
    m_checked = true;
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

} // namespace HiveDetail
