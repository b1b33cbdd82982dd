// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// The main window's panel of unsent games and what its tooltip tells
// whoever sits at the machine.
#include "HistoryStore.h"
#include "Hive.h"
#include "support/Attempts.h"
#include "support/GuiTestMain.h"
#include "support/ProgramWindows.h"
#include "support/SchoolServer.h"

#include <QLabel>

namespace {

// Long enough for a send that has to wait out its timeouts.
constexpr int PatienceMs = 30000;

// Builds a one-line game of the given type that ran 40 seconds from a fixed UTC start; its file
// name is the text refusedGamesAreListed looks for at the start of the tooltip's second line.
Attempt gameOf(GameType type)
{
    const QDateTime started(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);
    return AttemptBuilder()
        .type(type)
        .gameFile(QStringLiteral("one weather.vesk"))
        .lines(1)
        .played(started, started.addSecs(40));
}

} // namespace

class TestOutboxPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void badSettingsShowNoneOfTheirText_data();
    void badSettingsShowNoneOfTheirText();
    void refusedGamesAreListed();

private:
    // Starts the program with the machine naming server, a game of Anna's
    // waiting to be sent; returns the panel.
    const QLabel *startWithServer(const QString &server, const Attempt &waiting);

    // init makes a fresh fixture for each test, while windows exist only after startWithServer;
    // cleanup destroys the windows before the fixture they were built from.
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<ProgramWindows> m_windows;
};

void TestOutboxPanel::init()
{
    m_fixture = std::make_unique<ProgramFixture>();
}

void TestOutboxPanel::cleanup()
{
    m_windows.reset();
    m_fixture.reset();
}

// The server setting and the queued game are written into the hives before the windows start, so
// the program finds both when it starts up. The result is null if no label is named OutboxPanel,
// which is why each test checks it with QVERIFY first.
const QLabel *TestOutboxPanel::startWithServer(const QString &server, const Attempt &waiting)
{
    Hive(m_fixture->services.hives.machine)
        .setValues(SplitKeyPath(QStringLiteral("Software\\vezezude")), {{QStringLiteral("ResultsServer"), server}});
    HistoryStore(m_fixture->services.hives.user).keep(QStringLiteral("Anna"), waiting, HistoryStore::Sending::ToServer);
    m_windows = std::make_unique<ProgramWindows>(*m_fixture);
    m_windows->start();
    return m_windows->form->findChild<QLabel *>(QStringLiteral("OutboxPanel"));
}

// Each row is a connection setting that cannot be parsed and carries a password. The test then
// expects only a fixed sentence in the tooltip, so no part of the setting is shown.
void TestOutboxPanel::badSettingsShowNoneOfTheirText_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("a broken address") << QStringLiteral("postgresql://anna:Secret-77@[::1/school");
    QTest::newRow("a broken keyword") << QStringLiteral("host=db password=Secret-77 Secret-77");
    QTest::newRow("an unclosed quote") << QStringLiteral("host=db password='Secret-77");
}

void TestOutboxPanel::badSettingsShowNoneOfTheirText()
{
    QFETCH(QString, server);
    const QLabel *panel = startWithServer(server, gameOf(GameType::OneWord));
    QVERIFY(panel);
    // The send runs after start-up, so the tooltip is polled until it changes. The game stays
    // counted as unsent because it was never refused.
    QTRY_COMPARE_WITH_TIMEOUT(panel->toolTip(),
                              QStringLiteral("The school server's settings are not valid; ask the admin."), PatienceMs);
    QCOMPARE(panel->text(), QStringLiteral("Unsent: 1"));
}

void TestOutboxPanel::refusedGamesAreListed()
{
    SchoolServer school;
    QVERIFY2(school.start() && school.newDatabase(), qPrintable(school.error()));
    // A game type the server's table does not take.
    const QLabel *panel = startWithServer(school.connectionAs(QStringLiteral("anna")), gameOf(GameType(9)));
    QVERIFY(panel);
    // Waits for any tooltip, then expects one heading line and one line for the single refused
    // game. The count drops to 0 because a refused game is set aside and no longer counts as
    // unsent.
    QTRY_VERIFY_WITH_TIMEOUT(!panel->toolTip().isEmpty(), PatienceMs);
    const QStringList lines = panel->toolTip().split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), "The school server refused 1 game; it is set aside until the admin sends it again:");
    QVERIFY2(lines.at(1).startsWith("one weather.vesk (Anna, "), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(1).contains("names no game type"), qPrintable(lines.at(1)));
    QCOMPARE(panel->text(), QStringLiteral("Unsent: 0"));
}

VESK_GUI_TEST_MAIN(TestOutboxPanel)
#include "tst_outboxpanel.moc"
