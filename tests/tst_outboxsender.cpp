// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AidsUsed.h"
#include "ClassServer.h"
#include "HistoryStore.h"
#include "OutboxSender.h"
#include "ResultsServer.h"
#include "support/Attempts.h"
#include "support/SchoolServer.h"
#include "support/TempHives.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

// Long enough for a send that has to wait out its timeouts.
constexpr int PatienceMs = 60000;

Attempt gameEndedAt(int minute)
{
    const QDateTime started(QDate(2026, 12, 14), QTime(9, minute), Qt::UTC);
    return AttemptBuilder()
        .type(GameType::Synonyms)
        .gameFile(QStringLiteral("syn sea.vesk"))
        .lines(1)
        .played(started, started.addSecs(40))
        .answer({1, 1, QStringLiteral("vast"), QStringLiteral("vast"), 4, true, 2100});
}

} // namespace

class TestOutboxSender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void gamesKeptWhileTheServerIsDownArriveOnceWhenItIsBack();
    void aFrozenServerTimesOutAndTheGamesWait();
    void closingWithAQueueLosesNothing();
    void fiveMachinesOneOfThemOfflineEveryGameOnce();
    void aRefusedGameIsSetAsideAndTheRestGoOn_data();
    void aRefusedGameIsSetAsideAndTheRestGoOn();
    void refusedGamesGoAgainOnceRetried();
    void waitingGamesCarryTheirAids();
    void aBatchTakesOneConnectionClosedWhenDone();
    void badSettingsAreNamedWithoutTheirText();

private:
    // A sender to the school as anna, with short timeouts.
    std::unique_ptr<OutboxSender> makeSender();
    void keepGames(int count);
    qint64 attemptsOnServer() { return m_school.count("SELECT count(*) FROM vezezude.attempts"); }
    // Sends what waits and returns when the sender has had its answers.
    void sendAndWait(OutboxSender &sender);
    // The server's log from where the last call left it.
    QString newLogLines();

    // Every connection and statement is logged, for the tests of what a
    // sender leaves on the server.
    SchoolServer m_school{{QStringLiteral("fsync = off"), QStringLiteral("log_connections = on"),
                           QStringLiteral("log_statement = 'all'")}};
    qint64 m_logRead = 0;
    std::unique_ptr<TempHives> m_temp;
    QString m_hive;
};

void TestOutboxSender::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_school.start(), qPrintable(m_school.error()));
}

void TestOutboxSender::init()
{
    QVERIFY2(m_school.newDatabase(), qPrintable(m_school.error()));
    m_temp = std::make_unique<TempHives>();
    m_hive = m_temp->hives.user;
}

void TestOutboxSender::cleanup()
{
    // A test that failed half-way must not leave the server frozen; one left
    // stopped is started by the next newDatabase.
    m_school.server().thaw();
}

std::unique_ptr<OutboxSender> TestOutboxSender::makeSender()
{
    return std::make_unique<OutboxSender>(m_hive, m_school.connectionAs(QStringLiteral("anna")), ServerTimeouts{2, 2});
}

void TestOutboxSender::keepGames(int count)
{
    for (int i = 0; i < count; ++i)
        HistoryStore(m_hive).keep(QStringLiteral("Anna"), gameEndedAt(i), HistoryStore::Sending::ToServer);
}

void TestOutboxSender::sendAndWait(OutboxSender &sender)
{
    QSignalSpy idle(&sender, &OutboxSender::idle);
    sender.sendQueued();
    QVERIFY(idle.count() > 0 || idle.wait(PatienceMs));
}

