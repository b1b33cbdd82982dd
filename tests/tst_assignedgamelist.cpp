// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Games a teacher assigns on the school's server reach the running main
// window's game list, and stay playable while the server is away.
#include "ClassServer.h"
#include "GameFolders.h"
#include "Hive.h"
#include "OutboxSender.h"
#include "support/GuiTestMain.h"
#include "support/ProgramWindows.h"
#include "support/SchoolServer.h"

#include <QDir>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabBar>

namespace {

// Long enough for an ask that has to wait out its timeouts.
constexpr int PatienceMs = 30000;

const QString GameName = QStringLiteral("one practice.vesk");
const QString MarkedName = QStringLiteral("\u2605 one practice.vesk");

QStringList listed(const QListWidget *list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names.append(list->item(row)->text());
    return names;
}

} // namespace

class TestAssignedGameList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void assignedGameComesAndGoes();
    void keptGamePlaysWithoutTheServer();

private:
    // Assigns the game to Anna's class, starts the program with Anna as the
    // player on the One Word tab and waits for the game to be listed.
    void startWithAssignedGame();
    // Asks for the assigned games again, as the sender's clock does, and
    // waits for the answer.
    void askAgain();

    SchoolServer m_school;
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<ProgramWindows> m_windows;
};

void TestAssignedGameList::initTestCase()
{
    QVERIFY2(m_school.start(), qPrintable(m_school.error()));
}

void TestAssignedGameList::init()
{
    QVERIFY2(m_school.newDatabase(), qPrintable(m_school.error()));
    ClassServer(m_school.adminConnection())
        .addToClass(QStringLiteral("4A"), {QStringLiteral("Anna"), QStringLiteral("anna")});
    QVERIFY(QDir(UserGamesRoot()).removeRecursively());
    m_fixture = std::make_unique<ProgramFixture>();
}

void TestAssignedGameList::cleanup()
{
    m_windows.reset();
    m_fixture.reset();
}

void TestAssignedGameList::startWithAssignedGame()
{
    ClassServer teacher(m_school.connectionAs(QStringLiteral("teacher")));
    QCOMPARE(teacher.assignGame({GameName, GameType::OneWord, "The|cat|sat|on|the|mat.\r\n"}, QStringLiteral("4A")), 1);
    Hive(m_fixture->services.hives.machine)
        .setValues(SplitKeyPath(QStringLiteral("Software\\vezezude")),
                   {{QStringLiteral("ResultsServer"), m_school.connectionAs(QStringLiteral("anna"))}});
    m_windows = std::make_unique<ProgramWindows>(*m_fixture);
    m_windows->start();
    m_windows->choosePlayer(QStringLiteral("Anna"));
    m_windows->form->VeskPageControl->setCurrentIndex(int(GameType::OneWord));
    QTRY_VERIFY_WITH_TIMEOUT(listed(m_windows->form->GameFileListBox).contains(MarkedName), PatienceMs);
}

void TestAssignedGameList::askAgain()
{
    OutboxSender *sender = m_windows->outbox();
    QVERIFY(sender);
    QSignalSpy answered(sender, &OutboxSender::assignedGamesFetched);
    sender->fetchAssignedGames(QStringLiteral("Anna"));
    QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, PatienceMs);
}

void TestAssignedGameList::assignedGameComesAndGoes()
{
    startWithAssignedGame();
    const QListWidget *list = m_windows->form->GameFileListBox;
    const QListWidgetItem *item = list->item(int(listed(list).indexOf(MarkedName)));
    // The mark is the list's alone: the game is played, and its results
    // kept, under the file's own name.
    QCOMPARE(item->data(Qt::UserRole).toString(), UserGamesRoot() + QStringLiteral("/exams/one/") + GameName);
    QVERIFY(!listed(list).contains(GameName));

    // Into the list the pupil is looking at, without a restart.
    ClassServer teacher(m_school.connectionAs(QStringLiteral("teacher")));
    QCOMPARE(teacher.assignGame({QStringLiteral("one later.vesk"), GameType::OneWord, "A|later|game.\r\n"},
                                QStringLiteral("4A")),
             1);
    askAgain();
    QTRY_VERIFY(listed(list).contains(QStringLiteral("\u2605 one later.vesk")));

    QVERIFY(teacher.withdrawGame(GameName, QStringLiteral("4A")));
    askAgain();
    QTRY_VERIFY(!listed(list).contains(MarkedName));
    QVERIFY(listed(list).contains(QStringLiteral("\u2605 one later.vesk")));
    QVERIFY(!QFileInfo::exists(UserGamesRoot() + QStringLiteral("/exams/one/") + GameName));
}

void TestAssignedGameList::keptGamePlaysWithoutTheServer()
{
    startWithAssignedGame();
    QVERIFY(m_school.server().stop());
    askAgain();

    TVESKForm *form = m_windows->form;
    const qsizetype row = listed(form->GameFileListBox).indexOf(MarkedName);
    QVERIFY(row >= 0);
    form->GameFileListBox->setCurrentRow(int(row));
    form->NewGame();
    QVERIFY(form->engine().GameRunning);
}

VESK_GUI_TEST_MAIN(TestAssignedGameList)
#include "tst_assignedgamelist.moc"
