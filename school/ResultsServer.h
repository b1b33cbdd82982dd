// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Attempt.h"
#include "GameType.h"
#include "HistoryStore.h"
#include "PgConnection.h"

#include <memory>
#include <optional>

// A game a teacher assigned to a class of the player's, in its newest
// version. The name is the teacher's file name as the server holds it: a
// plain file name ending in ".vesk", which results are kept by.
struct AssignedGame
{
    QString name;
    GameType type = GameType::Pictures;
    int version = 0;
    QByteArray bytes;
};

// The games assigned now to a player's classes, and the stamp that names
// this set: asked again with the stamp, the server answers "unchanged"
// until the set changes (a game assigned, a new version, one withdrawn or
// past its last day, the player moved to another class).
struct AssignedGames
{
    QString stamp;
    QVector<AssignedGame> games; // ordered by name without regard to case
};

// One school server, named by a libpq connection string, as a pupil's
// machine sends to it. Connects at the first send and keeps the connection
// until disconnect(), so that a batch of games takes one connection and an
// idle program holds none. Nothing of a send outlives its transaction (no
// named statements, settings for the transaction alone), so a pooler in
// transaction mode may stand between. An object belongs to one thread at a
// time (the sending worker's), and uses nothing of Qt's GUI.
class ResultsServer
{
public:
    explicit ResultsServer(const QString &connectionString, ServerTimeouts timeouts = {});
    ~ResultsServer();

    // Sends one attempt of a player; returns once the server has committed
    // it. A resend of an attempt the server holds, or of a forgotten pupil,
    // changes nothing. Raises ServerError with a one-line message naming the
    // cause (Cause::Rejected: the server refuses this attempt's data, and
    // will again); never waits longer than the timeouts (connecting, then
    // each request). After an error the server may or may not hold the
    // attempt: sending it again is always safe.
    void send(const QString &player, const Attempt &attempt);
    // Sends several attempts, each of its player, in one transaction and
    // one round trip: the server commits them all or, at the first error
    // (raised as above), none.
    void send(const QVector<QueuedAttempt> &attempts);
    // The games assigned now to the classes that this player of this login
    // is in; nothing when knownStamp (empty for none held) names the set
    // still current, which costs one small request and no game's bytes.
    // Raises ServerError as send() does.
    std::optional<AssignedGames> assignedGames(const QString &player, const QString &knownStamp);
    // Ends the connection, if one is open.
    void disconnect();

private:
    PgConnection &connection();

    QString m_connectionString;
    ServerTimeouts m_timeouts;
    std::unique_ptr<PgConnection> m_connection;
};