QString TestOutboxSender::newLogLines()
{
    QFile log(m_school.server().folder() + QStringLiteral("/server.log"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(m_logRead))
        return {};
    const QByteArray lines = log.readAll();
    m_logRead += lines.size();
    return QString::fromUtf8(lines);
}

void TestOutboxSender::gamesKeptWhileTheServerIsDownArriveOnceWhenItIsBack()
{
    QVERIFY(m_school.server().stop());
    keepGames(5);
    const auto sender = makeSender();
    QSignalSpy failures(sender.get(), &OutboxSender::sendFailed);
    sendAndWait(*sender);
    QCOMPARE(failures.count(), 1);
    QVERIFY2(!failures.first().first().toString().contains(u'\n'), "the cause takes one line");
    QCOMPARE(sender->waiting(), 5);
    QCOMPARE(HistoryStore(m_hive).queuedCount(), 5);

    QVERIFY(m_school.server().start());
    sendAndWait(*sender);
    QCOMPARE(sender->waiting(), 0);
    QCOMPARE(attemptsOnServer(), 5);
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.answers"), 5);

    // Sending the same games again changes nothing on the server.
    for (const Attempt &attempt : HistoryStore(m_hive).attempts(QStringLiteral("Anna")))
        ResultsServer(m_school.connectionAs(QStringLiteral("anna"))).send(QStringLiteral("Anna"), attempt);
    QCOMPARE(attemptsOnServer(), 5);
}

void TestOutboxSender::aFrozenServerTimesOutAndTheGamesWait()
{
    keepGames(1);
    QVERIFY(m_school.server().freeze());
    const auto sender = makeSender();
    QSignalSpy failures(sender.get(), &OutboxSender::sendFailed);
    // Handing the games over returns at once; the window never waits.
    sender->sendQueued();
    QCOMPARE(sender->waiting(), 1);
    QVERIFY(failures.wait(PatienceMs));
    QCOMPARE(HistoryStore(m_hive).queuedCount(), 1);

    QVERIFY(m_school.server().thaw());
    sendAndWait(*sender);
    QCOMPARE(sender->waiting(), 0);
    QCOMPARE(attemptsOnServer(), 1);
}

void TestOutboxSender::closingWithAQueueLosesNothing()
{
    keepGames(3);
    QVERIFY(m_school.server().stop());
    {
        const auto sender = makeSender();
        sender->sendQueued();
    } // the program ends with the server down
    QCOMPARE(HistoryStore(m_hive).queuedCount(), 3);

    QVERIFY(m_school.server().start());
    const auto nextStart = makeSender();
    sendAndWait(*nextStart);
    QCOMPARE(attemptsOnServer(), 3);
    QCOMPARE(HistoryStore(m_hive).queuedCount(), 0);
}

void TestOutboxSender::fiveMachinesOneOfThemOfflineEveryGameOnce()
{
    // Five machines of a school whose pupils share one login; each machine
    // has its own user hive. The fifth cannot reach the server at first.
    const QString shared = m_school.connectionAs(QStringLiteral("pupils"));
    const QString unreachable = QStringLiteral("host=%1/nowhere dbname=school connect_timeout=2").arg(m_temp->folder());
    std::vector<std::unique_ptr<OutboxSender>> machines;
    for (int machine = 0; machine < 5; ++machine) {
        const QString hive = m_temp->path(QStringLiteral("machine%1.sqlite").arg(machine));
        for (int game = 0; game <= machine; ++game) {
            HistoryStore(hive).keep(QStringLiteral("Pupil %1").arg(machine), gameEndedAt(game),
                                    HistoryStore::Sending::ToServer);
        }
        machines.push_back(
            std::make_unique<OutboxSender>(hive, machine == 4 ? unreachable : shared, ServerTimeouts{2, 5}));
    }
    for (const auto &machine : machines)
        sendAndWait(*machine);
    QCOMPARE(machines[4]->waiting(), 5);
    QCOMPARE(attemptsOnServer(), 1 + 2 + 3 + 4);

    // The fifth machine comes back: a sender that reaches the server sends
    // its queue; the others send theirs again, which changes nothing.
    machines[4].reset();
    OutboxSender back(m_temp->path(QStringLiteral("machine4.sqlite")), shared);
    sendAndWait(back);
    QCOMPARE(back.waiting(), 0);

    ReportFilter everything;
    QVector<PupilTypeRow> rows = ClassServer(m_school.connectionAs(QStringLiteral("teacher"))).overview(everything);
    QCOMPARE(rows.size(), 5);
    for (int machine = 0; machine < 5; ++machine) {
        QCOMPARE(rows[machine].player, QStringLiteral("Pupil %1").arg(machine));
        QCOMPARE(rows[machine].games, machine + 1);
    }
}

void TestOutboxSender::aRefusedGameIsSetAsideAndTheRestGoOn_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("reason");

    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QTest::newRow("damaged id") << QStringLiteral("9f3c-damaged") << int(GameType::Synonyms) << "vast"
                                << "invalid input syntax for type uuid";
    QTest::newRow("game type out of range") << id << 9 << "vast"
                                            << "it names no game type of this program";
    QTest::newRow("text the server cannot hold")
        << id << int(GameType::Synonyms) << QStringLiteral("va") + QChar(0) + QStringLiteral("st")
        << "unsupported Unicode escape sequence";
}

