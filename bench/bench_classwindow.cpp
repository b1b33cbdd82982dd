// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Times the teachers' class window against a PostgreSQL server of its own on
// this machine, filled as the class-results benchmark's school: 1,000 pupils
// with 1,000 games of twenty answers each (1,000,000 games, 20,000,000
// answers), 30 of them in the class shown: from the Refresh click to the
// overview shown, for this month and for all time, and from the double click
// to one pupil's progress shown. Filling takes a few minutes and about 3 GB.
#include "BenchTiming.h"
#include "ClassOverviewView.h"
#include "ClassWindow.h"
#include "ProgressView.h"
#include "ServerSql.h"
#include "VeskApplication.h"
#include "support/SchoolServer.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <cstdio>

namespace {

constexpr int Runs = 9;

const char *const Fill[] = {
    R"(INSERT INTO vezezude.pupils (player, player_key, account)
       SELECT 'Pupil ' || i, 'pupil ' || i, 'pupils' FROM generate_series(1, 1000) i)",
    "INSERT INTO vezezude.classes (name) VALUES ('5A')",
    R"(INSERT INTO vezezude.class_members SELECT c.class_no, p.pupil_no FROM vezezude.classes c, vezezude.pupils p
       WHERE p.pupil_no <= 30)",
    R"(INSERT INTO vezezude.attempts (id, pupil_no, game_type, game_file, lines, right_count, wrong_count, steps,
                                    started_at, ended_at, finished, median_millis)
       SELECT gen_random_uuid(), p.pupil_no, g % 6, 'file ' || (g % 20) || '.vesk', 20, 14, 6, 20,
              now() - g * interval '1 hour' - interval '1 minute', now() - g * interval '1 hour', true, 1000
       FROM vezezude.pupils p, generate_series(1, 1000) g)",
    R"(INSERT INTO vezezude.answers
       SELECT a.attempt_no, s, s, 1, 4, 1000, s <= 14, CASE WHEN s <= 14 THEN 'r' || s ELSE 'w' END, 'r' || s
       FROM vezezude.attempts a, generate_series(1, 20) s)",
    R"(INSERT INTO vezezude.totals
       SELECT pupil_no, game_type, count(*), sum(right_count), sum(wrong_count), max(ended_at)
       FROM vezezude.attempts GROUP BY 1, 2)",
    ServerSql::FillPupilQuestions,
    "ANALYZE",
};

template<typename Signal>
double timeUntil(ClassLoader &loader, Signal signal, const std::function<void()> &start)
{
    QSignalSpy spy(&loader, signal);
    QElapsedTimer timer;
    timer.start();
    start();
    if (!spy.wait(60000))
        std::printf("no answer\n");
    QCoreApplication::processEvents();
    return elapsedMs(timer);
}

} // namespace

int main(int argc, char *argv[])
{
    VeskApplication app(argc, argv);
    SchoolServer school;
    if (!school.start() || !school.newDatabase()) {
        std::printf("no server: %s\n", qPrintable(school.error()));
        return 1;
    }
    QElapsedTimer fill;
    fill.start();
    for (const char *statement : Fill) {
        if (!school.runAsSuperuser(statement)) {
            std::printf("fill failed: %s\n", qPrintable(school.error()));
            return 1;
        }
    }
    std::printf("filled 1000 pupils, 1000000 games, 20000000 answers in %.0f s\n", elapsedMs(fill) / 1000);

    {
        ClassServer server(school.connectionAs(QStringLiteral("teacher")));
        for (const PeriodChoice period : {PeriodChoice::ThisMonth, PeriodChoice::All}) {
            const ClassPeriod bounds = PeriodOf(period, QDate::currentDate());
            std::vector<double> times;
            for (int run = 0; run < Runs; ++run) {
                QElapsedTimer timer;
                timer.start();
                server.classOverview(QStringLiteral("5A"), bounds);
                times.push_back(elapsedMs(timer));
            }
            std::printf("the overview's query alone (%s): %.1f ms\n",
                        period == PeriodChoice::All ? "all time" : "this month", median(times));
        }
    }

    ScriptedDialogs dialogs;
    // No machine hive: the window reads the server only, no game files.
    AppServices services;
    services.dialogs = &dialogs;
    TClassForm window(school.connectionAs(QStringLiteral("teacher")), services);
    window.show();
    for (const PeriodChoice period : {PeriodChoice::ThisMonth, PeriodChoice::All}) {
        window.PeriodCombo->setCurrentIndex(int(period));
        std::vector<double> times;
        for (int run = 0; run < Runs; ++run) {
            times.push_back(timeUntil(window.Loader(), &ClassLoader::overviewLoaded, [&] { window.Refresh(); }));
            // The hard questions follow on the same thread; the next click waits for them.
            while (window.Loader().pending() > 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        std::printf("overview of %d pupils (%s) shown in %.1f ms (median of %d)\n",
                    window.Overview->Table->rowCount() - 1, period == PeriodChoice::All ? "all time" : "this month",
                    median(times), Runs);
    }
    std::vector<double> progress;
    for (int run = 0; run < Runs; ++run) {
        progress.push_back(timeUntil(window.Loader(), &ClassLoader::progressLoaded,
                                     [&] { Q_EMIT window.Overview->Table->cellDoubleClicked(0, 0); }));
    }
    std::printf("one pupil's progress (%d games) shown in %.1f ms (median of %d)\n",
                int(window.PupilView->progress().attempts.size()), median(progress), Runs);
    return 0;
}
