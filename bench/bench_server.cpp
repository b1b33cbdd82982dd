// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Times the school's results server on a PostgreSQL server of its own,
// started here as the tests start theirs (support/PgServer.h) but writing
// to disk as a real one does (fsync on), stopped and removed at the end:
//
// 1. 250 pupils' machines sending at once against the default
//    max_connections of 100, directly and through PgBouncer.
// 2. A server holding a million attempts of 1,000 pupils (20 answers each,
//    twenty million answers), made on the server with generate_series: the
//    report of a class of 30 pupils and of the whole school, over all time
//    and since a date, in this process and through vezezude-class; and what
//    the teacher's window reads (one pupil's progress, a class's first
//    answers).
// 3. On that server, 30 pupils' machines sending at once, each attempt with
//    20 answers, through ResultsServer: attempts committed per second, one
//    attempt per transaction (a machine with one new game) and in the
//    outbox's batches (a machine sending what waited while the server was
//    away).
//
// Usage: bench_server [ATTEMPTS]   (default 1000000; fewer where the disk
// has no room for them, which the benchmark says)
//        bench_server --ingest     (3. alone, on an empty server, to compare
//                                   two builds turn by turn)
#include "BenchTiming.h"
#include "ClassReport.h"
#include "OutboxSender.h"
#include "ResultsServer.h"
#include "ServerSql.h"
#include "support/Attempts.h"
#include "support/PgBouncer.h"
#include "support/SchoolServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStorageInfo>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int Clients = 30;
constexpr int AttemptsPerClient = 400;
constexpr int AnswersPerAttempt = 20;
constexpr int Pupils = 1000;
constexpr int ClassSize = 30;
constexpr int Repeats = 7;
constexpr int Machines = 250;
constexpr int GamesPerMachine = 3;
constexpr int MachinePool = 20;
// What one stored attempt with its answers takes on disk, tables, indexes
// and write-ahead log together, measured with this benchmark; twice that is
// asked to be free before loading.
constexpr qint64 BytesPerAttempt = 3000;

// Why the benchmark stops: thrown, never from a thread, so that the
// PostgreSQL it started is stopped and its data removed on the way out.
struct Failure
{
    QString what;
};

[[noreturn]] void fail(const QString &what)
{
    throw Failure{what};
}

qint64 processCpuMillis()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto millis = [](const timeval &time) { return qint64(time.tv_sec) * 1000 + time.tv_usec / 1000; };
    return millis(usage.ru_utime) + millis(usage.ru_stime);
}

QString gigabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024 * 1024), 'f', 2) + QStringLiteral(" GB");
}

Attempt attemptOf(int number)
{
    const QDateTime ended = QDateTime::currentDateTimeUtc();
    AttemptBuilder attempt;
    attempt.type(GameType(number % GameTypeCount))
        .gameFile(QStringLiteral("game %1.vesk").arg(number % 50))
        .lines(AnswersPerAttempt)
        .played(ended.addSecs(-300), ended);
    for (int line = 1; line <= AnswersPerAttempt; ++line) {
        const bool right = (number + line) % 4 != 0;
        const QString word = QStringLiteral("word %1").arg(line);
        attempt.answer({line, 1, right ? word : QStringLiteral("another word"), word, 4, right,
                        qint64(800 + (number * line) % 3000)});
    }
    return attempt;
}

void exec(PgServer &server, const QString &database, const char *sql, const QVector<PgValue> &params = {})
{
    if (!server.runAsSuperuser(database, sql, params))
        fail(server.error());
}