void TestOutboxSender::aRefusedGameIsSetAsideAndTheRestGoOn()
{
    QFETCH(QString, id);
    QFETCH(int, type);
    QFETCH(QString, caption);
    QFETCH(QString, reason);
    // The oldest game is the refused one, ahead of all the others.
    Attempt refused = gameEndedAt(0);
    refused.id = id;
    refused.type = GameType(type);
    refused.answers[0].caption = caption;
    HistoryStore(m_hive).keep(QStringLiteral("Anna"), refused, HistoryStore::Sending::ToServer);
    for (int i = 1; i <= 3; ++i)
        HistoryStore(m_hive).keep(QStringLiteral("Ben"), gameEndedAt(i), HistoryStore::Sending::ToServer);

    const auto sender = makeSender();
    QSignalSpy failures(sender.get(), &OutboxSender::sendFailed);
    sendAndWait(*sender);
    QCOMPARE(failures.count(), 0);
    QCOMPARE(attemptsOnServer(), 3);
    QCOMPARE(sender->waiting(), 0);

    // Set aside with the server's reason, never deleted.
    const QVector<RefusedAttempt> setAside = HistoryStore(m_hive).refused();
    QCOMPARE(setAside.size(), 1);
    QCOMPARE(setAside.at(0).attempt.id, refused.id);
    QVERIFY2(setAside.at(0).reason.contains(reason), qPrintable(setAside.at(0).reason));
    QCOMPARE(HistoryStore(m_hive).attempts(QStringLiteral("Anna")).size(), 1);
    QVERIFY2(sender->note().startsWith(QStringLiteral("The school server refused 1 game; it is set aside")),
             qPrintable(sender->note()));
    QVERIFY2(sender->note().contains(setAside.at(0).reason), qPrintable(sender->note()));

    // The next try sends nothing again.
    newLogLines();
    sendAndWait(*sender);
    QVERIFY(!newLogLines().contains(QStringLiteral("record_attempt")));
}

// The outbox sends each game with the aids its history holds: some, none,
// or not recorded (kept by an older program); aids the server cannot take
// set their game aside like any other refused data.
void TestOutboxSender::waitingGamesCarryTheirAids()
{
    const std::optional<QString> kept[] = {QStringLiteral("size-150 read-aloud"), QString(), std::nullopt,
                                           QString(MaxAidsLength + 1, u'a')};
    QStringList ids;
    for (int minute = 0; minute < 4; ++minute) {
        Attempt game = gameEndedAt(minute);
        game.aids = kept[minute];
        ids << game.id;
        HistoryStore(m_hive).keep(QStringLiteral("Anna"), game, HistoryStore::Sending::ToServer);
    }
    const auto sender = makeSender();
    sendAndWait(*sender);
    QCOMPARE(attemptsOnServer(), 3);
    for (int minute = 0; minute < 3; ++minute) {
        QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempt_list WHERE id = $1::uuid"
                                " AND aids IS NOT DISTINCT FROM $2",
                                {ids[minute], kept[minute] ? PgValue(*kept[minute]) : PgValue(std::nullopt)}),
                 1);
    }
    const QVector<RefusedAttempt> setAside = HistoryStore(m_hive).refused();
    QCOMPARE(setAside.size(), 1);
    QCOMPARE(setAside.at(0).attempt.id, ids[3]);
    QVERIFY2(setAside.at(0).reason.contains(QStringLiteral("aids")), qPrintable(setAside.at(0).reason));
}

