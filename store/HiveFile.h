// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

// The hive file itself, under the connections that use it (internal to the
// store): the errors that name it, what the system says about it, what makes
// a database file a sound hive, taking over a hive of the earlier WAL format,
// and the checks of its pages.

#include "Hive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <sys/stat.h>

struct sqlite3_file;

// The pieces of the hive that its files share, kept apart from the names of
// the rest of the program.
namespace HiveDetail {

// How long a connection waits for another program's lock on a hive.
constexpr int BusyTimeoutMs = 10000;

// How a connection uses a hive file.
enum class Mode { Read, Write };

// fileName as messages show it, in quotes.
QString quoted(const QString &fileName);
// The system's words for the error number error.
QString systemReason(int error);
[[noreturn]] void failUnreadable(const QString &fileName, const QString &reason);
[[noreturn]] void failUnwritable(const QString &fileName, const QString &reason);
[[noreturn]] void failDamaged(const QString &fileName, const QString &reason);
[[noreturn]] void failNotAHive(const QString &fileName);
// Raises the error that the SQLite result code rc of db, a connection of
// mode to fileName, stands for.
[[noreturn]] void failSqlite(sqlite3 *db, const QString &fileName, Mode mode, int rc);

// Runs sql, one statement or more, raising db's error when it fails.
void execute(HiveDatabase &db, const char *sql);

// Whether fileName exists (with its status); throws when it exists but
// cannot be read, or cannot be looked at.
bool hiveFileExists(const QString &fileName, struct stat &status);
// Whether the process may write fileName. The journal beside the file is
// created in its folder, so that must be writable too.
bool mayWrite(const QString &fileName);

// Whether the header of fileName says it is kept in WAL mode.
bool keptInWalMode(const QString &fileName);
// Whether the WAL log beside fileName may hold writes that the file lacks.
bool logHoldsChanges(const QString &fileName);
// How a connection that only reads opens a hive in WAL mode: name is the URI
// to open, and snapshot tells that it reads a fixed picture of the file.
struct WalReading
{
    QByteArray name;
    bool snapshot = false;
};
WalReading walReading(const QString &fileName);
// Takes a hive in WAL mode over: makes its log files writable, then calls
// leaveWalMode until the file has a rollback journal. leaveWalMode makes one
// attempt and lets go of the file before it returns; false when another
// connection kept it from succeeding.
void takeOverWalHive(const QString &fileName, const std::function<bool()> &leaveWalMode);

// Why a database file of size bytes does not fit pages of pageSize bytes
// each, or an empty string when it does. pages is the number of pages its
// header gives, or 0 where the header does not keep it up to date; then any
// whole number of pages fits. A file with bytes added still has all its
// pages, and one cut short by a few bytes still has part of its last page,
// which SQLite reads as if the missing bytes were zeros: only the size tells.
QString pagesSizeFault(qint64 size, qint64 pageSize, qint64 pages);

// What the first 100 bytes of a database file say of its pages: their size
// and, where the header keeps it up to date, their number (else 0).
struct PagesInHeader
{
    qint64 pageSize = 0;
    qint64 pages = 0;
};
PagesInHeader pagesInHeader(const unsigned char *header);
// Whether the header says the file is kept in WAL mode.
bool headerOfWalMode(const unsigned char *header);

// The state of a hive file as far as its soundness goes: which file it is,
// its size, the change counter that every commit raises and the times of its
// last change. Whatever writes to the file moves its status change time,
// which no program can set back.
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
// The state of the open file, which has status; nothing when its header
// cannot be read or it is kept in WAL mode, whose latest writes lie in its
// log.
std::optional<FileState> fileState(sqlite3_file *file, const struct stat &status);

// What a database holds, within a transaction.
enum class HiveContent { Empty, Hive, Other };
HiveContent contentOf(HiveDatabase &db);
// Makes an empty database a hive, within a write transaction.
void makeHive(HiveDatabase &db);

// Refuses a hive whose pages do not fit together, unless state is one known
// to be sound; within a transaction. A hive that passes is remembered so.
void requireSoundPages(HiveDatabase &db, const std::optional<FileState> &state);
// Remembers state as sound: what a commit of this program left.
void rememberSound(const FileState &state);
// What is wrong with a hive's content, in words, from reading all its pages;
// within a transaction.
QStringList contentDamage(HiveDatabase &db);

} // namespace HiveDetail