// 30 threads, each a pupil machine with its own connection, send their
// attempts as fast as the server takes them, perTransaction at a time.
void sendingAtOnce(SchoolServer &school, int perTransaction)
{
    // The admin lets the pupils' login hold a connection for each of them
    // (init --pupil-connections).
    ClassServer(school.connectionAs(QStringLiteral("school_admin"))).init(std::nullopt, Clients);
    std::vector<std::vector<Attempt>> attempts(Clients);
    for (int client = 0; client < Clients; ++client) {
        for (int i = 0; i < AttemptsPerClient; ++i)
            attempts[client].push_back(attemptOf(client * AttemptsPerClient + i));
    }
    std::vector<std::unique_ptr<ResultsServer>> senders;
    for (int client = 0; client < Clients; ++client) {
        senders.push_back(std::make_unique<ResultsServer>(school.connectionAs(QStringLiteral("pupils"))));
        senders.back()->send(QStringLiteral("Pupil %1").arg(client), attemptOf(client)); // connected
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    const qint64 serverBefore = school.server().cpuMillis();
    const qint64 clientsBefore = processCpuMillis();
    QElapsedTimer timer;
    timer.start();
    for (int client = 0; client < Clients; ++client) {
        threads.emplace_back([&, client] {
            try {
                const QString player = QStringLiteral("Pupil %1").arg(client);
                for (size_t first = 0; first < attempts[client].size(); first += perTransaction) {
                    QVector<QueuedAttempt> batch;
                    for (size_t i = first; i < std::min(attempts[client].size(), first + perTransaction); ++i)
                        batch.append({player, attempts[client][i]});
                    senders[client]->send(batch);
                }
            } catch (const ServerError &error) {
                std::fprintf(stderr, "%s\n", qPrintable(error.message()));
                ++failures;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const double seconds = elapsedMs(timer) / 1000;
    const qint64 serverCpu = school.server().cpuMillis() - serverBefore;
    const qint64 clientsCpu = processCpuMillis() - clientsBefore;
    if (failures > 0)
        fail(QStringLiteral("%1 senders failed").arg(failures.load()));
    const int sent = Clients * AttemptsPerClient;
    std::printf("%d clients sending at once, %d %s per transaction: %d attempts of %d answers in %.2f s: "
                "%.0f attempts/s committed\n",
                Clients, perTransaction, perTransaction == 1 ? "attempt" : "attempts", sent, AnswersPerAttempt, seconds,
                sent / seconds);
    // The clients share this machine's processors with the server; on a
    // school's network they do not.
    std::printf("  processor time per attempt: server %.3f ms, the 30 clients %.3f ms\n", double(serverCpu) / sent,
                double(clientsCpu) / sent);
}

// 250 pupils' machines that all finish games at once, each sending its
// outbox as the program does (connect, send, disconnect; on a server that
// cannot take it now, wait and try again), against a server of the
// default max_connections of 100, directly or through PgBouncer in
// transaction mode. A teacher asks for a report in the middle of it.
void manyMachines(SchoolServer &school, bool pooled)
{
    if (!school.newDatabase())
        fail(school.error());
    PgBouncer pooler(school.server(),
                     {{QStringLiteral("pupils"), SchoolServer::passwordOf(QStringLiteral("pupils"))},
                      {QStringLiteral("teacher"), SchoolServer::passwordOf(QStringLiteral("teacher"))}},
                     MachinePool);
    if (pooled && !pooler.start())
        fail(pooler.error());
    const auto connectionAs = [&](const QString &login) {
        return pooled ? pooler.connectionString(school.database(), login, SchoolServer::passwordOf(login))
                      : school.connectionAs(login);
    };

    std::atomic<bool> running{true};
    std::atomic<qint64> mostConnections{0};
    std::thread watching([&] {
        PgConnection watcher(school.server().adminConnectionString(school.database()), ServerTimeouts{10, 0});
        while (running) {
            const qint64 now =
                watcher.exec("SELECT count(*) FROM pg_stat_activity WHERE usename = 'pupils'").integer(0, 0);
            mostConnections = std::max(mostConnections.load(), now);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    std::atomic<int> retries{0};
    QString firstRetry; // written by the first machine to retry only
    std::atomic<int> refused{0};
    std::vector<double> latencies(Machines);
    std::vector<std::thread> machines;
    QElapsedTimer timer;
    timer.start();
    for (int machine = 0; machine < Machines; ++machine) {
        machines.emplace_back([&, machine] {
            QVector<QueuedAttempt> outbox;
            for (int game = 0; game < GamesPerMachine; ++game)
                outbox.append({QStringLiteral("Pupil %1").arg(machine), attemptOf(machine * GamesPerMachine + game)});
            for (bool sent = false; !sent;) {
                try {
                    QElapsedTimer send;
                    send.start();
                    ResultsServer(connectionAs(QStringLiteral("pupils"))).send(outbox);
                    latencies[size_t(machine)] = elapsedMs(send);
                    sent = true;
                } catch (const ServerError &error) {
                    if (error.cause() != ServerError::Cause::Unreachable) {
                        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
                        ++refused;
                        return;
                    }
                    // The program tries again a minute later; here a
                    // moment later, so that the run stays short.
                    if (retries++ == 0)
                        firstRetry = error.message();
                    std::this_thread::sleep_for(std::chrono::milliseconds(50 + (machine * 37) % 200));
                }
            }
        });
    }
    // The teacher's window tries again after a refused connection; here a
    // fifth of a second later rather than a minute.
    QElapsedTimer teacherClock;
    int teacherTries = 0;
    bool teacherAnswered = false;
    double teacherMs = 0;
    std::thread teaching([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        teacherClock.start();
        while (!teacherAnswered && teacherTries < 100) {
            ++teacherTries;
            try {
                ClassServer(connectionAs(QStringLiteral("teacher"))).overview({});
                teacherAnswered = true;
            } catch (const ServerError &) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        }
        teacherMs = elapsedMs(teacherClock);
    });
    for (std::thread &machine : machines)
        machine.join();
    teaching.join();
    const double seconds = elapsedMs(timer) / 1000;
    running = false;
    watching.join();

    const qint64 arrived = school.count("SELECT count(*) FROM vezezude.attempts");
    std::sort(latencies.begin(), latencies.end());
    std::printf("%d machines sending %d games each at once, %s, max_connections 100:\n", Machines, GamesPerMachine,
                pooled ? "through PgBouncer (transaction mode, 20 server connections)" : "directly");
    std::printf("  %lld of %d games arrived in %.2f s (%d refused); %d tries again after a busy server\n", arrived,
                Machines * GamesPerMachine, seconds, refused.load(), retries.load());
    if (retries > 0)
        std::printf("  the first refusal: %s\n", qPrintable(firstRetry));
    std::printf(
        "  a machine's send (connect, %d games, disconnect), p50 %.1f ms, p95 %.1f ms; the pupils' login held at "
        "most %lld server connections\n",
        GamesPerMachine, latencies[latencies.size() / 2], latencies[latencies.size() * 95 / 100],
        mostConnections.load());
    std::printf("  a teacher's report meanwhile: %s after %d connection tries, %.0f ms\n",
                teacherAnswered ? "answered" : "NOT answered", teacherTries, teacherMs);
    if (arrived != Machines * GamesPerMachine || refused > 0)
        fail(QStringLiteral("games were lost"));
}

// The pupils, their classes, their attempts and answers and the sums, made
// on the server. The answers' key is made after their rows, as a bulk load
// does.
void load(SchoolServer &school, int attempts)
{
    PgServer &server = school.server();
    const QString database = school.database();
    QElapsedTimer timer;
    timer.start();
    exec(server, database, R"(
        INSERT INTO vezezude.pupils (player, player_key, account)
        SELECT format('Pupil %s', g), format('pupil %s', g), 'pupils' FROM generate_series(1, $1::integer) AS g)",
         {Pupils});
    exec(server, database, R"(
        INSERT INTO vezezude.classes (name)
        SELECT format('Class %s', g) FROM generate_series(1, ($1::integer + $2::integer - 1) / $2::integer) AS g)",
         {Pupils, ClassSize});
    exec(server, database, R"(
        INSERT INTO vezezude.class_members (class_no, pupil_no)
        SELECT c.class_no, p.pupil_no
        FROM vezezude.pupils p
        JOIN vezezude.classes c ON c.name = format('Class %s', (substr(p.player, 7)::integer - 1) / $1::integer + 1))",
         {ClassSize});
    // A game every 30 seconds over the last year, the pupils taking turns.
    exec(server, database, R"(
        INSERT INTO vezezude.attempts (id, pupil_no, game_type, game_file, lines, right_count, wrong_count, steps,
                                       started_at, ended_at, received_at, finished, median_millis)
        SELECT gen_random_uuid(), p.pupil_no, (g / $2::integer) % 6, format('game %s.vesk', g % 50), 20,
               10 + g % 11, 10 - g % 11, 20, now() - make_interval(secs => g * 30 + 300),
               now() - make_interval(secs => g * 30), now() - make_interval(secs => g * 30), true, 1500 + g % 1000
        FROM generate_series(0, $1::integer - 1) AS g
        JOIN vezezude.pupils p ON p.player = format('Pupil %s', g % $2::integer + 1))",
         {attempts, Pupils});
    exec(server, database, "ALTER TABLE vezezude.answers DROP CONSTRAINT answers_pkey");
    exec(server, database, R"(
        INSERT INTO vezezude.answers (attempt_no, seq, line, point, choices, millis, is_right, caption, right_caption)
        SELECT a.attempt_no, s, s, 1, 4, 800 + (a.attempt_no * s) % 3000, s <= a.right_count,
               CASE WHEN s <= a.right_count THEN format('word %s', s) ELSE 'another word' END, format('word %s', s)
        FROM vezezude.attempts a, generate_series(1, $1::integer) AS s)",
         {AnswersPerAttempt});
    exec(server, database, "ALTER TABLE vezezude.answers ADD PRIMARY KEY (attempt_no, seq)");
    exec(server, database, ServerSql::FillPupilQuestions);
    exec(server, database, R"(
        INSERT INTO vezezude.totals (pupil_no, game_type, games, right_count, wrong_count, last_played)
        SELECT pupil_no, game_type, count(*), sum(right_count), sum(wrong_count), max(ended_at)
        FROM vezezude.attempts GROUP BY pupil_no, game_type)");
    exec(server, database, "VACUUM (ANALYZE)");
    std::printf("loaded %d attempts of %d pupils with %lld answers in %.0f s; the data folder holds %s\n", attempts,
                Pupils, qint64(attempts) * AnswersPerAttempt, elapsedMs(timer) / 1000,
                qPrintable(gigabytes(server.dataSize())));
}

// The first call and the median of the repeats after it, in ms.
template<typename Call>
void timed(const char *what, Call call)
{
    QElapsedTimer timer;
    timer.start();
    call();
    const double first = elapsedMs(timer);
    std::printf("  %-58s %8.1f ms (first %.1f ms)\n", what, median(timeRuns(Repeats, call)), first);
}

void reports(SchoolServer &school, int attempts)
{
    ClassServer teacher(school.connectionAs(QStringLiteral("teacher")));
    ReportFilter oneClass;
    oneClass.className = QStringLiteral("Class 7");
    ReportFilter wholeSchool;
    const QDateTime monthAgo = QDateTime::currentDateTimeUtc().addDays(-30);
    ReportFilter classThisMonth = oneClass;
    classThisMonth.since = monthAgo;
    ReportFilter schoolThisMonth;
    schoolThisMonth.since = monthAgo;
    ReportFilter classThisYear = oneClass;
    classThisYear.since = QDateTime::currentDateTimeUtc().addYears(-1);
    ReportFilter schoolThisYear;
    schoolThisYear.since = classThisYear.since;

    qsizetype lines = 0;
    const auto report = [&](const ReportFilter &filter) {
        return [&teacher, &lines, filter] {
            lines = ClassReportText(ClassReportLines(teacher.overview(filter))).count(u'\n');
        };
    };
    std::printf("reports, in this process over one connection (median of %d after the first):\n", Repeats);
    timed("class report (30 pupils, all types, all time)", report(oneClass));
    timed("whole-school report (1,000 pupils, all time)", report(wholeSchool));
    timed("class report since a month ago", report(classThisMonth));
    timed("whole-school report since a month ago", report(schoolThisMonth));
    timed("class report since a year ago (every game counted)", report(classThisYear));
    timed("whole-school report since a year ago (every game counted)", report(schoolThisYear));
    std::printf("  (the whole-school report has %lld lines)\n", qint64(lines));

    std::printf("reports through vezezude-class (start, connect, report, print):\n");
    const auto command = [&school](const QStringList &arguments) {
        return [&school, arguments] {
            QProcess process;
            process.start(QStringLiteral(VESK_CLASS_COMMAND),
                          QStringList{QStringLiteral("--server"), school.connectionAs(QStringLiteral("teacher"))}
                              + arguments);
            if (!process.waitForFinished(120000) || process.exitCode() != 0)
                fail(QStringLiteral("vezezude-class failed: ") + QString::fromUtf8(process.readAllStandardError()));
        };
    };
    timed("vezezude-class report --class \"Class 7\"", command({"report", "--class", "Class 7"}));
    timed("vezezude-class report", command({"report"}));

    std::printf("what the teacher's window reads:\n");
    const QByteArray pupilsShare = QStringLiteral("one pupil's progress (%L1 games, %L2 answers)")
                                       .arg(attempts / Pupils)
                                       .arg(qint64(attempts / Pupils) * AnswersPerAttempt)
                                       .toUtf8();
    timed(pupilsShare.constData(), [&] { teacher.progress({QStringLiteral("Pupil 215"), QStringLiteral("pupils")}); });
    const QString className = oneClass.className;
    const ClassPeriod thisWeek{QDateTime::currentDateTimeUtc().addDays(-7), {}};
    timed("first answers of a class, this week", [&] { teacher.firstChoices(className, thisWeek); });
    timed("first answers of a class, all time", [&] { teacher.firstChoices(className, {}); });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool ingestOnly = argc > 1 && QByteArray(argv[1]) == "--ingest";
    int attempts = argc > 1 && !ingestOnly ? QByteArray(argv[1]).toInt() : 1000000;
    if (attempts < Pupils) {
        std::fprintf(stderr, "bench_server: give at least %d attempts\n", Pupils);
        return 1;
    }

    // A school's server writes every commit to disk; the memory settings
    // are those of a modest dedicated one.
    SchoolServer school({QStringLiteral("shared_buffers = 1GB"), QStringLiteral("max_wal_size = 4GB"),
                         QStringLiteral("maintenance_work_mem = 512MB"), QStringLiteral("work_mem = 32MB")});
    if (!school.start() || !school.newDatabase()) {
        std::fprintf(stderr, "bench_server: %s\n", qPrintable(school.error()));
        return 1;
    }
    std::printf("PostgreSQL in %s, fsync on, shared_buffers 1GB\n", qPrintable(school.server().folder()));

    try {
        if (ingestOnly) {
            sendingAtOnce(school, 1);
            sendingAtOnce(school, OutboxSender::BatchSize);
            return 0;
        }
        manyMachines(school, false);
        manyMachines(school, true);

        const qint64 free = QStorageInfo(school.server().folder()).bytesAvailable();
        const qint64 wanted = 2 * BytesPerAttempt * attempts;
        std::printf("disk: %s free where the server keeps its data; %d attempts want about %s\n",
                    qPrintable(gigabytes(free)), attempts, qPrintable(gigabytes(wanted)));
        if (wanted > free) {
            attempts = int(std::max<qint64>(Pupils, free / (2 * BytesPerAttempt)));
            std::printf("not enough room: measuring with %d attempts instead\n", attempts);
        }
        if (!school.newDatabase())
            fail(school.error());
        load(school, attempts);
        reports(school, attempts);
        std::printf("sending to the server of %d attempts:\n", attempts);
        sendingAtOnce(school, 1);
        sendingAtOnce(school, OutboxSender::BatchSize);
    } catch (const ServerError &error) {
        std::fprintf(stderr, "bench_server: %s\n", qPrintable(error.message()));
        return 1;
    } catch (const Failure &failure) {
        std::fprintf(stderr, "bench_server: %s\n", qPrintable(failure.what));
        return 1;
    }
    return 0;
}
