// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Hive.h"

#include <QString>

struct sqlite3_stmt;

// One statement over a hive's database, prepared when made and finalized
// when dropped. Every failure raises the hive's error for it, naming the file.
class SqlStatement
{
public:
    SqlStatement(HiveDatabase &database, const char *sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    SqlStatement &bind(int index, const QString &text);
    SqlStatement &bind(int index, qint64 number);
    // Whether a row is there to read.
    bool next();
    // Runs the statement to its end, then makes it ready to run again with
    // new bindings.
    void run();

    QString text(int column) const;
    qint64 number(int column) const;

private:
    HiveDatabase &m_database;
    sqlite3_stmt *m_statement = nullptr;
};
