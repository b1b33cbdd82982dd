// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Writes COUNT results of PLAYER into the user hive HIVE, for the games
// PREFIX0.vesk, PREFIX1.vesk, ...; result i has the time "00:i mod 60" and
// lines i, right i / 2, wrong i - i / 2. With --with-attempts each result
// goes with an attempt of i answers in the same transaction. Prints
// "written GAME" after each write has returned, so that a test knows which
// writes are done.
#include "RegistryUnit.h"
#include "VeskError.h"
#include "support/Attempts.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

Attempt attemptOf(const QString &game, int answers)
{
    AttemptBuilder attempt;
    attempt.gameFile(game).lines(answers);
    for (int line = 1; line <= answers; ++line)
        attempt.answer({line, 1, QStringLiteral("word"), QStringLiteral("word"), 8, true, 1000});
    return attempt;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool withAttempts = arguments.size() == 6 && arguments[5] == QStringLiteral("--with-attempts");
    if (arguments.size() != 5 && !withAttempts) {
        std::fputs("usage: vesk_result_writer HIVE PLAYER COUNT PREFIX [--with-attempts]\n", stderr);
        return 2;
    }
    const HivePaths hives{arguments[1], arguments[1] + ".machine"};
    const QString &player = arguments[2];
    const int count = arguments[3].toInt();
    try {
        for (int i = 0; i < count; ++i) {
            const QString game = arguments[4] + QString::number(i) + ".vesk";
            const QString time = QStringLiteral("00:%1").arg(i % 60, 2, 10, QLatin1Char('0'));
            if (withAttempts)
                TRegOptions(hives).WriteResult(player, game, time, i, i / 2, i - i / 2, attemptOf(game, i),
                                               HistoryStore::Sending::ToServer);
            else
                TRegOptions(hives).WriteResult(player, game, time, i, i / 2, i - i / 2);
            std::printf("written %s\n", qPrintable(game));
            std::fflush(stdout);
        }
    } catch (const VeskError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    return 0;
}
