// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ResultsServer.h"

#include "ServerSql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The answers as record_attempt reads them: a JSON array in the order given.
QString answersJson(const QVector<AttemptAnswer> &answers)
{
    QJsonArray list;
    for (const AttemptAnswer &answer : answers) {
        list.append(QJsonObject{
            {QStringLiteral("line"), answer.line},
            {QStringLiteral("point"), answer.point},
            {QStringLiteral("caption"), answer.caption},
            {QStringLiteral("rightCaption"), answer.rightCaption},
            {QStringLiteral("choices"), answer.choices},
            {QStringLiteral("right"), answer.right},
            {QStringLiteral("millis"), answer.millis},
        });
    }
    // Compact text keeps the parameter small; it goes to the server as text, and the server
    // converts it to the parameter's SQL type.
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

} // namespace

ResultsServer::ResultsServer(const QString &connectionString, ServerTimeouts timeouts)
    : m_connectionString(connectionString), m_timeouts(timeouts)
{}

ResultsServer::~ResultsServer() = default;

PgConnection &ResultsServer::connection()
{
    // isOpen also notices a server that ended the connection since the last request, so a
    // restarted server costs a reconnect here rather than a failed request. Resetting first drops
    // the old connection; if the new one throws, m_connection stays empty and the next call tries
    // again.
    if (!m_connection || !m_connection->isOpen()) {
        m_connection.reset();
        m_connection = std::make_unique<PgConnection>(m_connectionString, m_timeouts);
    }
    return *m_connection;
}

void ResultsServer::disconnect()
{
    m_connection.reset();
}

void ResultsServer::send(const QString &player, const Attempt &attempt)
{
    // One attempt takes the batch path: a transaction holding a single call.
    send({{player, attempt}});
}

void ResultsServer::send(const QVector<QueuedAttempt> &attempts)
{
    // One parameter set per attempt, in the given order; execEach sends them in one round trip, so
    // an error leaves none recorded.
    QVector<QVector<PgValue>> calls;
    calls.reserve(attempts.size());
    for (const auto &[player, attempt] : attempts) {
        // The order must match RecordAttempt's $1, $2, …; times go as UTC, and attempts without
        // aids send SQL NULL.
        calls.append({ServerSchemaVersion, attempt.id, player, PlayerKey(player), int(attempt.type), attempt.gameFile,
                      attempt.lines, attempt.right, attempt.wrong, attempt.steps, attempt.startedAt.toUTC(),
                      attempt.endedAt.toUTC(), attempt.finished, answersJson(attempt.answers),
                      attempt.aids ? PgValue(*attempt.aids) : PgValue(std::nullopt)});
    }
    connection().execEach(ServerSql::RecordAttempt, calls);
}

std::optional<AssignedGames> ResultsServer::assignedGames(const QString &player, const QString &knownStamp)
{
    const PgResult result =
        connection().exec(ServerSql::AssignedGames, {ServerSchemaVersion, PlayerKey(player), knownStamp});
    // No row at all is the "unchanged" answer for knownStamp; the stamp is read from row 0, column
    // 0.
    if (result.rows() == 0)
        return std::nullopt;
    AssignedGames assigned{result.text(0, 0), {}};
    for (int row = 0; row < result.rows(); ++row) {
        if (result.isNull(row, 1))
            continue; // the stamp of an empty set
        // The game's bytes arrive as base64 text and are decoded here.
        assigned.games.append({result.text(row, 1), GameType(result.integer(row, 2)), int(result.integer(row, 3)),
                               QByteArray::fromBase64(result.text(row, 4).toLatin1())});
    }
    return assigned;
}
