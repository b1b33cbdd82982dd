// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassServer.h"
#include "ResultsServer.h"
#include "ServerSql.h"
#include "support/Attempts.h"
#include "support/PgBouncer.h"
#include "support/SchoolServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QElapsedTimer>
#include <QTest>
#include <QUuid>

#include <thread>

// Both types serve as data columns: the expected cause of a refusal, and aids that may be absent.
Q_DECLARE_METATYPE(ServerError::Cause)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Cause = ServerError::Cause;

// Fields go in the order line, point, caption, right caption, choices, right, milliseconds; point
// is 1, there are 4 choices, and an answer is right when both captions match.
AttemptAnswer answer(int line, const QString &caption, const QString &rightCaption, qint64 millis)
{
    return {line, 1, caption, rightCaption, 4, caption == rightCaption, millis};
}

// A 12-line one-word game with three answers, two right and one wrong, so right_count is 2 for
// each attempt; each call yields an attempt with its own id, which the distinct-id counts below
// rely on.
Attempt attempt(const QString &gameFile = QStringLiteral("one animals.vesk"))
{
    return AttemptBuilder()
        .type(GameType::OneWord)
        .gameFile(gameFile)
        .lines(12)
        .answers({answer(1, QStringLiteral("cat"), QStringLiteral("cat"), 1800),
                  answer(2, QStringLiteral("dog"), QStringLiteral("fox"), 2500),
                  answer(3, QStringLiteral("owl"), QStringLiteral("owl"), 1200)})
        .played(QDateTime(QDate(2026, 3, 2), QTime(9, 15, 0, 250), Qt::UTC),
                QDateTime(QDate(2026, 3, 2), QTime(9, 21, 40, 125), Qt::UTC));
}

// The error a send raised, or nothing when it worked.
std::optional<ServerError> trySend(ResultsServer &server, const QString &player, const Attempt &game)
{
    // Only ServerError is turned into a value; any other exception still leaves the test.
    try {
        server.send(player, game);
        return std::nullopt;
    } catch (const ServerError &error) {
        return error;
    }
}

// Opens a new ResultsServer for this one send, as another machine's program would.
std::optional<ServerError> trySend(const QString &connection, const QString &player, const Attempt &game,
                                   ServerTimeouts timeouts = {})
{
    ResultsServer server(connection, timeouts);
    return trySend(server, player, game);
}

// Turning the outcome into bytes lets a QCOMPARE with "no error" print the server's message when a
// send fails.
QByteArray describe(const std::optional<ServerError> &error)
{
    return error ? error->message().toUtf8() : QByteArray("no error");
}

} // namespace

class TestResultsServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The server is started once for the whole test case; if it cannot start, no test runs.
    void initTestCase();
    // A new database before every test function and data row keeps all counts starting from zero.
    void init();

    void attemptArrivesOnceWithItsAnswers();
    void sendersInThreadsOfTheirOwn();
    void stoppedServerFailsAtOnceThenIsReachedAgain();
    void killedInTheMiddleOfASend();
    void frozenServerTimesOut_data();
    void frozenServerTimesOut();
    void refusalsNameTheirCause_data();
    void refusalsNameTheirCause();
    void loginsCannotTouchTheTables_data();
    void loginsCannotTouchTheTables();
    void forgetLeavesNothingAndResendsAreDropped();
    void hostileNamesStoredExactly_data();
    void hostileNamesStoredExactly();
    void textWithNulIsRefusedWhole();
    void whatCannotBeAGameIsRefused_data();
    void whatCannotBeAGameIsRefused();
    void passwordNeverShownOutsideTheCommandLine();
    void sendsThroughAPoolerArriveOnce();
    void aidsArriveAsSent_data();
    void aidsArriveAsSent();
    void olderProgramsAreStillServed_data();
    void olderProgramsAreStillServed();
    void refusedDataLeavesTheConnectionUsable_data();
    void refusedDataLeavesTheConnectionUsable();
    void aBatchArrivesWholeOrNotAtAll_data();
    void aBatchArrivesWholeOrNotAtAll();

private:
    qint64 attemptsWithId(const QString &id);

    SchoolServer m_school;
};

void TestResultsServer::initTestCase()
{
    QVERIFY2(m_school.start(), qPrintable(m_school.error()));
}

void TestResultsServer::init()
{
    QVERIFY2(m_school.newDatabase(), qPrintable(m_school.error()));
}

qint64 TestResultsServer::attemptsWithId(const QString &id)
{
    // The id is cast to uuid on the server, so ids are matched as UUIDs rather than as text.
    return m_school.count("SELECT count(*) FROM vezezude.attempts WHERE id = $1::uuid", {id});
}

void TestResultsServer::attemptArrivesOnceWithItsAnswers()
{
    const Attempt game = attempt();
    // One sender, so the first two sends share its connection.
    ResultsServer sender(m_school.connectionAs("anna"));
    // The same sender sends the attempt twice, and both sends report success.
    QCOMPARE(describe(trySend(sender, "Anna", game)), QByteArray("no error"));
    QCOMPARE(describe(trySend(sender, "Anna", game)), QByteArray("no error"));
    // Another machine's program sending the same attempt again.
    QCOMPARE(describe(trySend(m_school.connectionAs("anna"), "Anna", game)), QByteArray("no error"));

    // Three sends give one row, and the answers are not repeated either.
    QCOMPARE(attemptsWithId(game.id), 1);
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.answers"), game.answers.size());
    // One totals row counts the single game, not the three sends.
    QCOMPARE(m_school.count("SELECT games FROM vezezude.totals"), 1);
    // Times are read back as whole milliseconds since the epoch, so the sub-second parts of the
    // game's start and end are compared exactly.
    const auto stored = m_school.runAsSuperuser(R"(
        SELECT player, account, game_type, game_file, lines, right_count, wrong_count, steps, finished,
               (extract(epoch FROM started_at) * 1000)::bigint, (extract(epoch FROM ended_at) * 1000)::bigint,
               received_at > ended_at
        FROM vezezude.attempt_list)");
    QVERIFY2(stored, qPrintable(m_school.error()));
    QCOMPARE(stored->text(0, 0), "Anna");
    QCOMPARE(stored->text(0, 1), "anna"); // the database login that sent it
    // The game type is stored as its integer value.
    QCOMPARE(stored->integer(0, 2), int(game.type));
    QCOMPARE(stored->text(0, 3), game.gameFile);
    QCOMPARE(stored->integer(0, 4), game.lines);
    QCOMPARE(stored->integer(0, 5), game.right);
    QCOMPARE(stored->integer(0, 6), game.wrong);
    QCOMPARE(stored->integer(0, 7), game.steps);
    QCOMPARE(stored->boolean(0, 8), game.finished);
    QCOMPARE(stored->utcFromMillis(0, 9), game.startedAt);
    QCOMPARE(stored->utcFromMillis(0, 10), game.endedAt);
    QVERIFY(stored->boolean(0, 11)); // the server's own time of receipt, later than the game

    // seq keeps the answers in the order they were sent, so the lists compare element by element.
    const auto answers = m_school.runAsSuperuser(R"(
        SELECT line, point, caption, right_caption, choices, is_right, millis FROM vezezude.answer_list ORDER BY seq)");
    QVERIFY2(answers, qPrintable(m_school.error()));
    QVector<AttemptAnswer> read;
    for (int row = 0; row < answers->rows(); ++row) {
        // Rebuilt in the same field order that answer() uses.
        read.append({int(answers->integer(row, 0)), int(answers->integer(row, 1)), answers->text(row, 2),
                     answers->text(row, 3), int(answers->integer(row, 4)), answers->boolean(row, 5),
                     answers->integer(row, 6)});
    }
    QCOMPARE(read, game.answers);
}

