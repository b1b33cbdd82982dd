// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Hive.h"

#include <QString>
#include <optional>

struct sqlite3_stmt;

// One statement over a hive's database. Either prepared when made and
// finalized when dropped, or one the database keeps prepared, which is reset
// and loses its bindings when dropped. Every failure raises the hive's error
// for it, naming the file.
class SqlStatement
{
public:
    SqlStatement(HiveDatabase &database, const char *sql);
    SqlStatement(HiveDatabase &database, sqlite3_stmt *kept);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    SqlStatement &bind(int index, const QByteArray &utf8);
    SqlStatement &bind(int index, const QString &text) { return bind(index, text.toUtf8()); }
    SqlStatement &bind(int index, qint64 number);
    // NULL for nothing.
    SqlStatement &bind(int index, const std::optional<QString> &text);
    // Whether a row is there to read.
    bool next();
    // Runs the statement to its end, then makes it ready to run again with
    // new bindings.
    void run();

    bool isNull(int column) const;
    QString text(int column) const;
    qint64 number(int column) const;

private:
    HiveDatabase &m_database;
    sqlite3_stmt *m_statement = nullptr;
    bool m_kept = false;
};
