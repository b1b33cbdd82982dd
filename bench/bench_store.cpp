// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Times the registry store on a hive file in a temporary folder (or in the
// folder given as the first argument, to measure another disk): the median
// WriteResult and ReadResult, and reading back 10,000 games of one player as
// the results window does (GetResults, then ReadResult for each game, with a
// new store object per call), both in this process and in a fresh one that
// has to open and check the hive first.
#include "BenchTiming.h"
#include "RegistryUnit.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int GameCount = 10000;

QString gameName(int i)
{
    return QStringLiteral("pic game %1.vesk").arg(i);
}

// Reads every result of the player; the time in ms.
double readAllResults(const HivePaths &hives)
{
    QElapsedTimer timer;
    timer.start();
    QStringList games;
    const int count = TRegOptions(hives).GetResults("Anna", games);
    QString time, date;
    int lines = 0, right = 0, wrong = 0;
    for (const QString &game : std::as_const(games)) {
        if (!TRegOptions(hives).ReadResult("Anna", game, time, date, lines, right, wrong))
            qFatal("result %s is missing", qPrintable(game));
    }
    const double ms = elapsedMs(timer);
    if (count != GameCount)
        qFatal("%d results instead of %d", count, GameCount);
    return ms;
}

int readAllInThisProcess(const QString &hive)
{
    std::printf("%.1f\n", readAllResults({hive, hive + ".machine"}));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == "--read-all")
        return readAllInThisProcess(arguments[2]);

    QTemporaryDir dir(arguments.size() > 1 ? arguments[1] + "/bench_store-XXXXXX" : QString());
    if (!dir.isValid())
        qFatal("cannot make a temporary folder");
    const QString hive = dir.filePath("registry.sqlite");
    const HivePaths hives{hive, hive + ".machine"};
    std::printf("hive file: %s\n", qPrintable(hive));

    // Writes: one player's 10,000 games, each its own transaction with a
    // full sync, as at the end of a game.
    std::vector<double> writes;
    QElapsedTimer timer;
    for (int i = 0; i < GameCount; ++i) {
        timer.start();
        TRegOptions(hives).WriteResult("Anna", gameName(i), "03:07", i, i / 2, i - i / 2);
        writes.push_back(elapsedMs(timer));
    }
    std::printf("WriteResult: median %.3f ms, slowest %.3f ms (%d writes)\n", median(writes),
                *std::max_element(writes.begin(), writes.end()), GameCount);

    std::vector<double> reads;
    QString time, date;
    int lines = 0, right = 0, wrong = 0;
    for (int i = 0; i < GameCount; ++i) {
        timer.start();
        TRegOptions(hives).ReadResult("Anna", gameName((i * 7919) % GameCount), time, date, lines, right, wrong);
        reads.push_back(elapsedMs(timer));
    }
    std::printf("ReadResult: median %.4f ms (%d reads)\n", median(reads), GameCount);

    std::vector<double> all;
    for (int run = 0; run < 5; ++run)
        all.push_back(readAllResults(hives));
    std::printf("GetResults + ReadResult of %d games: median %.1f ms of 5 runs\n", GameCount, median(all));

    QProcess fresh;
    fresh.start(QCoreApplication::applicationFilePath(), {"--read-all", hive});
    if (!fresh.waitForFinished(-1) || fresh.exitCode() != 0)
        qFatal("the fresh process failed: %s", fresh.readAllStandardError().constData());
    std::printf("the same in a fresh process, opening and checking the hive: %.1f ms\n",
                fresh.readAllStandardOutput().trimmed().toDouble());
    return 0;
}
