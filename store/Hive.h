// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "VeskError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

// The data of a registry value: a string (REG_SZ) or a 32-bit integer
// (REG_DWORD).
using HiveData = std::variant<QString, qint32>;

struct HiveValue
{
    QString name;
    HiveData data;

    bool operator==(const HiveValue &other) const { return name == other.name && data == other.data; }
};

// Raised when a hive file or its folder cannot be written (read-only file or
// folder, no room on the disk). The message names the file and the cause.
class HiveWriteError : public VeskError
{
public:
    using VeskError::VeskError;
};

// Raised when a file is not a sound hive: damaged, cut short, or something
// else than a hive. The message names the file.
class HiveDamagedError : public VeskError
{
public:
    using VeskError::VeskError;
};

// Longest key name, in UTF-16 code units.
constexpr int MaxKeyNameLength = 255;

// The names of a "\"-separated key path such as "Software\vezezude\players",
// from the root down. A trailing "\" is allowed; the empty path is the root.
QStringList SplitKeyPath(const QString &path);

// Why name cannot be a key name (empty, too long, contains "\"), or an empty
// string when it can.
QString KeyNameFault(const QString &name);

struct sqlite3;

// The database under a hive during one of its transactions, lent to the
// tables kept beside the key tree (the history of attempts).
class HiveDatabase
{
public:
    virtual ~HiveDatabase() = default;
    virtual sqlite3 *handle() const = 0;
    virtual const QString &fileName() const = 0;
    // Raises the hive's error for a SQLite result code, naming the file.
    [[noreturn]] virtual void fail(int rc) const = 0;
};

// Changes made within one write transaction of a hive, kept all or none:
// the key tree's operations of the same names, and the database itself.
class HiveChange : public HiveDatabase
{
public:
    virtual void setValues(const QStringList &key, const QList<HiveValue> &values) = 0;
    virtual bool deleteValue(const QStringList &key, const QString &name) = 0;
    virtual bool deleteKey(const QStringList &key) = 0;
};

// A registry hive kept in one SQLite database file: a tree of keys, each with
// typed values. Names of keys and values match without regard to case
// (Unicode case folding) and keep the case they were created with. Values
// enumerate in creation order, subkeys ascending by name without regard to
// case.
//
// Every call is one transaction and sees the file as it is now: connections
// are shared by all hive objects of the process and stay open, but no data is
// kept between calls. Hive files are used from the GUI thread only.
//
// A hive is one self-contained file between two calls: writes go through a
// rollback journal beside it that lives only while a write runs, so a plain
// copy holds everything and accounts that may not create files beside it can
// read it. A hive that an earlier version kept in WAL mode is taken over,
// its log folded in, the first time an account that may write it opens it.
//
// Reading never creates or changes anything: a missing hive file or key
// reads as absent, and so does an empty (0-byte) file, which is a hive with
// nothing stored yet. Writing creates the hive file, its folder and missing
// keys. A file that is not a sound hive (damaged, its size not that of its
// pages, a database of another program) gives a HiveDamagedError naming it
// and is never written to; one that cannot be read gives a VeskError naming
// it and the cause. The first use of a hive in a process reads all its pages
// to find damage, unless the file is still in a state that such a check or a
// write of this program left; those states are remembered in the user's
// cache folder (vezezude/sound-hives), so a long history does not slow
// start-up.
class Hive
{
public:
    // ReadOnly opens the file for reading only, even where the process may
    // write it, and refuses every write.
    enum class Access { ReadOnly, ReadWrite };

    explicit Hive(const QString &fileName, Access access = Access::ReadWrite);

    const QString &fileName() const { return m_fileName; }

    // The values of key in creation order, or nothing if the key does not
    // exist.
    std::optional<QList<HiveValue>> values(const QStringList &key) const;
    // The names of key's subkeys, ascending without regard to case, or
    // nothing if the key does not exist.
    std::optional<QStringList> subkeys(const QStringList &key) const;

    // Create key and its missing parents. A key name that is empty, longer
    // than MaxKeyNameLength or holds a "\" is refused with a VeskError.
    void createKey(const QStringList &key);
    // Create key as createKey does and write the values into it, all of them
    // or none. A value keeps its place in the enumeration and the case of its
    // name when it is overwritten.
    void setValues(const QStringList &key, const QList<HiveValue> &values);
    // Whether the value existed and was deleted.
    bool deleteValue(const QStringList &key, const QString &name);
    // Delete key and everything below it; whether the key existed. The root
    // cannot be deleted.
    bool deleteKey(const QStringList &key);

    // Runs work in one write transaction: everything it changes is kept, or
    // nothing when it raises. Creates the hive as setValues does.
    void change(const std::function<void(HiveChange &)> &work);
    // The same for a hive that exists; false, running nothing, when there is
    // none.
    bool changeExisting(const std::function<void(HiveChange &)> &work);
    // Runs work in one read transaction; false, running nothing, when no
    // hive has been written there.
    bool read(const std::function<void(HiveDatabase &)> &work) const;

    // Reads every page of the hive file and checks that its size is that of
    // its pages, changing nothing. The damage found, in words, one problem
    // an entry; none when the hive is sound or empty. Raises VeskError when
    // the file is missing or cannot be read.
    QStringList check() const;
    // Copies the hive, as it stands between two writes, into the file
    // target through SQLite's online backup. The copy is written beside
    // target and takes its place only when it is whole, so target is
    // replaced whole or left as it was. Refuses a target that is not a
    // regular file or is the hive itself, and a hive that is missing or not
    // sound.
    void backUp(const QString &target) const;

private:
    void requireWriteAccess() const;

    QString m_fileName;
    Access m_access;
};
