// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Hive.h"

#include "HiveConnection.h"

#include <QFileInfo>

#include <sqlite3.h>

// The key tree over the tables keys and vals of a hive (made and described
// in HiveFile.cpp): a key is found by its path, the case-folded names from
// the root down, each behind a "\", and the keys below it are the paths that
// begin with its path and a "\".

using namespace HiveDetail;

namespace {

// The codes kept in vals.type. Values.read returns a row of type DWordType as an integer and a row
// of any other type as a string.
constexpr int StringType = 1; // REG_SZ
constexpr int DWordType = 4; // REG_DWORD

// A key without values gives one row of NULLs; a missing key no row.
const char *const ReadValuesSql = "SELECT v.name, v.type, v.data FROM keys k LEFT JOIN vals v ON v.key = k.id"
                                  " WHERE k.path = ?1 ORDER BY v.id";
// As with ReadValuesSql, a key without subkeys gives one row whose name is NULL, and a missing key
// gives no row. Rows are ordered by the folded path, so the names come out ascending without
// regard to case.
const char *const ReadSubkeysSql = "SELECT c.name FROM keys k LEFT JOIN keys c ON c.parent = k.id"
                                   " WHERE k.path = ?1 ORDER BY c.path";
const char *const FindKeySql = "SELECT id FROM keys WHERE path = ?1";
const char *const InsertKeySql = "INSERT INTO keys(parent, name, path) VALUES(?1, ?2, ?3)";
const char *const UpsertValueSql = "INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
                                   " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data";
const char *const DeleteValueSql = "DELETE FROM vals WHERE key = (SELECT id FROM keys WHERE path = ?1) AND folded = ?2";
// The range takes every path that begins with the key's path and a "\". "]" follows "\" in
// character order, so for "\a" it takes "\a\b" but not "\ab", since "b" sorts after "]".
const char *const DeleteTreeValuesSql =
    "DELETE FROM vals WHERE key IN"
    " (SELECT id FROM keys WHERE path = ?1 OR (path >= ?1 || '\\' AND path < ?1 || ']'))";
const char *const DeleteTreeKeysSql = "DELETE FROM keys WHERE path = ?1 OR (path >= ?1 || '\\' AND path < ?1 || ']')";

// The case-folded path of key, as stored in keys.path.
QByteArray foldedPath(const QStringList &key)
{
    // For example, {"Software", "Vez"} gives "\software\vez", and the empty list gives an empty
    // path.
    QString path;
    for (const QString &name : key)
        path += u'\\' + name.toCaseFolded();
    return path.toUtf8();
}

// Reads and deletes use this. A key with an invalid name cannot exist, so they treat it as absent
// instead of raising.
bool allKeyNamesValid(const QStringList &key)
{
    for (const QString &name : key) {
        if (!KeyNameFault(name).isEmpty())
            return false;
    }
    return true;
}

// Raises the fault of the first invalid name, in root-down order.
void requireKeyNamesValid(const QStringList &key)
{
    for (const QString &name : key) {
        const QString fault = KeyNameFault(name);
        if (!fault.isEmpty())
            throw VeskError(fault);
    }
}

// The id of the key row whose folded path is exactly path, or nothing when there is no such row.
std::optional<qint64> findKey(Connection &connection, const QByteArray &path)
{
    Query query(connection, FindKeySql);
    if (query.bind(1, path).next())
        return query.number(0);
    return std::nullopt;
}

// The id of key, created with its missing parents; within a write
// transaction.
qint64 createKeyIn(Connection &connection, const QStringList &key)
{
    // If the whole key already exists, no prefix needs to be walked.
    if (const auto existing = findKey(connection, foldedPath(key)))
        return *existing;
    // Walks the prefixes from the root. Each one found or inserted becomes the parent of the next,
    // and a first name without a stored ancestor gets parent 0.
    qint64 id = 0;
    QString path;
    for (const QString &name : key) {
        path += u'\\' + name.toCaseFolded();
        const QByteArray utf8 = path.toUtf8();
        if (const auto found = findKey(connection, utf8)) {
            id = *found;
            continue;
        }
        // The row keeps the name's own case; only path is folded. sqlite3_last_insert_rowid gives
        // the id just inserted on this connection.
        Query(connection, InsertKeySql).bind(1, id).bind(2, name).bind(3, utf8).run();
        id = sqlite3_last_insert_rowid(connection.handle());
    }
    return id;
}

// The changes of one write transaction, made on its connection.
class ConnectionChange final : public HiveChange
{
public:
    // Only a reference is held, so the object must not outlive the transaction that change or
    // changeExisting runs it in.
    explicit ConnectionChange(Connection &connection) : m_connection(connection) {}

    sqlite3 *handle() const override { return m_connection.handle(); }
    const QString &fileName() const override { return m_connection.fileName(); }
    [[noreturn]] void fail(int rc) const override { m_connection.fail(rc); }

