// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "HistoryStore.h"

#include <QObject>
#include <QThread>
#include <QTimer>

#include <functional>

// Sends the outbox of the user's hive to the school's server without ever
// making the window wait. The sending runs on a thread of its own; the hive
// is read and written only on the thread that owns the sender (the GUI
// thread), where the sent attempts leave the outbox one by one, each once the
// server has committed it. A send that fails leaves the rest queued and is
// tried again a minute later, for as long as anything waits.
class OutboxSender : public QObject
{
    Q_OBJECT

public:
    // Sends one attempt of a player and returns once the server has it;
    // raises VeskError with a one-line message when it cannot. Runs on the
    // sending thread.
    using Send = std::function<void(const QString &player, const Attempt &attempt)>;

    OutboxSender(const QString &userHive, Send send, QObject *parent = nullptr);
    // Waits for the attempt being sent, if any; whatever is not sent stays
    // in the outbox for the next start.
    ~OutboxSender() override;

    // Sends what the outbox holds now (at start-up, after each game). While
    // a batch is on its way, the new attempts follow it.
    void sendQueued();
    // Attempts in the outbox, as last counted; -1 before the first count.
    int waiting() const { return m_waiting; }
    // How long a failed send waits before the next try.
    static constexpr int RetryMs = 60 * 1000;

Q_SIGNALS:
    void waitingChanged(int count);
    // A send failed; the message names the cause on one line.
    void sendFailed(const QString &message);
    // Every batch handed over so far has been answered.
    void idle();

private:
    void attemptSent(const QString &attemptId);
    void batchDone(bool allSent, bool fullBatch);
    void countWaiting();

    HistoryStore m_history;
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    Send m_send;
    QTimer m_retry;
    bool m_busy = false;
    bool m_again = false;
    int m_waiting = -1;
};
