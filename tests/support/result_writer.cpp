// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Writes COUNT results of PLAYER into the user hive HIVE, for the games
// PREFIX0.vesk, PREFIX1.vesk, ...; result i has the time "00:i mod 60" and
// lines i, right i / 2, wrong i - i / 2. Prints "written GAME" after each
// write has returned, so that a test knows which writes are done.
#include "RegistryUnit.h"
#include "VeskError.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5) {
        std::fputs("usage: vesk_result_writer HIVE PLAYER COUNT PREFIX\n", stderr);
        return 2;
    }
    ScriptedDialogs dialogs;
    const HivePaths hives{arguments[1], arguments[1] + ".machine"};
    const QString &player = arguments[2];
    const int count = arguments[3].toInt();
    try {
        for (int i = 0; i < count; ++i) {
            const QString game = arguments[4] + QString::number(i) + ".vesk";
            const QString time = QStringLiteral("00:%1").arg(i % 60, 2, 10, QLatin1Char('0'));
            TRegOptions(hives, dialogs).WriteResult(player, game, time, i, i / 2, i - i / 2);
            std::printf("written %s\n", qPrintable(game));
            std::fflush(stdout);
        }
    } catch (const VeskError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    return 0;
}
