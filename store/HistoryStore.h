// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Attempt.h"
#include "Progress.h"

class HiveDatabase;

// An attempt that the school's server refused for its data, set aside out
// of the outbox with the server's reason until an admin sends it again.
struct RefusedAttempt
{
    QString player;
    QString reason;
    AttemptSummary attempt;
};

// An attempt waiting in the outbox to be sent to the school's server.
struct QueuedAttempt
{
    QString player;
    Attempt attempt;
};

// The history of every game played: the attempts of each player, kept in
// the user's hive file in tables of their own beside the key tree, with a
// version of their own so that later versions can change them. A hive
// without these tables reads as one without history and gets them on its
// first write; programs that know only the key tree go on using it.
//
// Players match without regard to case, as in the key tree.
class HistoryStore
{
public:
    explicit HistoryStore(const QString &userHive);

    // Whether a kept attempt also waits in the outbox for the school's server.
    enum class Sending { LocalOnly, ToServer };

    // Keeps an attempt in player's history, in one transaction.
    void keep(const QString &player, const Attempt &attempt, Sending sending = Sending::LocalOnly);
    // The player's progress: every attempt without its answers, oldest
    // first, and how each question the player answered went. A player
    // without attempts, or a hive without a history, has empty progress.
    ProgressData progress(const QString &player) const;
    // Every attempt of the player with its answers, oldest first.
    QVector<Attempt> attempts(const QString &player) const;

    // The oldest attempts of the outbox, at most `most` of them, with their
    // answers.
    QVector<QueuedAttempt> queued(int most) const;
    int queuedCount() const;
    // The server has committed these attempts: they leave the outbox.
    void sent(const QStringList &attemptIds);
    // The server refused the attempt for its data, for the reason given: it
    // leaves the outbox for the refused attempts, so that the rest go on.
    // Nothing is deleted; an attempt no longer in the outbox is left alone.
    void setAside(const QString &attemptId, const QString &reason);
    // The refused attempts of every player, oldest game first.
    QVector<RefusedAttempt> refused() const;
    // Puts every refused attempt back into the outbox (once the cause was
    // mended) and returns how many.
    int retryRefused();

    // The parts of a larger transaction of the hive (a result written with
    // its attempt, a player deleted with everything kept of them).
    static void keepIn(HiveDatabase &database, const QString &player, const Attempt &attempt,
                       Sending sending = Sending::LocalOnly);
    // Whether anything was kept of the player.
    static bool forgetIn(HiveDatabase &database, const QString &player);

private:
    QString m_userHive;
};