    // Validates before creating the key, so a bad name raises before any row is written.
    void setValues(const QStringList &key, const QList<HiveValue> &values) override
    {
        requireKeyNamesValid(key);
        const qint64 id = createKeyIn(m_connection, key);
        for (const HiveValue &value : values) {
            Query upsert(m_connection, UpsertValueSql);
            upsert.bind(1, id).bind(2, value.name).bind(3, value.name.toCaseFolded());
            // The conflict target is (key, folded), and the update sets only type and data. An
            // overwritten value therefore keeps its row id, which keeps its enumeration place, and
            // it keeps the case of its first name.
            if (const auto *number = std::get_if<qint32>(&value.data))
                upsert.bind(4, qint64(DWordType)).bind(5, qint64(*number));
            else
                upsert.bind(4, qint64(StringType)).bind(5, std::get<QString>(value.data));
            upsert.run();
        }
    }

    // sqlite3_changes counts the rows of the last statement, so this is true only when a row was
    // removed.
    bool deleteValue(const QStringList &key, const QString &name) override
    {
        if (!allKeyNamesValid(key))
            return false;
        Query(m_connection, DeleteValueSql).bind(1, foldedPath(key)).bind(2, name.toCaseFolded()).run();
        return sqlite3_changes(m_connection.handle()) > 0;
    }

    // The values go first because DeleteTreeValuesSql finds its keys through the keys table. The
    // result counts the rows of the keys delete, so it is true exactly when the key existed.
    bool deleteKey(const QStringList &key) override
    {
        if (key.isEmpty() || !allKeyNamesValid(key))
            return false;
        const QByteArray path = foldedPath(key);
        Query(m_connection, DeleteTreeValuesSql).bind(1, path).run();
        Query(m_connection, DeleteTreeKeysSql).bind(1, path).run();
        return sqlite3_changes(m_connection.handle()) > 0;
    }

private:
    Connection &m_connection;
};

} // namespace

// Only one trailing empty name is dropped. "a\b\" gives {"a", "b"}, while "a\\" gives {"a", ""},
// which KeyNameFault then refuses.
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
    // Length is counted in UTF-16 code units, and the message quotes only the first 40 of them.
    if (name.size() > MaxKeyNameLength)
        return QStringLiteral("The registry key name \"%1...\" is longer than %2 characters.")
            .arg(name.left(40))
            .arg(MaxKeyNameLength);
    if (name.contains(u'\\'))
        return QStringLiteral("The registry key name \"%1\" contains \"\\\", which separates key names.").arg(name);
    return {};
}

// Stored as an absolute path, so later calls do not depend on the current directory.
Hive::Hive(const QString &fileName, Access access)
    : m_fileName(QFileInfo(fileName).absoluteFilePath()), m_access(access)
{}

void Hive::requireWriteAccess() const
{
    if (m_access == Access::ReadOnly)
        failUnwritable(m_fileName, QStringLiteral("it is open for reading only"));
}

std::optional<QList<HiveValue>> Hive::values(const QStringList &key) const
{
    // An invalid key name answers "absent" without opening the file, and a null connection also
    // gives nothing.
    Connection *connection =
        allKeyNamesValid(key) ? connections().forReading(m_fileName, m_access == Access::ReadOnly) : nullptr;
    std::optional<QList<HiveValue>> values;
    if (!connection)
        return values;
    connection->inReadTransaction([&] {
        Query query(*connection, ReadValuesSql);
        query.bind(1, foldedPath(key));
        // No row means the key is missing. A single NULL row means the key exists but holds no
        // values, which gives an empty list rather than nothing.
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
        Query query(*connection, ReadSubkeysSql);
        query.bind(1, foldedPath(key));
        // The same three cases as in values: no row, one NULL row, or the names.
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
    // The names are checked before write access, so a bad name raises a VeskError even on a
    // read-only hive.
    requireKeyNamesValid(key);
    requireWriteAccess();
    Connection &connection = connections().forWriting(m_fileName);
    connection.inWriteTransaction([&] { createKeyIn(connection, key); });
}

void Hive::setValues(const QStringList &key, const QList<HiveValue> &values)
{
    // Checked here as well, before a connection for writing is taken.
    requireKeyNamesValid(key);
    change([&](HiveChange &change) { change.setValues(key, values); });
}

bool Hive::deleteValue(const QStringList &key, const QString &name)
{
    // A read-only hive is refused even when there would be nothing to delete. changeExisting is
    // used so that no hive file is created just to delete nothing.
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

void Hive::change(const std::function<void(HiveChange &)> &work)
{
    requireWriteAccess();
    Connection &connection = connections().forWriting(m_fileName);
    // An exception from work leaves the transaction through inWriteTransaction. The
    // ConnectionChange exists only for the duration of work.
    connection.inWriteTransaction([&] {
        ConnectionChange change(connection);
        work(change);
    });
}

bool Hive::changeExisting(const std::function<void(HiveChange &)> &work)
{
    requireWriteAccess();
    // A null connection stands for "no hive here", so nothing runs and the result is false.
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
    // False when there is no hive; otherwise the result that inReadTransaction reports.
    return connection && connection->inReadTransaction([&] { work(*connection); });
}
