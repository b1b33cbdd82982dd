// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// bench_startup --history HIVE GAMES: writes the user hive HIVE of a pupil
// who has played GAMES games of 100 answers, as the program keeps them, for
// startup.sh to time the start-up with a long history.
//
// bench_startup PROGRAM_FOLDER: where the program's start-up goes. Runs the
// program's start-up in its own order up to the player window on screen and
// prints, for each part, the time it took and the memory (Pss) it added, one
// "PART<TAB>MS<TAB>PSS_KIB" line each. The costs that a part pays once for
// the whole program (accessibility, the font machinery, SQLite) are taken
// first, on their own, so the windows' lines show the windows alone. The
// movies' first frames (and the GIF decoder) are decoded on a second thread
// while the windows are made; their cost on their own follows in brackets,
// then the windows that the program creates on first use, for comparison.
// startup.sh runs it under Xvfb and prints the medians of several runs.
#include "FormStyle.h"
#include "GeneratedHistory.h"
#include "Hive.h"
#include "MovieFrames.h"
#include "MovieTable.h"
#include "PlayerUnit.h"
#include "RegistryUnit.h"
#include "VeskApplication.h"
#include "VeskProgram.h"
#include "VeskUnit.h"
#include "WordList.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHives.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QWindow>
#include <cstdio>

namespace {

// The process's proportional set size in KiB.
long long pssKib()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Prints each part's time and added memory.
class Breakdown
{
public:
    Breakdown()
    {
        m_pss = pssKib();
        m_clock.start();
    }

    void part(const char *name)
    {
        const double ms = double(m_clock.nsecsElapsed()) / 1e6;
        const long long pss = pssKib();
        std::printf("%s\t%.2f\t%lld\n", name, ms, pss - m_pss);
        m_pss = pss;
        m_clock.start(); // reading the memory figure is not part of the next part
    }

private:
    QElapsedTimer m_clock;
    long long m_pss = 0;
};

// A pupil named Anna with a history of games.
void writeLongHistory(const QString &hive, int games)
{
    Hive(hive).setValues(SplitKeyPath(QStringLiteral("Software\\vezezude\\players")),
                         {{QStringLiteral("Anna"), QStringLiteral("Anna")}});
    bench::keepGames(hive, QStringLiteral("Anna"), games);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && argv[1] == QByteArrayLiteral("--history")) {
        writeLongHistory(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
        return 0;
    }
    if (argc != 2) {
        std::fputs("usage: bench_startup PROGRAM_FOLDER\n       bench_startup --history HIVE GAMES\n", stderr);
        return 2;
    }
    const QString programFolder = QString::fromLocal8Bit(argv[1]);
    TempHives dir;
    const HivePaths hives = dir.hives;
    Hive(hives.machine)
        .setValues(SplitKeyPath(QStringLiteral("Software\\vezezude")), {{QStringLiteral("location"), programFolder}});
    // A pupil who has played before: the player list exists.
    Hive(hives.user)
        .setValues(SplitKeyPath(QStringLiteral("Software\\vezezude\\players")),
                   {{QStringLiteral("Anna"), QStringLiteral("Anna")}});
    ScriptedDialogs dialogs;
    const AppServices services{hives, &dialogs, {}};

    Breakdown breakdown;
    VeskApplication app(argc, argv);
    app.setDialogs(&dialogs);
    breakdown.part("Qt application, display");

    QAccessible::isActive(); // what the first text set on a widget sets up
    breakdown.part("accessibility: the session bus");

    for (const bool bold : {false, true})
        QFontMetrics(TimesFont(16, bold)).horizontalAdvance(QStringLiteral("VESK Voda"));
    breakdown.part("fonts");

    TRegOptions(hives).GetLocation();
    QStringList players;
    TRegOptions(hives).GetPlayers(players);
    breakdown.part("store");

    ReadWordList(WordListFilePath(programFolder));
    breakdown.part("word list");

    VeskProgram program;
    if (!program.create(services))
        qFatal("the windows could not be created");
    breakdown.part("windows: main, player");

    program.mainWindow()->show();
    // Waits for the window system's word rather than polling, so the figure
    // is not rounded up to a polling step.
    const QWidget *player = program.playerWindow();
    while (!player->isVisible() || !player->windowHandle()->isExposed()) {
        if (!dialogs.boxes.isEmpty())
            qFatal("start-up stopped: %s", qPrintable(dialogs.boxes.first().text));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    breakdown.part("showing: movies, player window, painting");

    // Parts in brackets are not added up: the first is the second thread's
    // work beside the windows, done once more here on its own; the others
    // are windows created on first use.
    for (const QString &movie : StartUpMovies(programFolder))
        MovieFrames frames(movie);
    breakdown.part("(second thread: first frames of the 6 movies)");
    program.aboutWindow();
    breakdown.part("(later, on first use: About window)");
    program.resultsWindow();
    breakdown.part("(later, on first use: results window)");
    return 0;
}
