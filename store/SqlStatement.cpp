// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "SqlStatement.h"

#include <sqlite3.h>

// Wraps one SQLite prepared statement of a HiveDatabase: it either prepares and owns the
// statement, finalizing it on destruction, or borrows a kept one, which it resets and unbinds on
// destruction so it can be reused. The bind overloads return the object so calls chain, next steps
// through rows, and the column readers read the current row. Every failing SQLite code goes to the
// database's fail.
SqlStatement::SqlStatement(HiveDatabase &database, const char *sql) : m_database(database)
{
    const int rc = sqlite3_prepare_v2(database.handle(), sql, -1, &m_statement, nullptr);
    if (rc != SQLITE_OK)
        database.fail(rc);
}

SqlStatement::SqlStatement(HiveDatabase &database, sqlite3_stmt *kept)
    : m_database(database), m_statement(kept), m_kept(true)
{}

SqlStatement::~SqlStatement()
{
    if (!m_kept) {
        sqlite3_finalize(m_statement);
        return;
    }
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

SqlStatement &SqlStatement::bind(int index, const QByteArray &utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 may be a temporary gone before
    // the statement steps.
    const int rc = sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        m_database.fail(rc);
    return *this;
}

SqlStatement &SqlStatement::bind(int index, qint64 number)
{
    const int rc = sqlite3_bind_int64(m_statement, index, number);
    if (rc != SQLITE_OK)
        m_database.fail(rc);
    return *this;
}

SqlStatement &SqlStatement::bind(int index, const std::optional<QString> &text)
{
    if (text)
        return bind(index, *text);
    const int rc = sqlite3_bind_null(m_statement, index);
    if (rc != SQLITE_OK)
        m_database.fail(rc);
    return *this;
}

bool SqlStatement::next()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    // SQLITE_DONE ends the rows normally; any other code is a failure.
    if (rc != SQLITE_DONE)
        m_database.fail(rc);
    return false;
}

void SqlStatement::run()
{
    while (next()) {}
    sqlite3_reset(m_statement);
}

bool SqlStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QString SqlStatement::text(int column) const
{
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // The byte count is read after sqlite3_column_text, so it counts the UTF-8 form just fetched.
    return QString::fromUtf8(utf8, sqlite3_column_bytes(m_statement, column));
}

qint64 SqlStatement::number(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}