void TestResultsServer::sendersInThreadsOfTheirOwn()
{
    // Four threads of fifteen attempts each give 60 distinct attempts.
    constexpr int Threads = 4;
    constexpr int Each = 15;
    QVector<Attempt> games;
    for (int i = 0; i < Threads * Each; ++i)
        games.append(attempt());
    std::vector<std::thread> senders;
    // Each thread writes only its own slot, and the slots are read only after every join.
    QVector<QByteArray> failures(Threads);
    for (int t = 0; t < Threads; ++t) {
        senders.emplace_back([&, t] {
            // Each thread has its own sender and its own pupil login, picked in turn from the
            // school's pupils, while all of them send under one player name.
            ResultsServer sender(m_school.connectionAs(SchoolServer::Pupils[t % SchoolServer::Pupils.size()]));
            // A thread stops at its first failure.
            for (int i = 0; i < Each && failures[t].isEmpty(); ++i) {
                // Each thread sends its own attempts and its neighbour's.
                const auto error = trySend(sender, "Anna", games[t * Each + i]);
                // Thread t also sends the games of thread (t + 1) % 4, so thread 3 sends thread
                // 0's games: every attempt goes twice, from two threads at once.
                const auto again = trySend(sender, "Anna", games[((t + 1) % Threads) * Each + i]);
                if (error || again)
                    failures[t] = describe(error ? error : again);
            }
        });
    }
    for (std::thread &sender : senders)
        sender.join();
    // An empty entry means that thread never failed.
    for (const QByteArray &failure : std::as_const(failures))
        QCOMPARE(failure, QByteArray());
    // 60 rows, and totals summing to 60, though 120 sends were made.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempts"), Threads * Each);
    QCOMPARE(m_school.count("SELECT sum(games) FROM vezezude.totals"), Threads * Each);
}

void TestResultsServer::stoppedServerFailsAtOnceThenIsReachedAgain()
{
    ResultsServer sender(m_school.connectionAs("anna"));
    // This first send leaves the sender with an open connection, which the stop then kills.
    QCOMPARE(describe(trySend(sender, "Anna", attempt())), QByteArray("no error"));
    QVERIFY2(m_school.server().stop(), qPrintable(m_school.error()));

    const Attempt waiting = attempt();
    QElapsedTimer clock;
    clock.start();
    const auto down = trySend(sender, "Anna", waiting);
    QVERIFY(down);
    QCOMPARE(down->cause(), Cause::Unreachable);
    QVERIFY2(down->message().startsWith("Cannot connect to the results server: "), qPrintable(down->message()));
    // A failed connection must be reported within one second, not after a timeout.
    QVERIFY(clock.elapsed() < 1000); // a server that is down is known at once

    // The kept connection died with the server; the same sender reconnects.
    QVERIFY2(m_school.server().start(), qPrintable(m_school.error()));
    QCOMPARE(describe(trySend(sender, "Anna", waiting)), QByteArray("no error"));
    // The attempt sent before the stop and the one sent after the restart make two rows.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempts"), 2);
}

void TestResultsServer::killedInTheMiddleOfASend()
{
    const Attempt game = attempt();
    // A transaction of the admin's holds the lock that the send must wait
    // for, so the send is surely under way when the server is killed.
    std::optional<PgConnection> blocker;
    // Both are optional so they can be built inside the try, where a connection failure becomes
    // QFAIL; the transaction stays open, holding the lock, until the server is killed.
    std::optional<PgTransaction> blocking;
    try {
        // A ten-second connect timeout and no statement timeout, so the admin's own session never
        // gives up.
        blocker.emplace(m_school.adminConnection(), ServerTimeouts{10, 0});
        blocking.emplace(*blocker);
        // A SHARE lock conflicts with the inserts of a send, so the send blocks inside its
        // transaction.
        blocker->exec("LOCK TABLE vezezude.attempts IN SHARE MODE");
    } catch (const ServerError &error) {
        QFAIL(qPrintable(error.message()));
    }
    std::optional<ServerError> failure;
    // failure is written by the thread and read only after join.
    std::thread sending([&] { failure = trySend(m_school.connectionAs("anna"), "Anna", game); });

    QElapsedTimer clock;
    clock.start();
    qint64 waiting = 0;
    // Polls for at most 30 seconds until the pupil's session shows up waiting on a lock, so the
    // kill surely comes in the middle of the send.
    while (waiting == 0 && clock.elapsed() < 30000)
        waiting =
            m_school.count("SELECT count(*) FROM pg_stat_activity WHERE usename = 'anna' AND wait_event_type = 'Lock'");
    // Killing the server breaks the blocked connection, which lets the thread finish and the join
    // return.
    const bool killed = m_school.server().crash();
    sending.join();
    // Exactly one session was seen waiting, which shows the send was under way.
    QCOMPARE(waiting, 1);
    QVERIFY2(killed, qPrintable(m_school.error()));

    QVERIFY(failure);
    QCOMPARE(failure->cause(), Cause::Unreachable);
    // The error text stays on one line.
    QVERIFY2(!failure->message().contains(u'\n'), qPrintable(failure->message()));

    QVERIFY2(m_school.server().start(), qPrintable(m_school.error()));
    // The interrupted transaction never committed, so nothing of the game is stored.
    QCOMPARE(attemptsWithId(game.id), 0);
    // Sending again after the restart stores the game, and one more send still leaves one row and
    // its three answers.
    QCOMPARE(describe(trySend(m_school.connectionAs("anna"), "Anna", game)), QByteArray("no error"));
    QCOMPARE(describe(trySend(m_school.connectionAs("anna"), "Anna", game)), QByteArray("no error"));
    QCOMPARE(attemptsWithId(game.id), 1);
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.answers"), game.answers.size());
}

