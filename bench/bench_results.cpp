// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Times the results window for a player with 10,000 stored results: showing
// it (reading every result from the store, filling both tables and the label,
// and painting it once) and exporting the scores table to a CSV file. Hives
// and exports lie in a temporary folder; the window is drawn on the offscreen
// platform unless QT_QPA_PLATFORM names another.
#include "BenchTiming.h"
#include "ResultsUnit.h"
#include "VeskApplication.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHives.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int GameCount = 10000;
constexpr int Runs = 5;

const char *const Prefixes[] = {"pic", "one", "five", "syn", "emo", "style", "Extra"};

void storeResults(const AppServices &services)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < GameCount; ++i) {
        const QString game = QStringLiteral("%1 game %2.vesk").arg(QLatin1String(Prefixes[i % 7])).arg(i);
        TRegOptions(services.hives).WriteResult("Anna", game, "03:07", 10 + i % 7, 7, 3 + i % 7);
    }
    std::printf("stored %d results in %.0f ms\n", GameCount, elapsedMs(timer));
}

// Showing and closing again; the time of each showing in ms.
std::vector<double> timeShowing(TResultsForm &form)
{
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        form.ShowFor("Anna");
        QCoreApplication::processEvents();
        times.push_back(elapsedMs(timer));
        if (form.ScoresStringGrid->rowCount() != GameCount)
            qFatal("%d rows instead of %d", form.ScoresStringGrid->rowCount(), GameCount);
        form.close();
        QCoreApplication::processEvents();
    }
    return times;
}

std::vector<double> timeExport(TResultsForm &form, ScriptedDialogs &dialogs, const QString &target)
{
    form.ShowFor("Anna");
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        dialogs.saveAnswers = {target};
        dialogs.confirmAnswers = {true};
        QElapsedTimer timer;
        timer.start();
        form.ExportResults();
        times.push_back(elapsedMs(timer));
    }
    if (dialogs.boxes.last().text != QStringLiteral("The file has been saved successfully."))
        qFatal("the export failed: %s", qPrintable(dialogs.boxes.last().text));
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    VeskApplication app(argc, argv);
    TempHives dir;
    ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    AppServices services;
    services.hives = dir.hives;
    services.dialogs = &dialogs;
    storeResults(services);

    TResultsForm form(services);
    const std::vector<double> shows = timeShowing(form);
    std::printf("showing the window with %d results: median %.1f ms, first %.1f ms (%d runs; target < 200 ms)\n",
                GameCount, median(shows), shows.front(), Runs);

    const QString target = dir.path("scores.csv");
    const std::vector<double> exports = timeExport(form, dialogs, target);
    std::printf("exporting %d rows (%lld bytes): median %.1f ms (%d runs; target < 50 ms)\n", GameCount,
                QFileInfo(target).size(), median(exports), Runs);
    return 0;
}
