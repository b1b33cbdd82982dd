// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassServer.h"
#include "HistoryStore.h"
#include "OutboxSender.h"
#include "ResultsServer.h"
#include "support/SchoolServer.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

// Long enough for a send that has to wait out its timeouts.
constexpr int PatienceMs = 60000;

Attempt gameEndedAt(int minute)
{
    Attempt attempt;
    attempt.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    attempt.type = GameType::Synonyms;
    attempt.gameFile = QStringLiteral("syn sea.vesk");
    attempt.lines = 1;
    attempt.startedAt = QDateTime(QDate(2026, 12, 14), QTime(9, minute), Qt::UTC);
    attempt.endedAt = attempt.startedAt.addSecs(40);
    attempt.finished = true;
    attempt.answers.append({1, 1, QStringLiteral("vast"), QStringLiteral("vast"), 4, true, 2100});
    attempt.right = attempt.steps = 1;
    return attempt;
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

private:
    // A sender to the school as anna, with short timeouts.
    std::unique_ptr<OutboxSender> makeSender();
    void keepGames(int count);
    qint64 attemptsOnServer() { return m_school.count("SELECT count(*) FROM vezezude.attempts"); }
    // Sends what waits and returns when the sender has had its answers.
    void sendAndWait(OutboxSender &sender);

    SchoolServer m_school;
    std::unique_ptr<QTemporaryDir> m_dir;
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
    m_dir = std::make_unique<QTemporaryDir>();
    m_hive = m_dir->filePath(QStringLiteral("registry.sqlite"));
}

void TestOutboxSender::cleanup()
{
    // A test that failed half-way must not leave the server frozen; one left
    // stopped is started by the next newDatabase.
    m_school.server().thaw();
}

std::unique_ptr<OutboxSender> TestOutboxSender::makeSender()
{
    auto results = std::make_shared<ResultsServer>(m_school.connectionAs(QStringLiteral("anna")), ServerTimeouts{2, 2});
    return std::make_unique<OutboxSender>(
        m_hive, [results](const QString &player, const Attempt &attempt) { results->send(player, attempt); });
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
    const QString unreachable = QStringLiteral("host=%1/nowhere dbname=school connect_timeout=2").arg(m_dir->path());
    std::vector<std::unique_ptr<OutboxSender>> machines;
    for (int machine = 0; machine < 5; ++machine) {
        const QString hive = m_dir->filePath(QStringLiteral("machine%1.sqlite").arg(machine));
        for (int game = 0; game <= machine; ++game) {
            HistoryStore(hive).keep(QStringLiteral("Pupil %1").arg(machine), gameEndedAt(game),
                                    HistoryStore::Sending::ToServer);
        }
        auto results = std::make_shared<ResultsServer>(machine == 4 ? unreachable : shared, ServerTimeouts{2, 5});
        machines.push_back(std::make_unique<OutboxSender>(
            hive, [results](const QString &player, const Attempt &attempt) { results->send(player, attempt); }));
    }
    for (const auto &machine : machines)
        sendAndWait(*machine);
    QCOMPARE(machines[4]->waiting(), 5);
    QCOMPARE(attemptsOnServer(), 1 + 2 + 3 + 4);

    // The fifth machine comes back: a sender that reaches the server sends
    // its queue; the others send theirs again, which changes nothing.
    machines[4].reset();
    auto results = std::make_shared<ResultsServer>(shared);
    OutboxSender back(m_dir->filePath(QStringLiteral("machine4.sqlite")),
                      [results](const QString &player, const Attempt &attempt) { results->send(player, attempt); });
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

QTEST_GUILESS_MAIN(TestOutboxSender)
#include "tst_outboxsender.moc"