void TestResultsServer::frozenServerTimesOut_data()
{
    // Whether the sender already holds a connection when the server freezes.
    QTest::addColumn<bool>("connectedBefore");
    QTest::newRow("while connecting") << false;
    QTest::newRow("on a connection open since an earlier send") << true;
}

void TestResultsServer::frozenServerTimesOut()
{
    QFETCH(bool, connectedBefore);
    constexpr int Seconds = 2; // libpq's shortest connect timeout
    // Connect timeout and statement timeout of two seconds each.
    ResultsServer sender(m_school.connectionAs("anna"), ServerTimeouts{Seconds, Seconds});
    // One send first, so that the freeze meets an open connection rather than a connection
    // attempt.
    if (connectedBefore)
        QCOMPARE(describe(trySend(sender, "Anna", attempt())), QByteArray("no error"));

    const Attempt game = attempt();
    QVERIFY2(m_school.server().freeze(), qPrintable(m_school.error()));
    QElapsedTimer clock;
    clock.start();
    const auto failure = trySend(sender, "Anna", game);
    const qint64 waited = clock.elapsed();
    // Thawing before any check keeps a failed check from leaving the server frozen for the tests
    // that follow.
    QVERIFY2(m_school.server().thaw(), qPrintable(m_school.error()));

    QVERIFY(failure);
    QCOMPARE(failure->cause(), Cause::Unreachable);
    QVERIFY2(failure->message().startsWith("The results server did not answer within 2 seconds"),
             qPrintable(failure->message()));
    // The wait must end within the timeout plus one second of margin.
    QVERIFY2(waited < Seconds * 1000 + 1000, qPrintable(QString::number(waited)));

    // The frozen server may yet have committed the abandoned send: the
    // sender cannot know, and sending again is always safe.
    QCOMPARE(describe(trySend(sender, "Anna", game)), QByteArray("no error"));
    // However the frozen send ended, the resend leaves exactly one row.
    QCOMPARE(attemptsWithId(game.id), 1);
}

void TestResultsServer::refusalsNameTheirCause_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database"); // "" for the test's own
    QTest::addColumn<QByteArray>("change"); // run as the superuser first
    QTest::addColumn<ServerError::Cause>("cause");
    QTest::addColumn<QString>("message");

    // A wrong password and an unknown login give the same message, so one cannot be told from the
    // other.
    QTest::newRow("wrong password")
        << "anna"
        << "not-her-password"
        << "" << QByteArray() << Cause::Login
        << "Cannot log in to the results server as \"anna\": wrong password (or no such login).";
    QTest::newRow("no such login")
        << "zoe"
        << "zoe-pw"
        << "" << QByteArray() << Cause::Login
        << "Cannot log in to the results server as \"zoe\": wrong password (or no such login).";
    // A database that does not exist is also a Login failure, with its own message.
    QTest::newRow("no such database") << "anna"
                                      << "anna-pw"
                                      << "nowhere" << QByteArray() << Cause::Login
                                      << "Cannot log in to the results server: it has no database \"nowhere\".";
    // Setting both the version and the oldest client to 99 makes the schema too new for this
    // program.
    QTest::newRow("schema of a newer program")
        << "anna"
        << "anna-pw"
        << "" << QByteArray("UPDATE vezezude.schema_version SET version = 99, oldest_client = 99") << Cause::Schema
        << "The results server's schema is version 99, newer than this program can use (it knows version 4); update "
           "the program.";
    // A version of 0 makes the schema too old, and the message points to the class tool's init
    // command.
    QTest::newRow("schema of an older program")
        << "anna"
        << "anna-pw"
        << "" << QByteArray("UPDATE vezezude.schema_version SET version = 0, oldest_client = 0") << Cause::Schema
        << "The results server's schema is version 0, older than this program's version 4; run \"vezezude-class init\" "
           "to upgrade it.";
    // With the schema dropped, %1 is replaced by the test database's name before the messages are
    // compared.
    QTest::newRow("no schema")
        << "anna"
        << "anna-pw"
        << "" << QByteArray("DROP SCHEMA vezezude CASCADE") << Cause::Schema
        << "The results server's database \"%1\" has no schema this program can use (schema "
           "\"vezezude\" does not exist); run \"vezezude-class init\" there, or update the program.";
    // The teacher login is refused the pupils' function with the Forbidden cause.
    QTest::newRow("login outside the pupils' role") << "teacher"
                                                    << "teacher-pw"
                                                    << "" << QByteArray() << Cause::Forbidden
                                                    << "The login \"teacher\" may not do this on the results server: "
                                                       "permission denied for function record_attempt.";
}

void TestResultsServer::refusalsNameTheirCause()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(QByteArray, change);
    QFETCH(ServerError::Cause, cause);
    QFETCH(QString, message);
    // The change runs as the superuser on the fresh database before the send.
    if (!change.isEmpty())
        QVERIFY2(m_school.runAsSuperuser(change.constData()), qPrintable(m_school.error()));
    // An empty database column means the database that init made.
    if (database.isEmpty())
        database = m_school.database();

    // The connection string is built from the row's own login and password.
    const auto failure = trySend(m_school.server().connectionString(database, login, password), "Anna", attempt());
    QVERIFY(failure);
    // Only a message with a placeholder is filled in.
    QCOMPARE(failure->message(), message.contains(u"%1") ? message.arg(database) : message);
    QCOMPARE(failure->cause(), cause);
}

