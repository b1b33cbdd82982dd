// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

// A generated history of games for the benchmarks.
#include "Attempt.h"
#include "HistoryStore.h"
#include "Hive.h"
#include "support/Attempts.h"

namespace bench {

constexpr int AnswersPerGame = 100;

// Game i of a player who plays every type in turn over three years; its
// answers walk through 20 lines of five points, some of them wrong.
inline Attempt gameNumber(int i)
{
    static const QDateTime first(QDate(2024, 1, 8), QTime(8, 0), Qt::UTC);
    const QDateTime started = first.addSecs(qint64(i) * 9000);
    AttemptBuilder attempt;
    attempt.type(GameType(i % GameTypeCount))
        .gameFile(QStringLiteral("game %1.vesk").arg(i % 120))
        .lines(AnswersPerGame / 5)
        .played(started, started.addSecs(300 + i % 400))
        .finished(i % 9 != 0);
    for (int a = 0; a < AnswersPerGame; ++a) {
        const bool right = (a * 7 + i) % 10 < 7;
        attempt.answer({1 + a / 5, 1 + a % 5, right ? QStringLiteral("word") : QStringLiteral("other"),
                        QStringLiteral("word"), 8, right, 800 + (a * 131 + i) % 6000});
    }
    return attempt;
}

// Keeps games of player into the user hive, as many transactions of a few
// hundred games each.
inline void keepGames(const QString &hive, const QString &player, int games)
{
    constexpr int GamesPerTransaction = 250;
    for (int start = 0; start < games; start += GamesPerTransaction) {
        Hive(hive).change([&](HiveChange &change) {
            for (int i = start; i < std::min(games, start + GamesPerTransaction); ++i)
                HistoryStore::keepIn(change, player, gameNumber(i));
        });
    }
}

} // namespace bench
