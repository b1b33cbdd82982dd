// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Attempt.h"
#include "PgConnection.h"

#include <memory>

// One school server, named by a libpq connection string, as a pupil's
// machine sends to it. Keeps one connection open between sends and makes a
// new one when the server has ended it; an object belongs to one thread at
// a time (the sending worker's), and uses nothing of Qt's GUI.
class ResultsServer
{
public:
    explicit ResultsServer(const QString &connectionString, ServerTimeouts timeouts = {});
    ~ResultsServer();

    // Sends one attempt of a player; returns once the server has committed
    // it. A resend of an attempt the server holds, or of a forgotten pupil,
    // changes nothing. Raises ServerError (a VeskError) with a one-line
    // message naming the cause; never waits longer than the timeouts
    // (connecting, then the request). After an error the server may or may
    // not hold the attempt: sending it again is always safe.
    void send(const QString &player, const Attempt &attempt);

private:
    PgConnection &connection();

    QString m_connectionString;
    ServerTimeouts m_timeouts;
    std::unique_ptr<PgConnection> m_connection;
};