void TestResultsServer::loginsCannotTouchTheTables_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QByteArray>("statement");

    // Base tables that none of the tested logins may read.
    const QList<QByteArray> readers = {
        "SELECT * FROM vezezude.attempts",  "SELECT * FROM vezezude.answers", "SELECT * FROM vezezude.pupils",
        "SELECT * FROM vezezude.totals",    "SELECT * FROM vezezude.classes", "SELECT * FROM vezezude.class_members",
        "SELECT * FROM vezezude.forgotten", "SELECT * FROM vezezude.games",   "SELECT * FROM vezezude.assignments",
    };
    // Writes, truncation, a teacher's function, DDL and a change to the pupils' function, every
    // one of which must be refused.
    const QList<QByteArray> writers = {
        "UPDATE vezezude.attempts SET right_count = right_count + 1",
        "UPDATE vezezude.totals SET games = 0",
        "DELETE FROM vezezude.answers",
        "DELETE FROM vezezude.pupils",
        "INSERT INTO vezezude.classes (name) VALUES ('4B')",
        "TRUNCATE vezezude.attempts CASCADE",
        "SELECT vezezude.forget_pupil('Anna', 'anna')",
        "CREATE TABLE vezezude.mine (x integer)",
        "ALTER FUNCTION vezezude.record_attempt(integer, uuid, text, integer, text, integer, integer, integer, "
        "integer, timestamptz, timestamptz, boolean, jsonb) SECURITY INVOKER",
        "UPDATE vezezude.games SET bytes = 'x'",
        "DELETE FROM vezezude.assignments",
    };
    // Views and functions of the teacher's login, which are refused to the pupil logins.
    const QList<QByteArray> teachersOwn = {
        "SELECT * FROM vezezude.attempt_list",
        "SELECT * FROM vezezude.answer_list",
        "SELECT * FROM vezezude.pupil_list",
        "SELECT * FROM vezezude.class_list",
        "SELECT * FROM vezezude.pupil_type_totals",
        "SELECT * FROM vezezude.stored_counts",
        "SELECT * FROM vezezude.schema_version",
        "SELECT vezezude.check_client(1)",
        "SELECT vezezude.add_to_class('4B', 'Anna', 'anna', 'anna')",
        "SELECT vezezude.remove_from_class('4B', 'Anna', 'anna')",
        "SELECT vezezude.remove_class('4B')",
        "SELECT * FROM vezezude.assignment_list",
        "SELECT vezezude.assign_game('x', 1, 'one x.vesk', 'one x.vesk', '4B', NULL)",
        "SELECT vezezude.withdraw_game('one x.vesk', '4B')",
    };
    // A teacher's login is no pupil's: it fetches no class's games.
    const QList<QByteArray> pupilsOwn = {
        "SELECT * FROM vezezude.assigned_games(3, 'anna', '')",
    };
    // Each pupil login gets 9 + 11 + 14 = 34 rows and the teacher 9 + 11 + 1 = 21, so 89 rows in
    // all, each named by its login and then its statement.
    for (const QString login : {"anna", "pupils"}) {
        for (const QByteArray &statement : readers + writers + teachersOwn)
            QTest::addRow("%s: %s", qPrintable(login), statement.constData()) << login << statement;
    }
    for (const QByteArray &statement : readers + writers + pupilsOwn)
        QTest::addRow("teacher: %s", statement.constData()) << QStringLiteral("teacher") << statement;
}

void TestResultsServer::loginsCannotTouchTheTables()
{
    QFETCH(QString, login);
    QFETCH(QByteArray, statement);
    // Rows of the login's own that it might reach: its pupil's attempts.
    QCOMPARE(describe(trySend(m_school.connectionAs("anna"), "Anna", attempt())), QByteArray("no error"));
    QCOMPARE(describe(trySend(m_school.connectionAs("pupils"), "Anna", attempt())), QByteArray("no error"));
    try {
        // The admin connection adds the membership, since the tested logins may not.
        ClassServer(m_school.adminConnection()).addToClass("4B", {"Anna", "anna"});
    } catch (const ServerError &error) {
        QFAIL(qPrintable(error.message()));
    }

    try {
        // A plain connection as the row's login runs the statement directly, not through the
        // program's own calls.
        PgConnection connection(m_school.connectionAs(login), ServerTimeouts{});
        connection.exec(statement.constData());
        // Reached only when exec did not throw.
        QFAIL("the statement was allowed");
    } catch (const ServerError &error) {
        // Every refusal must be a permission refusal with this SQL state, not some other error.
        QCOMPARE(error.cause(), Cause::Forbidden);
        QCOMPARE(error.sqlState(), QByteArray("42501"));
    }
    // The seeded rows are unchanged: 2 attempts with 2 right answers each, 3 answers each, and one
    // class member.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempts"), 2);
    QCOMPARE(m_school.count("SELECT sum(right_count) FROM vezezude.attempts"), 4);
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.answers"), 6);
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.class_members"), 1);
}

