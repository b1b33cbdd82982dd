// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Times the pupils' machines asking the school's server for the games
// assigned to their classes, on a PostgreSQL server of its own (writing to
// disk as a real one does) behind a PgBouncer in transaction mode, as a
// district runs it: 1,000 pupils in classes of 30, each class holding
// three games of about 15 KB, and all 1,000 machines asking at once, each
// on a connection of its own through the pooler:
//
// 1. with the stamp of the set they hold, which has not changed: no game's
//    bytes come back;
// 2. after a new game was assigned to every class: the whole new set comes
//    back.
//
// It prints, for each, the median and 99th percentile of an ask as the
// machines saw it (with the wait in the pooler's queue, since all ask at
// the same moment), the time all of them took, and the server's processor
// time per ask; then the same asks of one machine alone, one after the
// other: what each ask costs without a queue.
#include "BenchTiming.h"
#include "ClassServer.h"
#include "ResultsServer.h"
#include "ServerSql.h"
#include "support/PgBouncer.h"
#include "support/SchoolServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int Machines = 1000;
constexpr int ClassSize = 30;
constexpr int GamesPerClass = 3;
constexpr int GameLines = 200;
constexpr int PoolSize = 20;

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "bench_assigned: %s\n", qPrintable(what));
    std::exit(1);
}

// Holds every machine until all have arrived, so that they ask at once.
class Gate
{
public:
    explicit Gate(int parties) : m_parties(parties) {}

