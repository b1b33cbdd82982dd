// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Times the history of attempts in a real user hive: keeping the attempt of
// a game with 100 answers at its end (with synchronous=FULL), and for a
// player with 10,000 games of 100 answers each (a million answers) reading
// the progress, opening the progress window from the hive (both charts and
// tables filled, painted once) and exporting the whole history as CSV.
#include "BenchTiming.h"
#include "HistoryStore.h"
#include "Hive.h"
#include "ProgressUnit.h"
#include "ProgressView.h"
#include "ResultsExport.h"
#include "VeskApplication.h"
#include "support/ScriptedDialogs.h"

#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int GameCount = 10000;
constexpr int AnswersPerGame = 100;
constexpr int GamesPerTransaction = 250;
constexpr int Runs = 7;



// Game i of a player who plays every type in turn over three years; its
// answers walk through 20 lines of five points, some of them wrong.
Attempt gameNumber(int i)
{
    static const QDateTime first(QDate(2024, 1, 8), QTime(8, 0), Qt::UTC);
    Attempt attempt;
    attempt.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    attempt.type = GameType(i % GameTypeCount);
    attempt.gameFile = QStringLiteral("game %1.vesk").arg(i % 120);
    attempt.lines = AnswersPerGame / 5;
    attempt.startedAt = first.addSecs(qint64(i) * 9000);
    attempt.endedAt = attempt.startedAt.addSecs(300 + i % 400);
    attempt.finished = i % 9 != 0;
    for (int a = 0; a < AnswersPerGame; ++a) {
        const bool right = (a * 7 + i) % 10 < 7;
        attempt.answers.append({1 + a / 5, 1 + a % 5, right ? QStringLiteral("word") : QStringLiteral("other"),
                                QStringLiteral("word"), 8, right, 800 + (a * 131 + i) % 6000});
        ++(right ? attempt.right : attempt.wrong);
    }
    attempt.steps = AnswersPerGame;
    return attempt;
}

void fillHistory(const QString &hive)
{
    for (int start = 0; start < GameCount; start += GamesPerTransaction) {
        Hive(hive).change([&](HiveChange &change) {
            for (int i = start; i < start + GamesPerTransaction; ++i)
                HistoryStore::keepIn(change, QStringLiteral("Anna"), gameNumber(i));
        });
    }
}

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
    QTemporaryDir dir;
    AppServices services;
    services.dialogs = &dialogs;
    services.hives = {dir.filePath(QStringLiteral("registry.sqlite")), dir.filePath(QStringLiteral("machine.sqlite"))};
    const QString &hive = services.hives.user;

    const std::vector<double> gameEnds = timeGameEnds(hive);
    std::printf("keeping a game of %d answers at its end: median %.2f ms (target < 5 ms)\n", AnswersPerGame,
                median(gameEnds));

    QElapsedTimer filling;
    filling.start();
    fillHistory(hive);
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

    const QString csv = dir.filePath(QStringLiteral("history.csv"));
    const std::vector<double> exporting = timeRuns(Runs, [&] {
        WriteExportFile(csv, HistoryCsv(HistoryStore(hive).progress(QStringLiteral("Anna")).attempts));
    });
    std::printf("exporting the history as CSV: median %.1f ms (target < 1000 ms)\n", median(exporting));
    return 0;
}