void TestResultsServer::forgetLeavesNothingAndResendsAreDropped()
{
    // Two attempts with distinct files on one login, and a third on another login.
    const Attempt first = attempt(QStringLiteral("one first.vesk"));
    const Attempt second = attempt(QStringLiteral("one second.vesk"));
    const Attempt bens = attempt();
    ResultsServer anna(m_school.connectionAs("anna"));
    QCOMPARE(describe(trySend(anna, "Anna Nováková", first)), QByteArray("no error"));
    QCOMPARE(describe(trySend(anna, "Anna Nováková", second)), QByteArray("no error"));
    // The same player name on another login is another pupil.
    QCOMPARE(describe(trySend(m_school.connectionAs("ben"), "Anna Nováková", bens)), QByteArray("no error"));
    try {
        ClassServer admin(m_school.adminConnection());
        admin.addToClass("4B", {"Anna Nováková", "anna"});
        admin.addToClass("4B", {"Anna Nováková", "ben"});
        // forget is given the name in lower case together with its login; the expected 2 matches
        // the two attempts sent from that login.
        QCOMPARE(admin.forget({"anna nováková", "anna"}), 2);
    } catch (const ServerError &error) {
        QFAIL(qPrintable(error.message()));
    }

    // No table of the schema holds a row that names her or her attempts
    // (Ben's pupil of her name keeps its key, "anna nováková", on "ben").
    const auto tables = m_school.runAsSuperuser(R"(
        SELECT format('SELECT count(*) FROM %I.%I AS t WHERE strpos(t::text, $1) > 0 AND strpos(t::text, ''ben'') = 0',
                      schemaname, tablename)
        FROM pg_tables WHERE schemaname = 'vezezude')");
    // At least eight tables, so the scan cannot pass by finding none.
    QVERIFY2(tables && tables->rows() >= 8, qPrintable(m_school.error()));
    for (int row = 0; row < tables->rows(); ++row) {
        const QByteArray scan = tables->text(row, 0).toUtf8();
        // Each table is searched for the login name and for both attempt ids.
        for (const QString &trace : {QStringLiteral("anna"), first.id, second.id})
            QCOMPARE(m_school.count(scan.constData(), {trace}), 0);
    }

    // Answers name neither, but only Ben's are left.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.answers"), bens.answers.size());

    // Her attempts still waiting somewhere, and new ones in any case of her
    // name, are dropped without a word.
    QCOMPARE(describe(trySend(anna, "Anna Nováková", second)), QByteArray("no error"));
    QCOMPARE(describe(trySend(anna, "ANNA NOVÁKOVÁ", attempt())), QByteArray("no error"));
    QCOMPARE(attemptsWithId(second.id), 0);
    // No attempt at all remains for the forgotten login's pupil.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempt_list WHERE account = 'anna'"), 0);

    // Ben's pupil of the same name keeps everything.
    QCOMPARE(attemptsWithId(bens.id), 1);
    // The other login's pupil keeps its class membership.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.class_list WHERE account = 'ben'"), 1);

    // Nor may a teacher bring her name back through a class.
    try {
        // The teacher login, not the admin, tries to add the forgotten pupil back.
        ClassServer(m_school.connectionAs("teacher")).addToClass("4B", {"Anna Nováková", "anna"});
        QFAIL("a forgotten pupil was added to a class");
    } catch (const ServerError &error) {
        // The refusal is Rejected, and its message names the pupil and the login it refused.
        QCOMPARE(error.cause(), Cause::Rejected);
        QVERIFY2(error.message().startsWith(u"\"Anna Nováková\" of the login \"anna\" was forgotten"),
                 qPrintable(error.message()));
    }
    // The server's log, which keeps its refusals, does not name her.
    QFile log(m_school.server().folder() + QStringLiteral("/server.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    QVERIFY2(logged.contains(u"This pupil was forgotten"), "the refusal was not logged");
    // The refusal text is logged, while the name it refused is not.
    QVERIFY(!logged.contains(u"Nováková"));
}

void TestResultsServer::hostileNamesStoredExactly_data()
{
    QTest::addColumn<QString>("text");
    // Each text becomes the player name, the base of the file name, and the first answer's
    // captions.
    QTest::newRow("quotes and a statement") << QStringLiteral("Robert'); DROP TABLE vezezude.attempts; --");
    QTest::newRow("double quotes and backslashes") << QStringLiteral("\"Anna\" \\ \\\" \\n \\\\");
    QTest::newRow("dollar quotes and placeholders") << QStringLiteral("$$ $1 $tag$ %s %I %L :name ?");
    QTest::newRow("line breaks and tabs") << QStringLiteral("Anna\nBen\r\nCleo\tDora");
    QTest::newRow("JSON inside") << QStringLiteral("{\"caption\": \"x\", \"right\": true} \\u0000 ]");
    QTest::newRow("letters of many scripts") << QStringLiteral("Žofie Dvořáková Ελένη Мария 李娜 שרה 🐎🏇");
    QTest::newRow("direction overrides") << QStringLiteral("\u202Eevil\u202C and \u2066isolated\u2069");
    QTest::newRow("blanks around") << QStringLiteral("  Anna  ");
    // 255 copies of one letter outside ASCII: 255 characters but 510 bytes in UTF-8, so the limit
    // is counted in characters.
    QTest::newRow("longest name") << QString(255, QChar(0x017D));
}

void TestResultsServer::hostileNamesStoredExactly()
{
    QFETCH(QString, text);
    // A file name holds at most 255 characters.
    Attempt game = attempt(text.left(250) + QStringLiteral(".vesk"));
    // Both captions carry the text, so it must also come back exactly through the list of
    // questions.
    game.answers[0].caption = text;
    game.answers[0].rightCaption = text;
    // The text is also the player name the attempt is sent under.
    QCOMPARE(describe(trySend(m_school.connectionAs("anna"), text, game)), QByteArray("no error"));

    try {
        // The teacher login reads the pupil back by the exact text and the sending login.
        ClassServer teacher(m_school.connectionAs("teacher"));
        const ProgressData progress = teacher.progress({text, "anna"});
        QCOMPARE(progress.attempts.size(), 1);
        // The summary read back must equal the one made from the game that was sent.
        QCOMPARE(progress.attempts.first(), SummaryOf(game));
        QCOMPARE(progress.questions.first().gameFile, game.gameFile);
        QCOMPARE(progress.questions.first().rightCaption, text);
        // The overview filtered by the exact name must find just this pupil.
        ReportFilter filter;
        filter.player = text;
        const QVector<PupilTypeRow> rows = teacher.overview(filter);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().player, text);
    } catch (const ServerError &error) {
        QFAIL(qPrintable(error.message()));
    }
    // The caption, matched through a bound parameter, is stored once and exactly as sent.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.answers WHERE caption = $1", {text}), 1);
}

void TestResultsServer::textWithNulIsRefusedWhole()
{
    Attempt game = attempt();
    // A NUL in the middle of the second answer's caption.
    game.answers[1].caption = QStringLiteral("fo") + QChar(0) + QStringLiteral("x");
    const auto failure = trySend(m_school.connectionAs("anna"), "Anna", game);
    QVERIFY(failure);
    // The whole game is refused as data, and nothing of it is stored, not even the other answers.
    QCOMPARE(failure->cause(), Cause::Rejected);
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempts"), 0);
}

namespace {

// record_attempt's parameters for a good game, as text, in their order.
QStringList goodCall(const QString &player)
{
    QJsonArray answers;
    for (int line = 1; line <= 3; ++line) {
        answers.append(QJsonObject{{QStringLiteral("line"), line},
                                   {QStringLiteral("point"), 1},
                                   {QStringLiteral("caption"), QStringLiteral("cat")},
                                   {QStringLiteral("rightCaption"), QStringLiteral("cat")},
                                   {QStringLiteral("choices"), 4},
                                   {QStringLiteral("right"), line != 2},
                                   {QStringLiteral("millis"), 1500}});
    }
    // A fresh UUID per call makes each good call a new attempt; the key is computed from the name
    // with PlayerKey.
    return {QString::number(ServerSchemaVersion),
            QUuid::createUuid().toString(QUuid::WithoutBraces),
            player,
            PlayerKey(player),
            QStringLiteral("1"),
            QStringLiteral("one animals.vesk"),
            QStringLiteral("12"),
            QStringLiteral("2"),
            QStringLiteral("1"),
            QStringLiteral("3"),
            QStringLiteral("2026-03-02T09:15:00Z"),
            QStringLiteral("2026-03-02T09:21:00Z"),
            QStringLiteral("true"),
            QString::fromUtf8(QJsonDocument(answers).toJson(QJsonDocument::Compact)),
            QStringLiteral("size-150 read-aloud")};
}

// An answer list of count answers, the first with the caption given.
QString answersOf(int count, const QString &firstCaption = QStringLiteral("cat"), qint64 millis = 1500)
{
    // Every answer is right, so a caller passing count answers must also set the right count to
    // count and the wrong count to 0.
    QJsonArray answers;
    for (int index = 0; index < count; ++index) {
        const QString caption = index == 0 ? firstCaption : QStringLiteral("cat");
        answers.append(QJsonObject{{QStringLiteral("line"), index + 1},
                                   {QStringLiteral("point"), 1},
                                   {QStringLiteral("caption"), caption},
                                   {QStringLiteral("rightCaption"), caption},
                                   {QStringLiteral("choices"), 4},
                                   {QStringLiteral("right"), true},
                                   {QStringLiteral("millis"), millis}});
    }
    return QString::fromUtf8(QJsonDocument(answers).toJson(QJsonDocument::Compact));
}

// Calls record_attempt as a hostile login would, with any text for any
// parameter; or with the SQL text of another program version.
std::optional<ServerError> tryCall(const QString &connection, const QStringList &call,
                                   const char *sql = ServerSql::RecordAttempt)
{
    try {
        // Each call opens its own connection with default timeouts.
        PgConnection pupil(connection, ServerTimeouts{});
        QVector<PgValue> params;
        // Every parameter goes as text, and the casts in the SQL read it.
        for (const QString &value : call)
            params.append(value);
        pupil.exec(sql, params);
        return std::nullopt;
    } catch (const ServerError &error) {
        return error;
    }
}

} // namespace

void TestResultsServer::whatCannotBeAGameIsRefused_data()
{
    QTest::addColumn<QStringList>("changes"); // parameter number (from 1), new text, …
    QTest::addColumn<QString>("reason");
    const QString times = QStringLiteral("its times are not possible (before 2000, later than the server's clock, or "
                                         "ending before it started)");
    const QString counts = QStringLiteral("its counts do not fit its answers");
    const QString form = QStringLiteral("its answers are not in the form the server takes");
    // Infinite, reversed, far-future and BC times all fall under the one reason about times.
    QTest::newRow("ends at infinity") << QStringList{"12", "infinity"} << times;
    QTest::newRow("starts at minus infinity") << QStringList{"11", "-infinity"} << times;
    QTest::newRow("ends before it starts") << QStringList{"12", "2026-03-02T09:00:00Z"} << times;
    QTest::newRow("played in 9999") << QStringList{"11", "9999-12-30T00:00:00Z", "12", "9999-12-31T00:00:00Z"} << times;
    QTest::newRow("played in 4713 BC") << QStringList{"11", "4713-01-01 00:00:00+00 BC"} << times;
    // The end lies two days after the current clock, computed when the rows are built.
    QTest::newRow("played tomorrow and later")
        << QStringList{"12", QDateTime::currentDateTimeUtc().addDays(2).toString(Qt::ISODate)} << times;
    // The largest int as the right count.
    QTest::newRow("more right answers than sent") << QStringList{"8", "2147483647"} << counts;
    QTest::newRow("fewer wrong answers than sent") << QStringList{"9", "0"} << counts;
    QTest::newRow("more steps than answers") << QStringList{"10", "99"} << counts;
    QTest::newRow("lines below zero") << QStringList{"7", "-1"} << counts;
    QTest::newRow("no such game type") << QStringList{"5", "6"}
                                       << QStringLiteral("it names no game type of this program");
    // Both the name and its key are emptied.
    QTest::newRow("empty player name") << QStringList{"3", "", "4", ""}
                                       << QStringLiteral("the player's name is empty or longer than 255 characters");
    // 256 characters, one over the limit.
    QTest::newRow("file name over 255 characters")
        << QStringList{"6", QString(256, u'f')}
        << QStringLiteral("its file name is empty or longer than 255 characters");
    QTest::newRow("answers not a list") << QStringList{"14", "{\"line\": 1}"} << form;
    QTest::newRow("an answer's line not a number")
        << QStringList{"14",
                       "[{\"line\": \"x\", \"point\": 1, \"caption\": \"c\", \"rightCaption\": \"c\", \"choices\": 4, "
                       "\"right\": true, \"millis\": 1}]"}
        << form;
    QTest::newRow("an answer without its caption")
        << QStringList{"14",
                       "[{\"line\": 1, \"point\": 1, \"rightCaption\": \"c\", \"choices\": 4, \"right\": true, "
                       "\"millis\": 1}]"}
        << form;
    // Three right answers with right 3 and wrong 0, so only the negative time is at fault.
    QTest::newRow("an answer time below zero")
        << QStringList{"14", answersOf(3, QStringLiteral("cat"), -5), "8", "3", "9", "0"} << form;
    // 4,095 characters, one over the limit.
    QTest::newRow("a caption over 4,094 characters")
        << QStringList{"14", answersOf(3, QString(4095, u'c')), "8", "3", "9", "0"}
        << QStringLiteral("a text in it is longer than 4,094 characters");
    // The right count and the steps are set to 10,001, so only the number of answers is at fault.
    QTest::newRow("10,001 answers") << QStringList{"14", answersOf(10001), "8", "10001", "9", "0", "10", "10001"}
                                    << QStringLiteral("it holds more than 10,000 answers");
    const QString aidsForm = QStringLiteral("its list of aids is not in the form the server takes");
    // 401 characters, one over the limit.
    QTest::newRow("aids over 400 characters")
        << QStringList{"15", QString(401, u'a')} << QStringLiteral("its list of aids is longer than 400 characters");
    // Aids must be words separated by single spaces, with no leading blank, line break or tab.
    QTest::newRow("aids with two spaces between") << QStringList{"15", "size-150  read-aloud"} << aidsForm;
    QTest::newRow("aids starting with a space") << QStringList{"15", " read-aloud"} << aidsForm;
    QTest::newRow("aids with a line break") << QStringList{"15", "size-150\nread-aloud"} << aidsForm;
    QTest::newRow("aids with a tab") << QStringList{"15", "font:A\tB"} << aidsForm;
}

// A game that cannot be one is refused as data (never tried again as if
// the server were away), for a forgotten name exactly as for any other,
// with a reason that names nothing stored; nothing of it is kept.
void TestResultsServer::whatCannotBeAGameIsRefused()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, reason);
    // A pupil named Gone is created by one send and then forgotten, so each row is also checked
    // for a forgotten name.
    QCOMPARE(describe(trySend(m_school.connectionAs("anna"), "Gone", attempt())), QByteArray("no error"));
    // errorOf yields an empty string when the call throws nothing.
    QCOMPARE(errorOf([&] { ClassServer(m_school.adminConnection()).forget({"gone", "anna"}); }), QString());

    // Each row runs once for a pupil that exists and once for the forgotten one.
    for (const QString &player : {QStringLiteral("Anna"), QStringLiteral("Gone")}) {
        QStringList call = goodCall(player);
        // Changes come in pairs of a parameter number, counted from 1, and its new text: {"12",
        // "infinity"} sets call[11].
        for (qsizetype change = 0; change + 1 < changes.size(); change += 2)
            call[changes[change].toInt() - 1] = changes[change + 1];
        const std::optional<ServerError> refusal = tryCall(m_school.connectionAs("anna"), call);
        QVERIFY2(refusal, qPrintable(player));
        QCOMPARE(refusal->message(), QStringLiteral("The game was refused: %1.").arg(reason));
        QCOMPARE(refusal->cause(), Cause::Rejected);
        // Every such refusal carries an SQL state that starts with VZ2.
        QVERIFY2(refusal->sqlState().startsWith("VZ2"), refusal->sqlState().constData());
        // The good game itself is taken.
        QCOMPARE(describe(tryCall(m_school.connectionAs("anna"), goodCall(player))), QByteArray("no error"));
    }
    // Only the existing pupil's good call was stored; each refused call left nothing.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempt_list WHERE player = 'Anna'"), 1);
    // The forgotten pupil's good call was taken without error, yet it created no pupil row.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.pupils WHERE player = 'Gone'"), 0);
}