    void arriveAndWait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int round = m_round;
        if (++m_arrived == m_parties) {
            m_arrived = 0;
            ++m_round;
            m_opened.notify_all();
            return;
        }
        m_opened.wait(lock, [&] { return m_round != round; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    int m_parties;
    int m_arrived = 0;
    int m_round = 0;
};

QString className(int pupil)
{
    return QStringLiteral("Class %1").arg(pupil / ClassSize + 1);
}

QString player(int pupil)
{
    return QStringLiteral("Pupil %1").arg(pupil + 1);
}

// A One Word game of about 15 KB; each name gets lines of its own.
GameToAssign game(const QString &name)
{
    QByteArray bytes;
    for (int line = 0; line < GameLines; ++line)
        bytes += QStringLiteral("The|quick|brown|fox|%1|jumps|over|the|lazy|dog|at|line|%2.\r\n")
                     .arg(name)
                     .arg(line)
                     .toUtf8();
    return {name, GameType::OneWord, bytes};
}

void assignToEveryClass(ClassServer &teacher, const QString &name)
{
    const GameToAssign assigned = game(name);
    for (int pupil = 0; pupil < Machines; pupil += ClassSize)
        teacher.assignGame(assigned, className(pupil));
}

void prepare(SchoolServer &school)
{
    ClassServer admin(school.connectionAs(QStringLiteral("school_admin")));
    for (int pupil = 0; pupil < Machines; ++pupil)
        admin.addToClass(className(pupil), {player(pupil), QStringLiteral("pupils")});
    ClassServer teacher(school.connectionAs(QStringLiteral("teacher")));
    for (int number = 1; number <= GamesPerClass; ++number)
        assignToEveryClass(teacher, QStringLiteral("one assigned %1.vesk").arg(number));
    if (!school.runAsSuperuser("VACUUM (ANALYZE)"))
        fail(school.error());
}

struct Round
{
    std::vector<double> millis;
    std::vector<int> games; // per machine; -1 for "unchanged"
    double wallMs = 0;
    qint64 serverCpuMs = 0;
};

void print(const char *what, Round round)
{
    std::sort(round.millis.begin(), round.millis.end());
    std::printf("  %-44s median %6.1f ms, p99 %6.1f ms; all %d in %6.0f ms; server processor %.2f ms per ask\n", what,
                round.millis[round.millis.size() / 2], round.millis[round.millis.size() * 99 / 100], Machines,
                round.wallMs, double(round.serverCpuMs) / Machines);
}

constexpr int Repeats = 201;

template<typename Ask>
void printAlone(const char *what, Ask ask)
{
    std::vector<double> millis = timeRuns(Repeats, ask);
    std::sort(millis.begin(), millis.end());
    std::printf("  %-44s median %6.2f ms, p99 %6.2f ms\n", what, millis[millis.size() / 2],
                millis[millis.size() * 99 / 100]);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SchoolServer school({QStringLiteral("shared_buffers = 256MB")});
    if (!school.start() || !school.newDatabase())
        fail(school.error());
    PgBouncer pooler(school.server(), {{QStringLiteral("pupils"), SchoolServer::passwordOf(QStringLiteral("pupils"))}},
                     PoolSize, Machines + 100);
    if (!pooler.start())
        fail(pooler.error());
    const QString connection =
        pooler.connectionString(school.database(), QStringLiteral("pupils"), SchoolServer::passwordOf("pupils"));
    std::printf("PostgreSQL in %s, fsync on; PgBouncer in transaction mode, %d server connections\n",
                qPrintable(school.server().folder()), PoolSize);

    try {
        prepare(school);
    } catch (const ServerError &error) {
        fail(error.message());
    }
    std::printf("%d pupils in classes of %d, %d games of %d lines (%lld bytes) assigned to each class\n", Machines,
                ClassSize, GamesPerClass, GameLines, qint64(game(QStringLiteral("one assigned 1.vesk")).bytes.size()));

    // Each machine: connect and fetch the set it does not yet hold, then
    // the rounds, every machine asking at the same moment.
    Gate gate(Machines + 1);
    Round first, unchanged, newGame;
    for (Round *round : {&first, &unchanged, &newGame}) {
        round->millis.assign(Machines, 0);
        round->games.assign(Machines, 0);
    }
    std::atomic<int> failures{0};
    QString firstFailure;
    std::mutex failureMutex;
    std::vector<std::thread> machines;
    for (int machine = 0; machine < Machines; ++machine) {
        machines.emplace_back([&, machine] {
            ResultsServer server(connection, ServerTimeouts{30, 60});
            QString stamp;
            const auto ask = [&](Round &round) {
                QElapsedTimer timer;
                timer.start();
                try {
                    const std::optional<AssignedGames> assigned = server.assignedGames(player(machine), stamp);
                    round.millis[size_t(machine)] = elapsedMs(timer);
                    round.games[size_t(machine)] = assigned ? int(assigned->games.size()) : -1;
                    if (assigned)
                        stamp = assigned->stamp;
                } catch (const ServerError &error) {
                    if (failures++ == 0) {
                        std::lock_guard<std::mutex> lock(failureMutex);
                        firstFailure = error.message();
                    }
                }
            };
            gate.arriveAndWait();
            ask(first);
            gate.arriveAndWait();
            gate.arriveAndWait();
            ask(unchanged);
            gate.arriveAndWait();
            gate.arriveAndWait();
            ask(newGame);
            gate.arriveAndWait();
        });
    }
    const auto runRound = [&](Round &round) {
        const qint64 cpuBefore = school.server().cpuMillis();
        QElapsedTimer timer;
        gate.arriveAndWait();
        timer.start();
        gate.arriveAndWait();
        round.wallMs = elapsedMs(timer);
        round.serverCpuMs = school.server().cpuMillis() - cpuBefore;
    };
    runRound(first);
    runRound(unchanged);
    try {
        ClassServer teacher(school.connectionAs(QStringLiteral("teacher")));
        assignToEveryClass(teacher, QStringLiteral("one assigned new.vesk"));
    } catch (const ServerError &error) {
        fail(error.message());
    }
    runRound(newGame);
    for (std::thread &machine : machines)
        machine.join();
    if (failures > 0)
        fail(QStringLiteral("%1 asks failed; the first: %2").arg(failures.load()).arg(firstFailure));

    const auto all = [](const Round &round, int games) {
        return std::all_of(round.games.begin(), round.games.end(), [games](int got) { return got == games; });
    };
    if (!all(first, GamesPerClass) || !all(unchanged, -1) || !all(newGame, GamesPerClass + 1))
        fail(QStringLiteral("a machine got another set than its class's"));

    std::printf("%d machines asking at once through PgBouncer:\n", Machines);
    print("connecting, then the whole set (3 games)", first);
    print("an unchanged set (no bytes)", unchanged);
    print("after one new game (the whole set, 4 games)", newGame);

    std::printf("one machine asking alone, %d times each:\n", Repeats);
    try {
        ResultsServer server(connection);
        const QString stamp = server.assignedGames(player(0), {})->stamp;
        printAlone("an unchanged set (no bytes)", [&] { server.assignedGames(player(0), stamp); });
        printAlone("the whole set (4 games)", [&] { server.assignedGames(player(0), {}); });
    } catch (const ServerError &error) {
        fail(error.message());
    }
    return 0;
}
