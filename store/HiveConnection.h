// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

// The connections to hive files and the cache that keeps them open for the
// whole process (internal to the store).

#include "HiveFile.h"
#include "SqlStatement.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

struct sqlite3_stmt;

namespace HiveDetail {

class Connection;

// One run of a statement that a connection keeps prepared. sql is one of
// the program's own statement texts, which live as long as it does: the
// connection knows its prepared statements by their address.
class Query : public SqlStatement
{
public:
    Query(Connection &connection, const char *sql);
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
    // The statement sql, prepared the first time it is asked for.
    sqlite3_stmt *statement(const char *sql);
    // Throws the error that the SQLite result code rc stands for.
    [[noreturn]] void fail(int rc) const override;
    sqlite3 *handle() const override { return m_db; }
    const QString &fileName() const override { return m_fileName; }

    // Runs work in a read transaction; returns false without running it
    // when the file holds no hive yet (an empty file).
    template<typename Work>
    bool inReadTransaction(Work work)
    {
        beginRead();
        try {
            const bool holdsHive = checkFile();
            if (holdsHive)
                work();
            commit();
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
        beginWrite();
        try {
            if (!checkFile())
                initialize();
            work();
            commit();
        } catch (...) {
            rollback();
            throw;
        }
        rememberCommittedState();
    }

    // Everything wrong with the file, in words, from reading all its pages.
    QStringList damage();

private:
    Connection(const QString &fileName, Mode mode) : m_fileName(fileName), m_mode(mode) {}
    static std::unique_ptr<Connection> openFile(const QString &fileName, Mode mode, bool create);
    // One attempt at taking a hive in WAL mode over, checked first; false
    // when another connection held the file.
    static bool leaveWalMode(const QString &fileName);
    void beginRead();
    void beginWrite();
    void commit();
    // Undoes an open transaction; quiet, since it runs while an error leaves.
    void rollback();
    // The number of rows of the schema; the first read of a transaction,
    // which locks the file against writers.
    qint64 schemaRows();
    // Checks the file within the caller's transaction; whether it holds a
    // hive (false: an empty file).
    bool checkFile();
    // The file's state now, within a transaction; nothing when the path
    // leads to another file by now, or the file is kept in WAL mode.
    std::optional<FileState> currentState();
    // After a commit: the state it left is sound.
    void rememberCommittedState();
    // Why the file's size is not that of its pages, or "" when it is; within
    // a transaction that has read from the file.
    QString sizeFault();
    void initialize();

    QString m_fileName;
    Mode m_mode;
    sqlite3 *m_db = nullptr;
    sqlite3_file *m_file = nullptr;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_snapshot = false;
    bool m_checked = false;
    qint64 m_fittingSize = 0;
    std::unordered_map<const char *, sqlite3_stmt *> m_statements;
};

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
    // The cached connection of mode to the file with status, opened anew if
    // there is none, it belongs to a file that has been replaced, or it may
    // not be used again.
    Connection *connect(const QString &fileName, Mode mode, const struct stat &status);
    void drop(const QString &fileName);

    std::map<std::pair<QString, Mode>, std::unique_ptr<Connection>> m_open;
};

// The connections of this process, used from the GUI thread only.
Connections &connections();

} // namespace HiveDetail