void TestResultsServer::aidsArriveAsSent_data()
{
    QTest::addColumn<std::optional<QString>>("aids");
    // An empty optional means the aids were not recorded and must come back as NULL, unlike an
    // empty string, which means none.
    QTest::newRow("not recorded") << std::optional<QString>();
    QTest::newRow("none") << std::optional<QString>(QString());
    QTest::newRow("several") << std::optional<QString>(QStringLiteral("size-200 font:Open%20Dyslexic wide-spacing"));
    // Words the server does not know are kept as sent.
    QTest::newRow("a word of a later program") << std::optional<QString>(QStringLiteral("magnifier read-aloud"));
    // 5 + 395 = 400 characters, the upper limit, though far more bytes in UTF-8.
    QTest::newRow("400 characters") << std::optional<QString>(QStringLiteral("font:") + QString(395, u'é'));
}

void TestResultsServer::aidsArriveAsSent()
{
    QFETCH(std::optional<QString>, aids);
    Attempt game = attempt();
    game.aids = aids;
    QCOMPARE(describe(trySend(m_school.connectionAs("anna"), "Anna", game)), QByteArray("no error"));
    // IS NULL and coalesce together tell NULL apart from an empty string.
    const auto stored = m_school.runAsSuperuser("SELECT aids IS NULL, coalesce(aids, '') FROM vezezude.attempt_list");
    QVERIFY2(stored, qPrintable(m_school.error()));
    QCOMPARE(stored->boolean(0, 0), !aids.has_value());
    QCOMPARE(stored->text(0, 1), aids.value_or(QString()));
}

