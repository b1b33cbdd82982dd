// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Times the history of attempts in a real user hive: keeping the attempt of
// a game with 100 answers at its end (with synchronous=FULL), and for a
// player with 10,000 games of 100 answers each (a million answers) reading
// the progress, opening the progress window from the hive (both charts and
// tables filled, painted once) and exporting the whole history as CSV.
#include "BenchTiming.h"
#include "GeneratedHistory.h"
#include "HistoryStore.h"
#include "Hive.h"
#include "ProgressUnit.h"
#include "ProgressView.h"
#include "ResultsExport.h"
#include "VeskApplication.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHives.h"

#include <QStandardPaths>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int GameCount = 10000;
constexpr int Runs = 7;

using bench::AnswersPerGame;
using bench::gameNumber;

std::vector<double> timeGameEnds(const QString &hive)
{
    std::vector<double> times;
    for (int run = 0; run < 25; ++run) {
        const Attempt attempt = gameNumber(run);
        QElapsedTimer timer;
        timer.start();
        HistoryStore(hive).keep(QStringLiteral("Bob"), attempt);
        times.push_back(elapsedMs(timer));
    }
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    VeskApplication app(argc, argv);
    ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    TempHives dir;
    AppServices services;
    services.dialogs = &dialogs;
    services.hives = dir.hives;
    const QString &hive = services.hives.user;

    const std::vector<double> gameEnds = timeGameEnds(hive);
    std::printf("keeping a game of %d answers at its end: median %.2f ms (target < 5 ms)\n", AnswersPerGame,
                median(gameEnds));

    QElapsedTimer filling;
    filling.start();
    bench::keepGames(hive, QStringLiteral("Anna"), GameCount);
    std::printf("filled a history of %d games, %d answers, in %.1f s (%.0f MiB)\n", GameCount,
                GameCount * AnswersPerGame, elapsedMs(filling) / 1000, QFileInfo(hive).size() / 1048576.0);

    const std::vector<double> reading = timeRuns(Runs, [&] {
        if (HistoryStore(hive).progress(QStringLiteral("Anna")).attempts.size() != GameCount)
            qFatal("the history was not read whole");
    });
    std::printf("reading the progress: median %.1f ms\n", median(reading));

    const std::vector<double> opening = timeRuns(Runs, [&] {
        TProgressForm form(services);
        form.ShowFor(QStringLiteral("Anna"));
        QCoreApplication::processEvents();
        form.grab();
        if (form.View->LastGamesTable->rowCount() != ProgressView::LastGameCount)
            qFatal("the window is not filled");
    });
    std::printf("opening the progress window from the hive: median %.1f ms (target < 300 ms)\n", median(opening));

    const QString csv = dir.path(QStringLiteral("history.csv"));
    const std::vector<double> exporting = timeRuns(Runs, [&] {
        WriteExportFile(csv, HistoryCsv(HistoryStore(hive).progress(QStringLiteral("Anna")).attempts));
    });
    std::printf("exporting the history as CSV: median %.1f ms (target < 1000 ms)\n", median(exporting));
    return 0;
}
