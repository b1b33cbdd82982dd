// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "OutboxSender.h"

#include "AssignedGamesCache.h"
#include "GameFolders.h"
#include "ResultsServer.h"

#include <QLocale>
#include <QMetaObject>

namespace {

// How many refused games the note names one by one.
constexpr int RefusedListed = 5;

// The failure as the machine's user may see it: the connection string's
// parser quotes the string, password and all.
QString failureNote(const ServerError &error)
{
    if (error.cause() == ServerError::Cause::Settings)
        return QStringLiteral("The school server's settings are not valid; ask the admin.");
    return error.message();
}

QString refusedLine(const RefusedAttempt &refused)
{
    const QString played = QLocale().toString(refused.attempt.endedAt.toLocalTime(), QLocale::ShortFormat);
    return QStringLiteral("%1 (%2, %3): %4").arg(refused.attempt.gameFile, refused.player, played, refused.reason);
}

} // namespace

OutboxSender::OutboxSender(const QString &userHive, const QString &server, ServerTimeouts timeouts, QObject *parent)
    : QObject(parent), m_history(userHive), m_server(std::make_shared<ResultsServer>(server, timeouts))
{
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("outbox sender"));
    m_thread.start();

    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &OutboxSender::sendQueued);
    m_fetch.setInterval(FetchMs);
    connect(&m_fetch, &QTimer::timeout, this, &OutboxSender::fetchNow);
}

OutboxSender::~OutboxSender()
{
    // The transaction on its way is finished (the timeouts bound each of its
    // games); of a batch going game by game, the rest stays queued.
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
    readRefused();
    const QVector<QueuedAttempt> batch = m_history.queued(BatchSize);
    if (batch.isEmpty()) {
        finish();
        return;
    }
    m_busy = true;
    m_again = false;
    m_retry.stop();
    // The batch goes to the sending thread by value; the answers come back
    // as queued calls to this object, on its own thread.
    const bool fullBatch = batch.size() == BatchSize;
    QMetaObject::invokeMethod(m_worker, [this, batch, fullBatch, server = m_server] {
        try {
            server->send(batch);
            QMetaObject::invokeMethod(this, [this, batch, fullBatch] {
                attemptsSent(batch);
                batchDone(true, fullBatch);
            });
            return;
        } catch (const ServerError &error) {
            if (error.cause() != ServerError::Cause::Rejected) {
                failed(error, fullBatch);
                return;
            }
        }
        sendOneByOne(batch, fullBatch, *server);
    });
}

// The batch held a game the server refuses: the games go again one at a
// time, so that the refused are told apart, set aside, and the rest arrive.
void OutboxSender::sendOneByOne(const QVector<QueuedAttempt> &batch, bool fullBatch, ResultsServer &server)
{
    for (const QueuedAttempt &queued : batch) {
        if (QThread::currentThread()->isInterruptionRequested())
            return;
        const QString id = queued.attempt.id;
        try {
            server.send(queued.player, queued.attempt);
        } catch (const ServerError &error) {
            // A refusal of this attempt's data says nothing of the others;
            // any other failure is the server's, or the way to it.
            if (error.cause() != ServerError::Cause::Rejected) {
                failed(error, fullBatch);
                return;
            }
            QMetaObject::invokeMethod(this, [this, id, reason = error.message()] { attemptRefused(id, reason); });
            continue;
        }
        QMetaObject::invokeMethod(this, [this, queued] { attemptsSent({queued}); });
    }
    QMetaObject::invokeMethod(this, [this, fullBatch] { batchDone(true, fullBatch); });
}

void OutboxSender::failed(const ServerError &error, bool fullBatch)
{
    QMetaObject::invokeMethod(this, [this, message = failureNote(error), fullBatch] {
        batchFailed(message);
        batchDone(false, fullBatch);
    });
}

void OutboxSender::fetchAssignedGames(const QString &player)
{
    if (player.isEmpty())
        return;
    m_player = player;
    m_fetch.start();
    fetchNow();
}