void TestOutboxSender::refusedGamesGoAgainOnceRetried()
{
    Attempt refused = gameEndedAt(0);
    refused.type = GameType(9);
    HistoryStore(m_hive).keep(QStringLiteral("Anna"), refused, HistoryStore::Sending::ToServer);
    const auto sender = makeSender();
    sendAndWait(*sender);
    QCOMPARE(HistoryStore(m_hive).refused().size(), 1);

    // The server is mended, and the admin puts the game back.
    QVERIFY2(m_school.runAsSuperuser(R"(
        ALTER TABLE vezezude.attempts DROP CONSTRAINT attempts_game_type_check;
        DO $$ BEGIN
            EXECUTE replace(pg_get_functiondef('vezezude.check_game'::regproc), 'NOT BETWEEN 0 AND 5', 'NOT BETWEEN 0 AND 9');
        END $$)"),
             qPrintable(m_school.error()));
    QCOMPARE(HistoryStore(m_hive).retryRefused(), 1);
    sendAndWait(*sender);
    QCOMPARE(attemptsOnServer(), 1);
    QVERIFY(HistoryStore(m_hive).refused().isEmpty());
    QCOMPARE(sender->waiting(), 0);
    QCOMPARE(sender->note(), QString());
}

void TestOutboxSender::aBatchTakesOneConnectionClosedWhenDone()
{
    keepGames(4);
    newLogLines();
    const auto sender = makeSender();
    sendAndWait(*sender);
    const QString log = newLogLines();
    QCOMPARE(attemptsOnServer(), 4);
    QCOMPARE(log.count(QStringLiteral("connection authorized: user=anna ")), 1);
    QCOMPARE(log.count(QStringLiteral("SELECT vezezude.record_attempt(")), 4);
    // Nothing named outlives a transaction on the server's side of a pooler.
    QVERIFY2(!log.contains(QRegularExpression(QStringLiteral("execute [^<]"))), qPrintable(log));
    // The batch goes in one transaction, and its settings last for it alone.
    QCOMPARE(log.count(QStringLiteral("set_config('statement_timeout', $1, true)")), 1);
    QVERIFY2(!log.contains(u"can only be used in transaction blocks"), qPrintable(log));

    // An idle sender holds no connection.
    QTRY_COMPARE(m_school.count("SELECT count(*) FROM pg_stat_activity WHERE usename = 'anna'"), 0);
}

void TestOutboxSender::badSettingsAreNamedWithoutTheirText()
{
    keepGames(1);
    const QString server = QStringLiteral("postgresql://anna:Secret-77@[::1/school");
    OutboxSender sender(m_hive, server);
    QSignalSpy failures(&sender, &OutboxSender::sendFailed);
    sendAndWait(sender);
    QCOMPARE(failures.count(), 1);
    const QString plain = QStringLiteral("The school server's settings are not valid; ask the admin.");
    QCOMPARE(failures.first().first().toString(), plain);
    QCOMPARE(sender.note(), plain);
    QCOMPARE(sender.waiting(), 1);
}

QTEST_GUILESS_MAIN(TestOutboxSender)
#include "tst_outboxsender.moc"
