// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "OutboxSender.h"

#include "VeskError.h"

#include <QMetaObject>

namespace {

// How many attempts one batch takes from the outbox.
constexpr int BatchSize = 50;

} // namespace

OutboxSender::OutboxSender(const QString &userHive, Send send, QObject *parent)
    : QObject(parent), m_history(userHive), m_send(std::move(send))
{
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("outbox sender"));
    m_thread.start();

    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &OutboxSender::sendQueued);
}

OutboxSender::~OutboxSender()
{
    // The attempt on its way is finished (the timeouts bound it); the rest
    // of its batch stays queued.
    m_thread.requestInterruption();
    m_thread.quit();
    m_thread.wait();
}

void OutboxSender::sendQueued()
{
    countWaiting();
    if (m_busy) {
        m_again = true;
        return;
    }
    const QVector<QueuedAttempt> batch = m_history.queued(BatchSize);
    if (batch.isEmpty()) {
        Q_EMIT idle();
        return;
    }
    m_busy = true;
    m_again = false;
    m_retry.stop();
    // The batch goes to the sending thread by value; the answers come back
    // as queued calls to this object, on its own thread.
    const bool fullBatch = batch.size() == BatchSize;
    QMetaObject::invokeMethod(m_worker, [this, batch, fullBatch, send = m_send] {
        for (const QueuedAttempt &queued : batch) {
            if (QThread::currentThread()->isInterruptionRequested())
                return;
            try {
                send(queued.player, queued.attempt);
            } catch (const VeskError &error) {
                const QString message = error.message();
                QMetaObject::invokeMethod(this, [this, message, fullBatch] {
                    Q_EMIT sendFailed(message);
                    batchDone(false, fullBatch);
                });
                return;
            }
            const QString id = queued.attempt.id;
            QMetaObject::invokeMethod(this, [this, id] { attemptSent(id); });
        }
        QMetaObject::invokeMethod(this, [this, fullBatch] { batchDone(true, fullBatch); });
    });
}

void OutboxSender::attemptSent(const QString &attemptId)
{
    m_history.sent(attemptId);
    countWaiting();
}

void OutboxSender::batchDone(bool allSent, bool fullBatch)
{
    m_busy = false;
    // Only new games or a full batch can have left more to send; going on
    // otherwise would resend, again and again, an attempt whose leaving the
    // outbox failed.
    if (allSent && (m_again || fullBatch)) {
        sendQueued();
        return;
    }
    if (!allSent)
        m_retry.start();
    Q_EMIT idle();
}

void OutboxSender::countWaiting()
{
    const int waiting = m_history.queuedCount();
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    Q_EMIT waitingChanged(waiting);
}