void OutboxSender::fetchNow()
{
    // The games' files are written on the sending thread too, so that
    // nothing the pupil sees waits for the server or the disk.
    QMetaObject::invokeMethod(m_worker, [this, player = m_player, server = m_server, root = UserGamesRoot()] {
        bool changed = false;
        try {
            AssignedGamesCache cache(root);
            if (const std::optional<AssignedGames> assigned = server->assignedGames(player, cache.stamp(player))) {
                for (const QString &left : cache.store(player, *assigned))
                    qWarning("An assigned game is left out: %s", qPrintable(left));
                changed = true;
            }
        } catch (const ServerError &error) {
            qWarning("The assigned games could not be fetched: %s", qPrintable(failureNote(error)));
        } catch (const VeskError &error) {
            qWarning("The assigned games could not be kept: %s", qPrintable(error.message()));
        }
        QMetaObject::invokeMethod(this, [this, changed] {
            if (changed)
                Q_EMIT assignedGamesChanged();
            Q_EMIT assignedGamesFetched();
            // An idle sender holds no connection.
            if (!m_busy)
                finish();
        });
    });
}

void OutboxSender::attemptsSent(const QVector<QueuedAttempt> &attempts)
{
    QStringList ids;
    for (const QueuedAttempt &queued : attempts)
        ids.append(queued.attempt.id);
    m_history.sent(ids);
    countWaiting();
}

void OutboxSender::attemptRefused(const QString &attemptId, const QString &reason)
{
    m_history.setAside(attemptId, reason);
    countWaiting();
    readRefused();
}

void OutboxSender::batchFailed(const QString &message)
{
    m_failure = message;
    updateNote();
    Q_EMIT sendFailed(message);
}

void OutboxSender::batchDone(bool allSent, bool fullBatch)
{
    m_busy = false;
    if (allSent && !m_failure.isEmpty()) {
        m_failure.clear();
        updateNote();
    }
    // Only new games or a full batch can have left more to send; going on
    // otherwise would resend, again and again, an attempt whose leaving the
    // outbox failed. The connection stays open for the next batch.
    if (allSent && (m_again || fullBatch)) {
        sendQueued();
        return;
    }
    if (!allSent)
        m_retry.start();
    finish();
}

void OutboxSender::finish()
{
    QMetaObject::invokeMethod(m_worker, [this, server = m_server] {
        server->disconnect();
        QMetaObject::invokeMethod(this, [this] {
            // Unless a new batch went out meanwhile.
            if (!m_busy)
                Q_EMIT idle();
        });
    });
}

void OutboxSender::countWaiting()
{
    const int waiting = m_history.queuedCount();
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    Q_EMIT waitingChanged(waiting);
}

void OutboxSender::readRefused()
{
    m_refused = m_history.refused();
    updateNote();
}

void OutboxSender::updateNote()
{
    QStringList lines;
    if (!m_failure.isEmpty())
        lines.append(m_failure);
    if (!m_refused.isEmpty()) {
        lines.append(m_refused.size() == 1
                         ? QStringLiteral("The school server refused 1 game; it is set aside until the admin sends it "
                                          "again:")
                         : QStringLiteral("The school server refused %1 games; they are set aside until the admin "
                                          "sends them again:")
                               .arg(m_refused.size()));
        // The latest first: the one an admin is most likely asked about.
        for (qsizetype i = 0; i < std::min<qsizetype>(m_refused.size(), RefusedListed); ++i)
            lines.append(refusedLine(m_refused.at(m_refused.size() - 1 - i)));
        if (m_refused.size() > RefusedListed)
            lines.append(QStringLiteral("and %1 more").arg(m_refused.size() - RefusedListed));
    }
    const QString note = lines.join(u'\n');
    if (note == m_note)
        return;
    m_note = note;
    Q_EMIT noteChanged(note);
}