void TestResultsServer::olderProgramsAreStillServed_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("sql");
    // The call of versions 2 and 3 takes 14 parameters, without the aids; version 1's takes 13,
    // without the player's key as well.
    const QByteArray withKey = "SELECT vezezude.record_attempt($1::integer, $2::uuid, $3::text, $4::text, $5::integer,"
                               " $6::text, $7::integer, $8::integer, $9::integer, $10::integer, $11::timestamptz,"
                               " $12::timestamptz, $13::boolean, $14::jsonb)";
    QTest::newRow("version 3") << 3 << withKey;
    QTest::newRow("version 2") << 2 << withKey;
    QTest::newRow("version 1") << 1
                               << QByteArray("SELECT vezezude.record_attempt($1::integer, $2::uuid, $3::text,"
                                             " $4::integer, $5::text, $6::integer, $7::integer, $8::integer,"
                                             " $9::integer, $10::timestamptz, $11::timestamptz, $12::boolean,"
                                             " $13::jsonb)");
}

// Programs that know nothing of aids send as they always did; their games
// are kept as not recorded.
void TestResultsServer::olderProgramsAreStillServed()
{
    QFETCH(int, version);
    QFETCH(QByteArray, sql);
    QStringList call = goodCall(QStringLiteral("Anna"));
    call.removeLast(); // the aids
    // The version number goes in the first parameter.
    call[0] = QString::number(version);
    if (version == 1)
        call.removeAt(3); // the player's key
    // The older SQL text is sent in place of the current one.
    QCOMPARE(describe(tryCall(m_school.connectionAs("anna"), call, sql.constData())), QByteArray("no error"));
    // The game is stored with NULL aids.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempt_list WHERE player = 'Anna' AND aids IS NULL"), 1);
}

// libpq's words on a connection string it cannot read quote the string
// around the fault: they go to the admin's command line only.
void TestResultsServer::passwordNeverShownOutsideTheCommandLine()
{
    const std::optional<ServerError> error =
        trySend(QStringLiteral("host=/tmp dbname=school password=se cret"), "Anna", attempt());
    QVERIFY(error);
    // The cause is Settings, and the message is generic: it repeats nothing from the string.
    QCOMPARE(error->cause(), Cause::Settings);
    QCOMPARE(error->message(), QStringLiteral("The results server's connection string is not valid."));
    // Only the admin detail keeps libpq's text, which includes the part of the password after the
    // blank.
    QVERIFY2(error->adminDetail().contains(u"cret"), qPrintable(error->adminDetail()));

    // A password given apart from the string logs in.
    const QString withoutPassword =
        m_school.server().connectionString(m_school.database(), QStringLiteral("teacher"), QString());
    QCOMPARE(errorOf([&] {
                 ClassServer(withoutPassword, ServerTimeouts{}, SchoolServer::passwordOf("teacher")).classes();
             }),
             QString());
    // A wrong password given separately is refused with the usual login message.
    QCOMPARE(errorOf([&] { ClassServer(withoutPassword, ServerTimeouts{}, QStringLiteral("wrong")).classes(); }),
             QStringLiteral("Cannot log in to the results server as \"teacher\": wrong password (or no such login)."));
}

