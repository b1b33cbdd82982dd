// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassServer.h"
#include "support/PgServer.h"

// A server call's error as its message, for QCOMPARE; "" when it worked.
template<typename Call>
QString errorOf(Call call)
{
    try {
        call();
        return {};
    } catch (const ServerError &error) {
        return error.message();
    }
}

// A school's results server as tests meet it: one PgServer for the whole
// suite, and for each test a fresh database whose schema the school's admin
// made with init. The logins, each with the password "<login>-pw":
//   school_admin  owns the database and the schema (may create roles)
//   anna, ben     pupils with a database login each
//   pupils        the login that a whole school's pupils share
//   teacher       a member of the teachers' role
//
//     SchoolServer school;                      // a member of the test class
//     initTestCase: QVERIFY2(school.start(), qPrintable(school.error()));
//     init:         QVERIFY2(school.newDatabase(), qPrintable(school.error()));
//     ResultsServer sender(school.connectionAs("anna"));
class SchoolServer
{
public:
    static inline const QStringList Pupils = {QStringLiteral("anna"), QStringLiteral("ben"), QStringLiteral("pupils")};

    explicit SchoolServer(QStringList settings = {QStringLiteral("fsync = off")}) : m_server(std::move(settings)) {}

    PgServer &server() { return m_server; }
    const QString &database() const { return m_database; }
    const QString &error() const { return m_error.isEmpty() ? m_server.error() : m_error; }

    static QString passwordOf(const QString &login) { return login + QStringLiteral("-pw"); }
    QString connectionAs(const QString &login) const
    {
        return m_server.connectionString(m_database, login, passwordOf(login));
    }
    QString adminConnection() const { return m_server.adminConnectionString(m_database); }

    // Starts the server and makes the logins; the roles they join are made
    // by the first init.
    bool start()
    {
        const QString admin = QStringLiteral("school_admin");
        if (!m_server.start() || !m_server.createAdmin(admin, passwordOf(admin)))
            return false;
        for (const QString &login : Pupils + QStringList{QStringLiteral("teacher")}) {
            if (!m_server.createLogin(login, passwordOf(login)))
                return false;
        }
        return true;
    }

    // Drops the previous test's database, makes a new one (its case rules
    // those of locale) and its schema, and puts the pupils and the teacher
    // into their roles. A server that the previous test left stopped is
    // started again.
    bool newDatabase(const QString &locale = QStringLiteral("C.UTF-8"))
    {
        if (!m_server.isRunning() && !m_server.start())
            return false;
        if (!m_database.isEmpty() && !m_server.dropDatabase(m_database))
            return false;
        m_database = QStringLiteral("school_%1").arg(++m_count);
        if (!m_server.createDatabase(m_database, QStringLiteral("school_admin"), locale))
            return false;
        try {
            ClassServer(connectionAs(QStringLiteral("school_admin"))).init();
        } catch (const ServerError &error) {
            m_error = error.message();
            return false;
        }
        return m_rolesGiven || giveRoles();
    }

    // A database without the schema, for a test of what a program finds there.
    bool newBareDatabase()
    {
        if (!m_server.isRunning() && !m_server.start())
            return false;
        if (!m_database.isEmpty() && !m_server.dropDatabase(m_database))
            return false;
        m_database = QStringLiteral("bare_%1").arg(++m_count);
        return m_server.createDatabase(m_database, QStringLiteral("school_admin"));
    }

    // PgServer::runAsSuperuser in the current test's database.
    std::optional<PgResult> runAsSuperuser(const char *sql, const QVector<PgValue> &params = {})
    {
        return m_server.runAsSuperuser(m_database, sql, params);
    }

    // The first column of the first row of a query as the superuser, or -1
    // (with error() telling why).
    qint64 count(const char *sql, const QVector<PgValue> &params = {})
    {
        const auto result = runAsSuperuser(sql, params);
        return result && result->rows() > 0 ? result->integer(0, 0) : -1;
    }

private:
    // The roles, made by the first init, belong to the whole server.
    bool giveRoles()
    {
        for (const QString &login : Pupils) {
            if (!m_server.createLogin(login, passwordOf(login), {QStringLiteral("vezezude_pupils")}))
                return false;
        }
        m_rolesGiven = m_server.createLogin(QStringLiteral("teacher"), passwordOf(QStringLiteral("teacher")),
                                            {QStringLiteral("vezezude_teachers")});
        return m_rolesGiven;
    }

    PgServer m_server;
    QString m_database;
    QString m_error;
    int m_count = 0;
    bool m_rolesGiven = false;
};
