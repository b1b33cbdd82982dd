// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "HistoryStore.h"
#include "PgConnection.h"

#include <QObject>
#include <QThread>
#include <QTimer>

#include <memory>

class ResultsServer;

// Sends the outbox of the user's hive to the school's server without ever
// making the window wait. The sending runs on a thread of its own; the hive
// is read and written only on the thread that owns the sender (the GUI
// thread), where the sent attempts leave the outbox once the server has
// committed them. The outbox goes in batches, each in one transaction; a
// batch holding a game the server refuses goes again game by game. The sender connects when it has something to send
// and disconnects once the outbox is empty: an open program holds no
// connection while nothing waits.
//
// An attempt the server refuses for its data is set aside in the hive with
// the server's reason, and the rest go on. Any other failure (the server
// unreachable, busy, or not set up for this machine) leaves the rest queued
// and is tried again a minute later, for as long as anything waits.
//
// Once told the player, the sender also asks the server for the games
// assigned to the player's classes, at once and every five minutes, on the
// same thread, and keeps them in the user's own games folder
// (AssignedGamesCache). A failed ask leaves the kept games as they are.
class OutboxSender : public QObject
{
    Q_OBJECT

public:
    // Sends to the server named by a libpq connection string.
    OutboxSender(const QString &userHive, const QString &server, ServerTimeouts timeouts = {},
                 QObject *parent = nullptr);
    // Waits for the transaction being sent, if any; whatever is not sent
    // stays in the outbox for the next start.
    ~OutboxSender() override;

    // Sends what the outbox holds now (at start-up, after each game). While
    // a batch is on its way, the new attempts follow it.
    void sendQueued();
    // Attempts in the outbox, as last counted; -1 before the first count.
    int waiting() const { return m_waiting; }
    // Why games are not on the server, for whoever sits at the machine: the
    // last failure, then the games the server refused. Bad settings are
    // named in a plain sentence, never with the connection string's text,
    // which may hold a password. Empty while nothing is wrong.
    const QString &note() const { return m_note; }
    // How many attempts one batch takes from the outbox.
    static constexpr int BatchSize = 50;
    // How long a failed send waits before the next try.
    static constexpr int RetryMs = 60 * 1000;
    // Asks for the player's assigned games now and every FetchMs after, in
    // place of the player asked for before.
    void fetchAssignedGames(const QString &player);
    // How long the sender waits between two asks for the assigned games.
    static constexpr int FetchMs = 5 * 60 * 1000;

Q_SIGNALS:
    void waitingChanged(int count);
    // A send failed; the message names the cause on one line, in the words
    // of note().
    void sendFailed(const QString &message);
    void noteChanged(const QString &note);
    // Every batch handed over so far has been answered, and the connection
    // is closed.
    void idle();
    // The assigned games kept in the user's games folder changed.
    void assignedGamesChanged();
    // An ask for the assigned games has been answered, or has failed.
    void assignedGamesFetched();

private:
    // On the sending thread.
    void sendOneByOne(const QVector<QueuedAttempt> &batch, bool fullBatch, ResultsServer &server);
    void failed(const ServerError &error, bool fullBatch);
    // On the sender's own thread.
    void attemptsSent(const QVector<QueuedAttempt> &attempts);
    void attemptRefused(const QString &attemptId, const QString &reason);
    void batchFailed(const QString &message);
    void batchDone(bool allSent, bool fullBatch);
    // Closes the connection, then tells that the sender is idle.
    void finish();
    void countWaiting();
    void fetchNow();
    void readRefused();
    void updateNote();

    HistoryStore m_history;
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    std::shared_ptr<ResultsServer> m_server; // used on m_thread alone
    QTimer m_retry;
    QTimer m_fetch;
    QString m_player; // whose assigned games are fetched
    bool m_busy = false;
    bool m_again = false;
    int m_waiting = -1;
    QString m_failure;
    QVector<RefusedAttempt> m_refused;
    QString m_note;
};
