// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "VeskError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

// libpq's handles, named here so that only PgConnection.cpp needs libpq's
// header.
struct pg_conn;
struct pg_result;

// A request to the school's results server that failed. The message is one
// line naming the cause; the cause tells the caller whether trying again
// later can help.
class ServerError : public VeskError
{
public:
    enum class Cause {
        Unreachable, // no answer in time, refused, or the connection was lost: try again later
        Settings, // the connection string itself is not valid
        Login, // the server refused the login: wrong password, unknown login or database
        Schema, // no schema on the server, or one of a version this program cannot use
        Forbidden, // the login lacks the right to do this
        Rejected, // the server refused the data itself; the same request fails again
    };

    ServerError(Cause cause, QString message, QByteArray sqlState = {}, QString adminDetail = {})
        : VeskError(std::move(message)), m_cause(cause), m_sqlState(std::move(sqlState)),
          m_adminDetail(std::move(adminDetail))
    {}
    Cause cause() const { return m_cause; }
    // The server's five-character SQLSTATE, or empty where the server said
    // nothing (no connection, a timeout).
    const QByteArray &sqlState() const { return m_sqlState; }
    // What only the admin at the command line is shown: libpq's words on a
    // connection string that it cannot read, which may quote a part of it,
    // password included. The message itself never quotes the string.
    const QString &adminDetail() const { return m_adminDetail; }

private:
    Cause m_cause;
    QByteArray m_sqlState;
    QString m_adminDetail;
};

// How long a connection waits before it gives up. A server that is down,
// slow or frozen (stopped, not crashed) thus costs at most these.
struct ServerTimeouts
{
    int connectSeconds = 5; // to connect and log in; libpq counts at least 2
    int statementSeconds = 10; // for each request's answer; 0 waits without end
};

// One parameter of a query, sent to the server as text; the server converts
// it to the parameter's SQL type. std::nullopt is SQL NULL.
class PgValue
{
public:
    PgValue(std::nullopt_t) {}
    PgValue(const QString &text);
    PgValue(const char *text) : PgValue(QString::fromUtf8(text)) {}
    PgValue(int number) : m_text(QByteArray::number(number)) {}
    PgValue(qint64 number) : m_text(QByteArray::number(number)) {}
    PgValue(bool truth) : m_text(truth ? "true" : "false") {}
    // An ISO 8601 time with milliseconds and its offset; an invalid time is
    // NULL.
    PgValue(const QDateTime &time);

    bool isNull() const { return m_text.isNull(); }
    const QByteArray &text() const { return m_text; }

private:
    QByteArray m_text; // UTF-8; null for SQL NULL
};

// The rows of a query's answer, read as text in the server's text format.
class PgResult
{
public:
    explicit PgResult(pg_result *result);

    int rows() const;
    bool isNull(int row, int column) const;
    QString text(int row, int column) const;
    qint64 integer(int row, int column) const;
    bool boolean(int row, int column) const;
    // A column of milliseconds since the epoch as a UTC time; NULL gives an
    // invalid time.
    QDateTime utcFromMillis(int row, int column) const;

private:
    std::shared_ptr<pg_result> m_result;
};

// One connection to the results server, for one thread at a time. Every
// query is sent with its parameters apart from its text (libpq's
// PQsendQueryParams, the waiting form of PQexecParams), so no value is ever
// read as SQL. Every wait is bounded by the timeouts: a request whose answer
// does not come in time is abandoned with its connection.
//
// Every statement runs in a transaction that first pins the search path to
// the system catalog (so that no function or operator a login planted in a
// schema it may create in is ever called in place of a built-in) and sets
// the statement timeout, both for that transaction alone. Nothing is set
// for the session and no statement is prepared under a name: a pooler in
// transaction mode (PgBouncer) may hand each transaction to another server
// connection, shared with other clients.
class PgConnection
{
public:
    // Connects and logs in; raises ServerError naming the cause when it
    // cannot. The connection string is libpq's ("host=… dbname=… user=…",
    // "service=…" or a postgresql:// URI); the timeouts given here replace
    // any in it, and so does a password given here (else libpq takes the
    // string's, PGPASSWORD's or ~/.pgpass's).
    PgConnection(const QString &connectionString, ServerTimeouts timeouts, const QString &password = {});
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // Runs one SQL statement, $1, $2, … standing for params, within the
    // open PgTransaction or else in one of its own. Raises ServerError when
    // the server refuses it, the connection is lost or the answer does not
    // come within the statement timeout; the last two close the connection.
    PgResult exec(const char *sql, const QVector<PgValue> &params = {});
    // Runs one SQL statement once for each set of parameters, in their
    // order, within the open PgTransaction or else all in one transaction
    // of their own, sent in one round trip: at the first error (raised as
    // exec raises it) none of them takes effect.
    void execEach(const char *sql, const QVector<QVector<PgValue>> &paramSets);

    // Whether the connection can still be used: false once it was lost or
    // abandoned, or the server has ended it since the last request (a
    // restart), which this notices without waiting.
    bool isOpen();
    QString user() const;
    QString database() const;
    // The server's version as it names it, such as "15.18".
    QString serverVersion() const;

private:
    friend class PgTransaction;
    void begin();
    void finish(const char *command);
    // Sends text as a simple query (several statements, no parameters).
    PgResult execScript(const char *text);
    PgResult execParams(const char *sql, const QVector<PgValue> &params);
    // The answer of the last statement.
    PgResult inOneTransaction(const char *sql, const QVector<QVector<PgValue>> &paramSets);
    void waitForSocket(bool forWriting, qint64 deadline);
    [[noreturn]] void abandon(const QString &message);
    // When the answer to a request made now is due; raises ServerError
    // when the connection was closed.
    qint64 deadline() const;
    // Hands the parameters' values to sendWith (a libpq send function) and
    // sends.
    void send(const std::function<int(const char *const *values, int count)> &sendWith,
              const QVector<const char *> &values, qint64 deadline);
    pg_result *nextResult(qint64 deadline);
    // The result of the request sent, or its error raised.
    PgResult answer(qint64 deadline);
    // A request read to its end: the connection's loss, then the server's
    // error raised, else the result.
    PgResult settled(const std::optional<PgResult> &answer, const std::optional<ServerError> &error);

    pg_conn *m_conn = nullptr;
    ServerTimeouts m_timeouts;
    bool m_inTransaction = false;
};

// A transaction over a connection: begun on construction (with the
// connection's search path and timeout set for it), rolled back on
// destruction unless committed.
class PgTransaction
{
public:
    explicit PgTransaction(PgConnection &connection);
    ~PgTransaction();
    PgTransaction(const PgTransaction &) = delete;
    PgTransaction &operator=(const PgTransaction &) = delete;

    void commit();

private:
    PgConnection &m_connection;
    bool m_open = true;
};