// Through PgBouncer in transaction mode, each transaction may get another
// server connection, shared with other clients: no statement or setting
// may outlive its transaction. Many machines sending and sending again
// through two server connections: every game arrives exactly once, and
// nothing one client set reaches another.
void TestResultsServer::sendsThroughAPoolerArriveOnce()
{
    // The pooler must know each login's password to log in to the server on its behalf.
    QVector<PgBouncer::Login> logins;
    for (const QString &login : {QStringLiteral("anna"), QStringLiteral("pupils"), QStringLiteral("teacher")})
        logins.append({login, SchoolServer::passwordOf(login)});
    // Only two server connections serve all twelve machines.
    PgBouncer pooler(m_school.server(), logins, 2);
    QVERIFY2(pooler.start(), qPrintable(pooler.error()));
    // Connection strings that go through the pooler rather than to the server directly.
    const auto through = [&](const QString &login) {
        return pooler.connectionString(m_school.database(), login, SchoolServer::passwordOf(login));
    };

    // 12 machines of 15 attempts make 180 attempts, each sent three times: 540 sends.
    constexpr int Machines = 12;
    constexpr int GamesEach = 15;
    QVector<QVector<Attempt>> games(Machines);
    for (QVector<Attempt> &machine : games) {
        for (int game = 0; game < GamesEach; ++game)
            machine.append(attempt());
    }
    // Each machine writes only its own entry, and the entries are read after all joins.
    QVector<QString> failures(Machines);
    std::vector<std::thread> machines;
    for (int machine = 0; machine < Machines; ++machine) {
        machines.emplace_back([&, machine] {
            // Odd machines send on one pupil login and even ones on the other.
            ResultsServer sender(through(machine % 2 ? QStringLiteral("anna") : QStringLiteral("pupils")));
            // The games go once as a batch in one transaction, then again
            // one by one.
            QVector<QueuedAttempt> batch;
            for (const Attempt &game : games[machine])
                batch.append({QStringLiteral("Pupil %1").arg(machine), game});
            // The single sends run only if the batch worked, and a machine's first failing send
            // ends its work.
            failures[machine] = errorOf([&] { sender.send(batch); });
            for (int round = 0; round < 2 && failures[machine].isEmpty(); ++round) {
                for (const Attempt &game : games[machine]) {
                    if (const std::optional<ServerError> error =
                            trySend(sender, QStringLiteral("Pupil %1").arg(machine), game)) {
                        failures[machine] = error->message();
                        break;
                    }
                }
            }
        });
    }
    for (std::thread &machine : machines)
        machine.join();
    for (const QString &failure : failures)
        QCOMPARE(failure, QString());
    // 180 rows, all with distinct ids, and 540 answers at 3 per attempt.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempts"), Machines * GamesEach);
    QCOMPARE(m_school.count("SELECT count(DISTINCT id) FROM vezezude.attempts"), Machines * GamesEach);
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.answers"), Machines * GamesEach * 3);

    // A teacher's reads through the pooler, then a session of the same
    // login asking for no timeout: the reads' 120 seconds stayed with them.
    QCOMPARE(errorOf([&] { ClassServer(through(QStringLiteral("teacher"))).overview({}); }), QString());
    QString timeout;
    QCOMPARE(errorOf([&] {
                 // A ten-second connect timeout and no statement timeout.
                 PgConnection plain(through(QStringLiteral("teacher")), ServerTimeouts{10, 0});
                 timeout = plain.exec("SELECT current_setting('statement_timeout')").text(0, 0);
             }),
             QString());
    // The setting reads 0, so the overview's timeout did not linger on the shared server
    // connection.
    QCOMPARE(timeout, QStringLiteral("0"));
}

void TestResultsServer::refusedDataLeavesTheConnectionUsable_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");

    // A malformed id is refused by the server's own type check, and that text is passed on in the
    // message.
    QTest::newRow("damaged id") << "7c1e-damaged" << int(GameType::OneWord)
                                << "The results server refused the data: invalid input syntax for type uuid: "
                                   "\"7c1e-damaged\".";
    // Type 6 is outside the game types and is refused by record_attempt's own check.
    QTest::newRow("game type out of range") << QUuid::createUuid().toString(QUuid::WithoutBraces) << 6
                                            << "The game was refused: it names no game type of this program.";
}

void TestResultsServer::refusedDataLeavesTheConnectionUsable()
{
    QFETCH(QString, id);
    QFETCH(int, type);
    QFETCH(QString, message);
    Attempt refused = attempt();
    refused.id = id;
    // The int is cast to GameType even when it names no value of it.
    refused.type = GameType(type);
    ResultsServer sender(m_school.connectionAs("anna"));
    // The refusal comes on a sender that is kept for the next send.
    const auto failure = trySend(sender, "Anna", refused);
    QVERIFY(failure);
    QCOMPARE(failure->message(), message);
    QCOMPARE(failure->cause(), Cause::Rejected);

    // The refused game's transaction is gone with it; the next game goes.
    const Attempt next = attempt();
    QCOMPARE(describe(trySend(sender, "Anna", next)), QByteArray("no error"));
    QCOMPARE(attemptsWithId(next.id), 1);
    // The refused game left no row.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempts"), 1);
}

void TestResultsServer::aBatchArrivesWholeOrNotAtAll_data()
{
    QTest::addColumn<int>("refusedAt");
    QTest::addColumn<bool>("nulInName");
    QTest::addColumn<QString>("message");

    // Every row except the NUL one expects the game-type refusal.
    const QString noType = QStringLiteral("The game was refused: it names no game type of this program.");
    // The bad game is first, in the middle or last of three.
    QTest::newRow("refused first") << 0 << false << noType;
    QTest::newRow("refused in the middle") << 1 << false << noType;
    QTest::newRow("refused last") << 2 << false << noType;
    // Refused before anything is sent.
    QTest::newRow("NUL in a name") << 1 << true
                                   << QStringLiteral(
                                          "The results server cannot store text that holds a NUL character.");
}

// One refused game of a batch leaves the whole batch unsent, and the
// connection fit for the next one; a game that a batch holds twice, or that
// the server holds already, arrives once.
void TestResultsServer::aBatchArrivesWholeOrNotAtAll()
{
    QFETCH(int, refusedAt);
    QFETCH(bool, nulInName);
    QFETCH(QString, message);
    QVector<QueuedAttempt> batch;
    // Three good attempts under one name.
    for (int game = 0; game < 3; ++game)
        batch.append({QStringLiteral("Anna"), attempt()});
    // The game at refusedAt is spoiled either by a NUL in its player name or by game type 6.
    if (nulInName)
        batch[refusedAt].player = QStringLiteral("An") + QChar(0) + QStringLiteral("na");
    else
        batch[refusedAt].attempt.type = GameType(6);

    ResultsServer sender(m_school.connectionAs("anna"));
    const QString error = errorOf([&] { sender.send(batch); });
    QCOMPARE(error, message);
    // Nothing of the batch is stored, wherever the bad game stood.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempts"), 0);

    // The two good games are left.
    batch.removeAt(refusedAt);
    // The first one is sent alone, on the same sender that saw the refusal.
    QCOMPARE(errorOf([&] { sender.send(batch.mid(0, 1)); }), QString());
    // A copy of the first is appended, so the batch holds it twice besides the second game.
    batch.append(batch.first());
    QCOMPARE(errorOf([&] { sender.send(batch); }), QString());
    // Two rows and six answers: the first game arrived once across its three sends.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempts"), 2);
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.answers"), 2 * 3);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestResultsServer)
#include "tst_resultsserver.moc"
