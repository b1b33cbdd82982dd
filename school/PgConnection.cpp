// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "PgConnection.h"

#include <QRegularExpression>

#include "LibPq.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <poll.h>

namespace {

using Cause = ServerError::Cause;

const LibPq &pq()
{
    return LibPq::loaded();
}

qint64 steadyMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The parameters as libpq takes them, pointing into params; raises
// ServerError for one the server cannot hold, before anything is sent.
QVector<const char *> valuesOf(const QVector<PgValue> &params)
{
    QVector<const char *> values;
    values.reserve(params.size());
    for (const PgValue &param : params) {
        // libpq passes text parameters as C strings, so a NUL would cut one
        // short without a word; PostgreSQL's text cannot hold it either.
        if (param.text().contains('\0'))
            throw ServerError(Cause::Rejected,
                              QStringLiteral("The results server cannot store text that holds a NUL character."));
        values.append(param.isNull() ? nullptr : param.text().constData());
    }
    return values;
}

// libpq's messages run over several lines ("…failed: …\n\tIs the server
// running…?"); ours are one line.
QString oneLine(const char *message)
{
    QString text = QString::fromUtf8(message).simplified();
    while (text.endsWith(u'.') || text.endsWith(u'?') || text.endsWith(u'!'))
        text.chop(1);
    return text;
}

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

QString secondsText(int seconds)
{
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

// The parts of a libpq message that tell why logging in failed. The server
// writes them in its own language; an English server's are recognised and
// put plainly, any other is passed on as it stands.
ServerError connectError(pg_conn *conn, int connectSeconds)
{
    const QString detail = oneLine(pq().PQerrorMessage(conn));
    const QString login = QString::fromUtf8(pq().PQuser(conn));
    const auto has = [&detail](const char *part) { return detail.contains(QLatin1String(part)); };
    if (has("password authentication failed"))
        return {Cause::Login,
                QStringLiteral("Cannot log in to the results server as %1: wrong password (or no such login).")
                    .arg(quoted(login))};
    if (has("no password supplied"))
        return {Cause::Login,
                QStringLiteral("Cannot log in to the results server as %1: no password was given (in the "
                               "connection string, ~/.pgpass or PGPASSWORD).")
                    .arg(quoted(login))};
    static const QRegularExpression missing(QStringLiteral("(role|database) \"(.*)\" does not exist"));
    if (const QRegularExpressionMatch match = missing.match(detail); match.hasMatch()) {
        const QString what = match.captured(1) == u"role" ? QStringLiteral("login") : QStringLiteral("database");
        return {Cause::Login,
                QStringLiteral("Cannot log in to the results server: it has no %1 %2.")
                    .arg(what, quoted(match.captured(2)))};
    }
    if (has("no pg_hba.conf entry") || has("authentication failed"))
        return {Cause::Login,
                QStringLiteral("Cannot log in to the results server as %1: %2.").arg(quoted(login), detail)};
    if (has("timeout expired"))
        return {Cause::Unreachable,
                QStringLiteral("The results server did not answer within %1: %2.")
                    .arg(secondsText(connectSeconds), detail)};
    return {Cause::Unreachable, QStringLiteral("Cannot connect to the results server: %1.").arg(detail)};
}

Cause causeOfState(const QByteArray &state)
{
    const QByteArray group = state.left(2);
    if (state == "42501")
        return Cause::Forbidden;
    // A statement name taken or missing: a pooler gave this client a server
    // connection another client had used. The next try may get another.
    if (state == "42P05" || state == "26000")
        return Cause::Unreachable;
    // The schema's own refusals: VZ0.. for a version this program cannot
    // use, VZ1.. for a request it does not take, VZ2.. for a game it does
    // not take.
    if (state.startsWith("VZ1") || state.startsWith("VZ2"))
        return Cause::Rejected;
    if (group == "VZ" || group == "42" || state == "3F000")
        return Cause::Schema;
    if (group == "22" || group == "23")
        return Cause::Rejected;
    if (group == "28")
        return Cause::Login;
    return Cause::Unreachable;
}

ServerError resultError(const PGresult *result, pg_conn *conn, int statementSeconds)
{
    const QByteArray state = pq().PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char *primary = pq().PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const QString detail = oneLine(primary ? primary : pq().PQresultErrorMessage(result));
    const Cause cause = causeOfState(state);
    QString message;
    if (state == "57014")
        message = QStringLiteral("The results server did not finish within %1: %2.")
                      .arg(secondsText(statementSeconds), detail);
    else if (state.startsWith("VZ"))
        message = detail + u'.'; // written for the user by the schema's own functions
    else if (cause == Cause::Forbidden)
        message = QStringLiteral("The login %1 may not do this on the results server: %2.")
                      .arg(quoted(QString::fromUtf8(pq().PQuser(conn))), detail);
    else if (cause == Cause::Schema)
        message = QStringLiteral("The results server's database %1 has no schema this program can use (%2); run "
                                 "\"vezezude-class init\" there, or update the program.")
                      .arg(quoted(QString::fromUtf8(pq().PQdb(conn))), detail);
    else if (cause == Cause::Rejected)
        message = QStringLiteral("The results server refused the data: %1.").arg(detail);
    else
        message = QStringLiteral("The results server could not do it: %1.").arg(detail);
    return {cause, message, state};
}

} // namespace

PgValue::PgValue(const QString &text) : m_text(text.toUtf8())
{
    if (m_text.isNull())
        m_text = QByteArray("");
}

PgValue::PgValue(const QDateTime &time)
{
    if (time.isValid())
        m_text = time.toString(Qt::ISODateWithMs).toUtf8();
}

PgResult::PgResult(pg_result *result) : m_result(result, pq().PQclear)
{}

int PgResult::rows() const
{
    return pq().PQntuples(m_result.get());
}

bool PgResult::isNull(int row, int column) const
{
    return pq().PQgetisnull(m_result.get(), row, column);
}

QString PgResult::text(int row, int column) const
{
    return QString::fromUtf8(pq().PQgetvalue(m_result.get(), row, column),
                             pq().PQgetlength(m_result.get(), row, column));
}

qint64 PgResult::integer(int row, int column) const
{
    return QByteArray(pq().PQgetvalue(m_result.get(), row, column)).toLongLong();
}

bool PgResult::boolean(int row, int column) const
{
    return pq().PQgetvalue(m_result.get(), row, column)[0] == 't';
}

QDateTime PgResult::utcFromMillis(int row, int column) const
{
    if (isNull(row, column))
        return {};
    return QDateTime::fromMSecsSinceEpoch(integer(row, column), Qt::UTC);
}

PgConnection::PgConnection(const QString &connectionString, ServerTimeouts timeouts, const QString &password)
    : m_timeouts(timeouts)
{
    const QByteArray conninfo = connectionString.toUtf8();
    char *parseError = nullptr;
    if (PQconninfoOption *options = pq().PQconninfoParse(conninfo.constData(), &parseError))
        pq().PQconninfoFree(options);
    else {
        const QString detail = parseError ? oneLine(parseError) : QStringLiteral("out of memory");
        pq().PQfreemem(parseError);
        // libpq's words may quote the string around the fault, password and
        // all: they go to the admin's command line only.
        throw ServerError(Cause::Settings, QStringLiteral("The results server's connection string is not valid."), {},
                          detail);
    }

    // Later keywords override the ones the connection string expands to: the
    // timeout, the encoding and a password given apart are the program's,
    // whatever the string says.
    const QByteArray connectTimeout = QByteArray::number(timeouts.connectSeconds);
    const QByteArray passwordText = password.toUtf8();
    QVector<const char *> keywords = {"fallback_application_name", "dbname", "connect_timeout", "client_encoding"};
    QVector<const char *> values = {"vezezude", conninfo.constData(), connectTimeout.constData(), "UTF8"};
    if (!password.isEmpty()) {
        keywords.append("password");
        values.append(passwordText.constData());
    }
    keywords.append(nullptr);
    values.append(nullptr);
    m_conn = pq().PQconnectdbParams(keywords.constData(), values.constData(), 1);
    if (!m_conn)
        throw ServerError(Cause::Unreachable, QStringLiteral("Cannot connect to the results server: out of memory."));
    if (pq().PQstatus(m_conn) != CONNECTION_OK) {
        const ServerError error = connectError(m_conn, timeouts.connectSeconds);
        pq().PQfinish(m_conn);
        m_conn = nullptr;
        throw error;
    }
    // The server's notices ("… does not exist, skipping") are no errors and
    // not for the user; libpq would print them on stderr.
    pq().PQsetNoticeProcessor(
        m_conn, [](void *, const char *) {}, nullptr);
    // Sending never blocks: a frozen server that stops reading must not hold
    // the caller past the timeout.
    pq().PQsetnonblocking(m_conn, 1);
}

PgConnection::~PgConnection()
{
    if (m_conn)
        pq().PQfinish(m_conn);
}

bool PgConnection::isOpen()
{
    if (!m_conn || pq().PQstatus(m_conn) != CONNECTION_OK)
        return false;
    // Between requests the server sends nothing unless it is ending the
    // session (a restart, an administrator's command): whatever waits to
    // be read means the connection is over.
    pollfd socket{pq().PQsocket(m_conn), POLLIN, 0};
    if (::poll(&socket, 1, 0) != 0) {
        pq().PQfinish(m_conn);
        m_conn = nullptr;
        m_inTransaction = false;
        return false;
    }
    return true;
}

QString PgConnection::user() const
{
    return m_conn ? QString::fromUtf8(pq().PQuser(m_conn)) : QString();
}

QString PgConnection::database() const
{
    return m_conn ? QString::fromUtf8(pq().PQdb(m_conn)) : QString();
}

QString PgConnection::serverVersion() const
{
    return m_conn ? QString::fromUtf8(pq().PQparameterStatus(m_conn, "server_version")) : QString();
}

void PgConnection::abandon(const QString &message)
{
    pq().PQfinish(m_conn);
    m_conn = nullptr;
    m_inTransaction = false;
    throw ServerError(Cause::Unreachable, message);
}

void PgConnection::waitForSocket(bool forWriting, qint64 deadline)
{
    pollfd socket{pq().PQsocket(m_conn), short(forWriting ? POLLIN | POLLOUT : POLLIN), 0};
    for (;;) {
        const qint64 left = deadline - steadyMillis();
        if (left <= 0)
            abandon(QStringLiteral("The results server did not answer within %1.")
                        .arg(secondsText(m_timeouts.statementSeconds)));
        const int ready = ::poll(&socket, 1, int(std::min<qint64>(left, std::numeric_limits<int>::max())));
        if (ready > 0)
            return;
        if (ready < 0 && errno != EINTR)
            abandon(QStringLiteral("The connection to the results server failed: %1.").arg(oneLine(strerror(errno))));
    }
}

void PgConnection::send(const std::function<int(const char *const *values, int count)> &sendWith,
                        const QVector<const char *> &values, qint64 deadline)
{
    if (!sendWith(values.constData(), int(values.size())))
        abandon(QStringLiteral("The connection to the results server was lost: %1.")
                    .arg(oneLine(pq().PQerrorMessage(m_conn))));
    for (;;) {
        const int flushed = pq().PQflush(m_conn);
        if (flushed == 0)
            return;
        if (flushed < 0)
            abandon(QStringLiteral("The connection to the results server was lost: %1.")
                        .arg(oneLine(pq().PQerrorMessage(m_conn))));
        waitForSocket(true, deadline);
        if (!pq().PQconsumeInput(m_conn))
            abandon(QStringLiteral("The connection to the results server was lost: %1.")
                        .arg(oneLine(pq().PQerrorMessage(m_conn))));
    }
}

pg_result *PgConnection::nextResult(qint64 deadline)
{
    while (pq().PQisBusy(m_conn)) {
        waitForSocket(false, deadline);
        if (!pq().PQconsumeInput(m_conn))
            abandon(QStringLiteral("The connection to the results server was lost: %1.")
                        .arg(oneLine(pq().PQerrorMessage(m_conn))));
    }
    return pq().PQgetResult(m_conn);
}

qint64 PgConnection::deadline() const
{
    if (!m_conn)
        throw ServerError(Cause::Unreachable, QStringLiteral("The connection to the results server was closed."));
    return m_timeouts.statementSeconds > 0 ? steadyMillis() + qint64(m_timeouts.statementSeconds) * 1000
                                           : std::numeric_limits<qint64>::max();
}

PgResult PgConnection::exec(const char *sql, const QVector<PgValue> &params)
{
    return m_inTransaction ? execParams(sql, params) : inOneTransaction(sql, {params});
}

void PgConnection::execEach(const char *sql, const QVector<QVector<PgValue>> &paramSets)
{
    if (!m_inTransaction) {
        inOneTransaction(sql, paramSets);
        return;
    }
    for (const QVector<PgValue> &params : paramSets)
        execParams(sql, params);
}

// Statements in a transaction of their own, in one round trip: the
// settings and the statements sent together as a pipeline, whose messages
// up to its sync are one transaction, undone whole at its first error.
// set_config(…, true) rather than SET LOCAL, which would warn in the
// server's log at every request that it stands in no transaction block.
// Each answer is due within the timeout of the one before, so a long
// batch is bounded per statement, as the server bounds it.
PgResult PgConnection::inOneTransaction(const char *sql, const QVector<QVector<PgValue>> &paramSets)
{
    qint64 until = deadline();
    const QByteArray timeout = QByteArray::number(qint64(m_timeouts.statementSeconds) * 1000);
    std::vector<QVector<const char *>> runs;
    for (const QVector<PgValue> &params : paramSets)
        runs.push_back(valuesOf(params));
    const char *const pinSettings = "SELECT pg_catalog.set_config('search_path', 'pg_catalog, pg_temp', true), "
                                    "pg_catalog.set_config('statement_timeout', $1, true)";

    if (!pq().PQenterPipelineMode(m_conn))
        abandon(QStringLiteral("The connection to the results server failed: %1.")
                    .arg(oneLine(pq().PQerrorMessage(m_conn))));
    send(
        [&](const char *const *given, int count) {
            return pq().PQsendQueryParams(m_conn, pinSettings, count, nullptr, given, nullptr, nullptr, 0);
        },
        {timeout.constData()}, until);
    // The statement is parsed and planned once for all its runs, as the
    // unnamed statement, which lasts no longer than the pipeline.
    send([&](const char *const *, int) { return pq().PQsendPrepare(m_conn, "", sql, 0, nullptr); }, {}, until);
    for (const QVector<const char *> &run : runs) {
        until = deadline();
        send([&](const char *const *given,
                 int count) { return pq().PQsendQueryPrepared(m_conn, "", count, given, nullptr, nullptr, 0); },
             run, until);
    }
    send([&](const char *const *, int) { return pq().PQpipelineSync(m_conn); }, {}, until);

    std::optional<PgResult> answer;
    std::optional<ServerError> error;
    // The settings' answer and the preparing's come before the runs'.
    constexpr size_t BeforeTheRuns = 2;
    for (size_t query = 0; query < BeforeTheRuns + runs.size(); ++query) {
        until = deadline();
        while (pg_result *result = nextResult(until)) {
            PgResult owned(result);
            const ExecStatusType status = pq().PQresultStatus(result);
            if (status == PGRES_FATAL_ERROR && !error)
                error = resultError(result, m_conn, m_timeouts.statementSeconds);
            else if (query >= BeforeTheRuns && (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK))
                answer = owned;
        }
    }
    // The sync's own result ends the pipeline.
    if (pg_result *sync = nextResult(until))
        pq().PQclear(sync);
    if (pq().PQstatus(m_conn) == CONNECTION_OK && !pq().PQexitPipelineMode(m_conn))
        abandon(QStringLiteral("The connection to the results server was lost: %1.")
                    .arg(oneLine(pq().PQerrorMessage(m_conn))));
    return settled(answer, error);
}

PgResult PgConnection::execParams(const char *sql, const QVector<PgValue> &params)
{
    const qint64 until = deadline();
    const QVector<const char *> values = valuesOf(params);
    send([&](const char *const *given,
             int count) { return pq().PQsendQueryParams(m_conn, sql, count, nullptr, given, nullptr, nullptr, 0); },
         values, until);
    return answer(until);
}

PgResult PgConnection::execScript(const char *text)
{
    const qint64 until = deadline();
    send([&](const char *const *, int) { return pq().PQsendQuery(m_conn, text); }, {}, until);
    return answer(until);
}

// One round trip: the transaction and its settings. The path names no
// schema a login may create in; pg_temp last, so that no temporary object
// stands in for one of the catalog's.
void PgConnection::begin()
{
    QByteArray script = "BEGIN; SET LOCAL search_path = pg_catalog, pg_temp";
    if (m_timeouts.statementSeconds > 0)
        script += "; SET LOCAL statement_timeout = " + QByteArray::number(qint64(m_timeouts.statementSeconds) * 1000);
    execScript(script.constData());
    m_inTransaction = true;
}

void PgConnection::finish(const char *command)
{
    m_inTransaction = false;
    execScript(command);
}

PgResult PgConnection::answer(qint64 deadline)
{
    // The answer ends with a null result, after the commit of a statement
    // outside a transaction: an error until then (the commit's own included)
    // means the statement did not take effect.
    std::optional<PgResult> answer;
    std::optional<ServerError> error;
    while (pg_result *result = nextResult(deadline)) {
        PgResult owned(result);
        const ExecStatusType status = pq().PQresultStatus(result);
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
            answer = owned;
        else if (!error)
            error = resultError(result, m_conn, m_timeouts.statementSeconds);
    }
    return settled(answer, error);
}

PgResult PgConnection::settled(const std::optional<PgResult> &answer, const std::optional<ServerError> &error)
{
    if (pq().PQstatus(m_conn) != CONNECTION_OK)
        abandon(QStringLiteral("The connection to the results server was lost: %1.")
                    .arg(oneLine(pq().PQerrorMessage(m_conn))));
    if (error)
        throw *error;
    if (!answer)
        throw ServerError(Cause::Unreachable, QStringLiteral("The results server gave no answer."));
    return *answer;
}

PgTransaction::PgTransaction(PgConnection &connection) : m_connection(connection)
{
    m_connection.begin();
}

PgTransaction::~PgTransaction()
{
    if (!m_open || !m_connection.isOpen())
        return;
    try {
        m_connection.finish("ROLLBACK");
    } catch (const ServerError &) {
        // The connection was lost with the transaction: nothing was committed.
    }
}

void PgTransaction::commit()
{
    m_open = false;
    m_connection.finish("COMMIT");
}
