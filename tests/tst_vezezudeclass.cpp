// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "HistoryStore.h"
#include "Hive.h"
#include "ResultsServer.h"
#include "support/Attempts.h"
#include "support/SchoolServer.h"
#include "support/TempHives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// Standard output and error are kept as whole texts, newlines included.
struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

// A fixed UTC time, so every game's dates are known in advance.
const QDateTime Played = QDateTime(QDate(2026, 3, 2), QTime(10, 15), Qt::UTC);

// Builds a finished attempt with right + wrong answers, the first `right` of them marked right;
// for example right = 3, wrong = 1 gives 4 lines, answers 1 to 3 right and 4 wrong, played over
// the two minutes before ended.
Attempt game(GameType type, int right, int wrong, const QDateTime &ended = Played)
{
    AttemptBuilder attempt;
    attempt.type(type).gameFile(QStringLiteral("game.vesk")).lines(right + wrong).played(ended.addSecs(-120), ended);
    for (int i = 0; i < right + wrong; ++i)
        attempt.answer({i + 1, 1, QStringLiteral("a"), QStringLiteral("a"), 4, i < right, 900});
    return attempt;
}

// Expected report times go through the same PlayedAtText the commands use, so the tests do not
// depend on the machine's time zone.
QString localText(const QDateTime &time)
{
    return PlayedAtText(time);
}

} // namespace

class TestVezezudeClass : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void initCreatesThenFindsTheSchemaUpToDate();
    void statusAsEachLoginSeesIt_data();
    void statusAsEachLoginSeesIt();
    void classesAddedListedAndRemoved();
    void reportOfAClass();
    void reportChoices_data();
    void reportChoices();
    void reportToCsv();
    void forgetDeletesThePupil();
    void errorsAreOneLineNamingTheCause_data();
    void errorsAreOneLineNamingTheCause();
    void serverFromTheMachineHive();
    void gamesAssignedListedAndWithdrawn();
    void gameCommandsRefuse_data();
    void gameCommandsRefuse();
    void gameAssignNeedsTheProgramFolder();
    void gameResultsSayWhoPlayedAndHowTheClassDid();

private:
    // A program folder with a word list, named by the machine hive, and a
    // teacher's game "one practice.vesk" beside it; returns the game's path.
    QString installProgramAndGame();
    Outcome run(const QStringList &arguments);
    Outcome runAs(const QString &login, const QStringList &arguments);
    void send(const QString &login, const QString &player, const Attempt &attempt);

    // One server started once in initTestCase; init gives each test a fresh database on it.
    SchoolServer m_school;
    std::unique_ptr<TempHives> m_temp;
};

void TestVezezudeClass::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_school.start(), qPrintable(m_school.error()));
}

void TestVezezudeClass::init()
{
    QVERIFY2(m_school.newDatabase(), qPrintable(m_school.error()));
    m_temp = std::make_unique<TempHives>();
}

Outcome TestVezezudeClass::run(const QStringList &arguments)
{
    QProcess process;
    // The hives of the test, not the machine's: a missing --server must not
    // find a real school's server.
    process.start(QStringLiteral(VESK_CLASS_COMMAND),
                  QStringList{"--machine-hive", m_temp->hives.machine, "--user-hive", m_temp->hives.user} + arguments);
    // A one-minute limit; on timeout the default Outcome with exit code -1 is returned.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

Outcome TestVezezudeClass::runAs(const QString &login, const QStringList &arguments)
{
    // The connection string logs in as the given login, so one server can be seen as admin,
    // teacher or pupil.
    return run(QStringList{"--server", m_school.connectionAs(login)} + arguments);
}

void TestVezezudeClass::send(const QString &login, const QString &player, const Attempt &attempt)
{
    // Attempts reach the server through the library as the pupil's own login would send them; a
    // ServerError ends the test with the server's message.
    try {
        ResultsServer(m_school.connectionAs(login)).send(player, attempt);
    } catch (const ServerError &error) {
        QFAIL(qPrintable(error.message()));
    }
}

void TestVezezudeClass::initCreatesThenFindsTheSchemaUpToDate()
{
    // A bare database has no schema: the first init creates version 4, the second finds it
    // current, and asking for other roles afterwards is refused with exit 2.
    QVERIFY2(m_school.newBareDatabase(), qPrintable(m_school.error()));
    const Outcome created = runAs("school_admin", {"init"});
    QCOMPARE(created.err, QString());
    QCOMPARE(created.out, "Created the schema, version 4.\n");
    QCOMPARE(created.exitCode, 0);

    const Outcome again = runAs("school_admin", {"init"});
    QCOMPARE(again.out, "The schema is up to date, version 4.\n");
    QCOMPARE(again.exitCode, 0);

    const Outcome otherRoles = runAs("school_admin", {"init", "--pupils-role", "others"});
    QCOMPARE(otherRoles.err,
             "vezezude-class: The schema already gives its rights to the roles \"vezezude_pupils\" "
             "and \"vezezude_teachers\".\n");
    QCOMPARE(otherRoles.exitCode, 2);
}

void TestVezezudeClass::statusAsEachLoginSeesIt_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("bare");
    // Games kept in the user hive for sending, counted before the server is asked.
    QTest::addColumn<int>("waiting"); // games in this account's outbox
    QTest::addColumn<QString>("lines"); // after the server's line

    // The teacher sees the 3 sent attempts of Anna and Ben and the one class 4B added below; a
    // pupil may not read the schema; the admin on a bare database finds none.
    QTest::newRow("teacher") << "teacher" << false << 0
                             << "Schema: version 4\nAttempts stored: 3 (2 pupils, 1 class)\n";
    QTest::newRow("pupil") << "anna" << false << 2 << "Schema: not readable by this login\n";
    QTest::newRow("before init") << "school_admin" << true << 0 << "Schema: none (run \"vezezude-class init\")\n";
}

void TestVezezudeClass::statusAsEachLoginSeesIt()
{
    QFETCH(QString, login);
    QFETCH(bool, bare);
    QFETCH(int, waiting);
    QFETCH(QString, lines);
    for (int i = 0; i < waiting; ++i)
        HistoryStore(m_temp->hives.user).keep("Anna", game(GameType::Synonyms, 1, 0), HistoryStore::Sending::ToServer);
    if (bare) {
        // Replaces the test's database with a schema-less one, so nothing is sent in this row.
        QVERIFY2(m_school.newBareDatabase(), qPrintable(m_school.error()));
    } else {
        send("anna", "Anna", game(GameType::Pictures, 3, 1));
        send("anna", "Anna", game(GameType::OneWord, 1, 1));
        send("ben", "Ben", game(GameType::Pictures, 2, 0));
        QCOMPARE(runAs("teacher", {"class", "add", "4B"}).exitCode, 0);
    }
    const Outcome status = runAs(login, {"status"});
    QCOMPARE(status.err, QString());
    QCOMPARE(status.exitCode, 0);
    QStringList printed = status.out.split(u'\n');
    QCOMPARE(printed.takeFirst(), QStringLiteral("Waiting to be sent from this account: %1").arg(waiting));
    // The server line names the PostgreSQL version, the database and the login used.
    QVERIFY2(printed.first().startsWith("Server: PostgreSQL 1"), qPrintable(printed.first()));
    QVERIFY2(printed.first().endsWith(
                 QStringLiteral(", database \"%1\", login \"%2\"").arg(m_school.database(), login)),
             qPrintable(printed.first()));
    printed.removeFirst();
    // The output ends in a newline, so split leaves a trailing empty entry and join restores it,
    // matching the newline that ends lines.
    QCOMPARE(printed.join(u'\n'), lines);
}

void TestVezezudeClass::classesAddedListedAndRemoved()
{
    const Outcome added =
        runAs("teacher",
              {"class", "add", "4B", "--player", "Anna", "--account", "anna", "--player", "-Ben-", "--account", "ben"});
    QCOMPARE(added.err, QString());
    QCOMPARE(added.exitCode, 0);
    QCOMPARE(runAs("teacher", {"class", "add", "4C"}).exitCode, 0);
    // Without a class name, list prints each class with its number of members; with one, its
    // players and accounts, and "-Ben-" is listed before "Anna".
    QCOMPARE(runAs("teacher", {"class", "list"}).out, "4B\t2\n4C\t0\n");
    QCOMPARE(runAs("teacher", {"class", "list", "4B"}).out, "-Ben-\tben\nAnna\tanna\n");

    const Outcome notMember = runAs("teacher", {"class", "remove", "4B", "--player", "Cleo", "--account", "pupils"});
    // Removing a pair that is not a member exits 1, naming player and account.
    QCOMPARE(notMember.err, "vezezude-class: not in class \"4B\": Cleo (pupils)\n");
    QCOMPARE(notMember.exitCode, 1);
    QCOMPARE(runAs("teacher", {"class", "remove", "4B", "--player", "-Ben-", "--account", "ben"}).exitCode, 0);
    QCOMPARE(runAs("teacher", {"class", "list", "4B"}).out, "Anna\tanna\n");
    // Without --player, remove deletes the whole class; removing it again exits 1.
    QCOMPARE(runAs("teacher", {"class", "remove", "4B"}).exitCode, 0);
    const Outcome gone = runAs("teacher", {"class", "list", "4B"});
    QCOMPARE(gone.err, "vezezude-class: there is no class \"4B\"\n");
    QCOMPARE(gone.exitCode, 1);
    QCOMPARE(runAs("teacher", {"class", "remove", "4B"}).exitCode, 1);

    const Outcome unpaired = runAs("teacher", {"class", "add", "4B", "--player", "Anna"});
    // Every --player must be followed by its --account; a lone one is a usage error, exit 2.
    QCOMPARE(unpaired.err, "vezezude-class: each --player needs its --account (see vezezude-class --help)\n");
    QCOMPARE(unpaired.exitCode, 2);
}

void TestVezezudeClass::reportOfAClass()
{
    send("anna", "Anna", game(GameType::Pictures, 3, 1));
    send("anna", "Anna", game(GameType::Pictures, 2, 2, Played.addDays(1)));
    send("ben", "Ben", game(GameType::Synonyms, 1, 0));
    // Cleo is a member who never played, so she gets a "no games" row.
    QCOMPARE(runAs("teacher",
                   {"class", "add", "4B", "--player", "Anna", "--account", "anna", "--player", "Ben", "--account",
                    "ben", "--player", "Cleo", "--account", "pupils"})
                 .exitCode,
             0);
    const Outcome report = runAs("teacher", {"report", "--class", "4B"});
    QCOMPARE(report.err, QString());
    QCOMPARE(report.exitCode, 0);
    const QString later = localText(Played.addDays(1));
    const QString earlier = localText(Played);
    // The last game, padded to its column, then the aids.
    const qsizetype width = std::max({QStringLiteral("Last Played").size(), later.size(), earlier.size()});
    const auto then = [&](const QString &lastPlayed, const QString &aids) -> QString {
        return lastPlayed.leftJustified(width) + QStringLiteral("  ") + aids;
    };
    QCOMPARE(report.out,
             QStringLiteral("Class  Player       Account  Game Type  Games  Right  Wrong  Success  %3\n"
                            "4B     Anna         anna     Pictures       2      5      3      62%  %1\n"
                            "4B     Ben          ben      Synonyms       1      1      0     100%  %2\n"
                            "4B     Cleo         pupils   no games       0\n"
                            "4B     (class sum)           Pictures       2      5      3      62%  %1\n"
                            "4B     (class sum)           Synonyms       1      1      0     100%  %2\n"
                            "4B     (class sum)           All types      3      6      3      66%  %1\n")
                 .arg(then(later, "none"), then(earlier, "none"), then("Last Played", "Aids")));
}

void TestVezezudeClass::reportChoices_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("players"); // in the order printed, sums left out
    QTest::addColumn<QString>("error");

    QTest::newRow("everyone") << QStringList{"report"} << 0 << QStringList{"Anna", "Ben"} << "";
    QTest::newRow("one player") << QStringList{"report", "--player", "Ben"} << 0 << QStringList{"Ben"} << "";
    QTest::newRow("one type by its caption")
        << QStringList{"report", "--type", "one word"} << 0 << QStringList{"Anna", "Ben"} << "";
    QTest::newRow("since the day the later game was played")
        << QStringList{"report", "--since", "2026-03-05"} << 0 << QStringList{"Anna", "Ben"} << "";
    QTest::newRow("since after every game") << QStringList{"report", "--since", "2026-04-01"} << 1
                                            << QStringList{"Anna", "Ben"} << "vezezude-class: no games match\n";
    QTest::newRow("a class without games")
        << QStringList{"report", "--class", "4C"} << 1 << QStringList{} << "vezezude-class: no games match\n";
    QTest::newRow("unknown type")
        << QStringList{"report", "--type", "Crosswords"} << 2 << QStringList{}
        << "vezezude-class: unknown game type \"Crosswords\" (Pictures, One Word, Five Words, "
           "Synonyms, Emotive Word, Phrase Style) (see vezezude-class --help)\n";
    QTest::newRow("not a date") << QStringList{"report", "--since", "2026-02-30"} << 2 << QStringList{}
                                << "vezezude-class: \"2026-02-30\" is not a date (YYYY-MM-DD) (see vezezude-class "
                                   "--help)\n";
    QTest::newRow("an option of another command") << QStringList{"report", "--account", "anna"} << 2 << QStringList{}
                                                  << "vezezude-class: --account does not go with \"report\" (see "
                                                     "vezezude-class --help)\n";
}

void TestVezezudeClass::reportChoices()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, players);
    QFETCH(QString, error);
    // Both players have a One Word game and Ben also a Pictures game, Ben's One Word game four
    // days after the others.
    send("anna", "Anna", game(GameType::OneWord, 3, 1));
    send("ben", "Ben", game(GameType::OneWord, 1, 1, Played.addDays(4)));
    send("ben", "Ben", game(GameType::Pictures, 1, 0));

    const Outcome report = runAs("teacher", arguments);
    QCOMPARE(report.err, error);
    QCOMPARE(report.exitCode, exitCode);
    QStringList printed;
    const QStringList lines = report.out.split(u'\n', Qt::SkipEmptyParts);
    // The header is skipped and the first word of each row taken as its player; repeats in a row
    // collapse, so a player with two type rows counts once.
    for (const QString &line : lines.mid(1)) {
        const QString player = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (printed.isEmpty() || printed.last() != player)
            printed.append(player);
    }
    QCOMPARE(printed, players);
}

void TestVezezudeClass::reportToCsv()
{
    // A name with a comma and quotes tests CSV quoting: it is wrapped in quotes with its quotes
    // doubled.
    send("anna", "Anna, \"the\" first", game(GameType::EmotiveWord, 4, 0));
    QCOMPARE(runAs("teacher", {"class", "add", "4B", "--player", "Anna, \"the\" first", "--account", "anna"}).exitCode,
             0);
    const QString file = m_temp->path("4B.csv");
    const Outcome report = runAs("teacher", {"report", "--csv", file});
    QCOMPARE(report.err, QString());
    // With --csv the report goes to the file only; standard output stays empty.
    QCOMPARE(report.out, QString());
    QCOMPARE(report.exitCode, 0);
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QString when = localText(Played);
    // Rows end in CRLF, and the class sum rows leave player and account empty.
    QCOMPARE(QString::fromUtf8(csv.readAll()),
             "Class,Player,Account,Game Type,Games,Right,Wrong,Success,Last Played,Aids\r\n"
             "4B,\"Anna, \"\"the\"\" first\",anna,Emotive Word,1,4,0,100%,"
                 + when + ",none\r\n4B,,,Emotive Word,1,4,0,100%," + when + ",none\r\n4B,,,All types,1,4,0,100%," + when
                 + ",none\r\n");
}

void TestVezezudeClass::forgetDeletesThePupil()
{
    const Attempt first = game(GameType::Pictures, 1, 0);
    send("anna", "Anna", first);
    send("anna", "Anna", game(GameType::Pictures, 0, 1));
    const Outcome forgot = runAs("school_admin", {"forget", "--player", "Anna", "--account", "anna"});
    QCOMPARE(forgot.err, QString());
    // Both of Anna's games are deleted in one call.
    QCOMPARE(forgot.out, "Deleted 2 games of Anna (anna); whatever of theirs still arrives is dropped.\n");
    QCOMPARE(forgot.exitCode, 0);
    // A game sent after forgetting is dropped, which the count of zero attempts below confirms.
    send("anna", "Anna", first);
    const Outcome again = runAs("school_admin", {"forget", "--player", "Anna", "--account", "anna"});
    // A second forget finds nothing and exits 1, but still warns that later games are dropped.
    QCOMPARE(again.err,
             "vezezude-class: the server held no games of Anna (anna); whatever of theirs still arrives "
             "is dropped\n");
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempts"), 0);

    const Outcome teacher = runAs("teacher", {"forget", "--player", "Ben", "--account", "ben"});
    // Only the admin may forget; the server's permission error is turned into one line with exit
    // 2.
    QCOMPARE(teacher.err,
             "vezezude-class: The login \"teacher\" may not do this on the results server: permission "
             "denied for function forget_pupil.\n");
    QCOMPARE(teacher.exitCode, 2);
}

void TestVezezudeClass::errorsAreOneLineNamingTheCause_data()
{
    // The change column is SQL run as superuser before the command, used to push the schema
    // version out of range.
    QTest::addColumn<QString>("server"); // %1: the test's socket folder, %2 its database
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QString>("error");

    QTest::newRow("wrong password") << "host=%1 dbname=%2 user=teacher password=guess" << QByteArray()
                                    << "vezezude-class: Cannot log in to the results server as \"teacher\": wrong "
                                       "password (or no such login).\n";
    // The server's message arrives with its line break replaced by a space, keeping the error on
    // one line.
    QTest::newRow("no server there") << "host=%1/nowhere dbname=%2 user=teacher" << QByteArray()
                                     << "vezezude-class: Cannot connect to the results server: connection to server on "
                                        "socket \"%1/nowhere/.s.PGSQL.5432\" failed: No such file or directory Is the "
                                        "server running locally and accepting connections on that socket.\n";
    QTest::newRow("not a connection string") << "host=%1 dbname" << QByteArray()
                                             << "vezezude-class: The results server's connection string is not "
                                                "valid: missing \"=\" after \"dbname\" in connection info string.\n";
    QTest::newRow("empty connection string") << "" << QByteArray()
                                             << "vezezude-class: --server needs a connection string (see "
                                                "vezezude-class --help)\n";
    QTest::newRow("schema too new") << "host=%1 dbname=%2 user=teacher password=teacher-pw"
                                    << QByteArray("UPDATE vezezude.schema_version SET version = 7, oldest_client = 7")
                                    << "vezezude-class: The results server's schema is version 7, newer than this "
                                       "program can use (it knows version 4); update the program.\n";
    QTest::newRow("schema too old") << "host=%1 dbname=%2 user=teacher password=teacher-pw"
                                    << QByteArray("UPDATE vezezude.schema_version SET version = 0, oldest_client = 0")
                                    << "vezezude-class: The results server's schema is version 0, older than this "
                                       "program's version 4; run \"vezezude-class init\" to upgrade it.\n";
}

void TestVezezudeClass::errorsAreOneLineNamingTheCause()
{
    QFETCH(QString, server);
    QFETCH(QByteArray, change);
    QFETCH(QString, error);
    if (!change.isEmpty())
        QVERIFY2(m_school.runAsSuperuser(change.constData()), qPrintable(m_school.error()));
    // The socket folder stands as the host, and the expected error names it too.
    const QString folder = m_school.server().folder();
    server.replace("%1", folder).replace("%2", m_school.database());
    // run, not runAs, so the connection string under test is the only server given.
    const Outcome report = run({"--server", server, "report"});
    QCOMPARE(report.err, error.replace("%1", folder));
    QCOMPARE(report.out, QString());
    QCOMPARE(report.exitCode, 2);
}

void TestVezezudeClass::serverFromTheMachineHive()
{
    const QStringList key = {"Software", "vezezude"};
    Hive machine(m_temp->hives.machine);
    // ResultsServer set but empty counts as no server at all and gives a usage error.
    machine.setValues(key, {{"location", "/usr/share/vezezude"}, {"ResultsServer", ""}});
    const Outcome unset = run({"status"});
    QCOMPARE(unset.err,
             "vezezude-class: no results server: give --server, or set ResultsServer in the machine hive's "
             "key Software\\vezezude (see vezezude-class --help)\n");
    QCOMPARE(unset.exitCode, 2);

    // Once the hive names a server, status connects without --server.
    machine.setValues(key, {{"ResultsServer", m_school.connectionAs("teacher")}});
    const Outcome status = run({"status"});
    QCOMPARE(status.err, QString());
    QVERIFY2(status.out.contains("Schema: version 4\n"), qPrintable(status.out));
    QCOMPARE(status.exitCode, 0);
}

QString TestVezezudeClass::installProgramAndGame()
{
    // Returns false if the file could not be opened or fully written; a failed mkpath shows up as
    // a failed open.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QString program = m_temp->path("program");
    // One valid game and one whose second question line has no word that can be blanked; any write
    // failure returns an empty path for the caller to check.
    if (!write(program + "/exams/words.txt", "head\nant\nbat\ncod\ndoe\neel\nfly\ngnu\ntail\nend\n")
        || !write(m_temp->path("one practice.vesk"), "The|cat|sat|on|the|mat.\r\n")
        || !write(m_temp->path("one faults.vesk"), "The|cat|sat|on|the|mat.\r\nHello|a|!\r\n"))
        return {};
    // The game is checked against the program folder the machine hive names.
    Hive(m_temp->hives.machine).setValues({"Software", "vezezude"}, {{"location", program}});
    return m_temp->path("one practice.vesk");
}

void TestVezezudeClass::gamesAssignedListedAndWithdrawn()
{
    const QString game = installProgramAndGame();
    QVERIFY(!game.isEmpty());
    QCOMPARE(runAs("teacher", {"class", "add", "4B"}).exitCode, 0);
    QCOMPARE(runAs("teacher", {"class", "add", "4C"}).exitCode, 0);
    // A week ahead, so the end date never counts as passed.
    const QString until = QDate::currentDate().addDays(7).toString(Qt::ISODate);

    const Outcome assigned = runAs("teacher", {"game", "assign", game, "--class", "4B", "--until", until});
    QCOMPARE(assigned.err, QString());
    QCOMPARE(assigned.out,
             "Assigned \"one practice.vesk\" (version 1) to class \"4B\" until the end of " + until + ".\n");
    QCOMPARE(assigned.exitCode, 0);
    // Without --until the assignment lasts until withdrawn.
    QCOMPARE(runAs("teacher", {"game", "assign", game, "--class", "4C"}).out,
             "Assigned \"one practice.vesk\" (version 1) to class \"4C\" until withdrawn.\n");

    const Outcome all = runAs("teacher", {"game", "list"});
    QCOMPARE(all.exitCode, 0);
    const QStringList rows = all.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 2);
    // List rows are tab-separated: class, file, type, version, end date or "-" when none, the
    // assigning login, then further fields not compared here.
    QVERIFY2(rows[0].startsWith("4B\tone practice.vesk\tOne Word\t1\t" + until + "\tteacher\t"), qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith("4C\tone practice.vesk\tOne Word\t1\t-\tteacher\t"), qPrintable(rows[1]));
    QCOMPARE(runAs("teacher", {"game", "list", "--class", "4C"}).out, rows[1] + u'\n');

    // The file name is matched regardless of case, and the message repeats it as given.
    const Outcome withdrawn = runAs("teacher", {"game", "withdraw", "ONE PRACTICE.vesk", "--class", "4C"});
    QCOMPARE(withdrawn.err, QString());
    QCOMPARE(withdrawn.out, "Withdrew \"ONE PRACTICE.vesk\" from class \"4C\"; its results stay.\n");
    QCOMPARE(withdrawn.exitCode, 0);
    // A second withdraw finds nothing and exits 1, as do a class with no games and an empty list.
    const Outcome again = runAs("teacher", {"game", "withdraw", "one practice.vesk", "--class", "4C"});
    QCOMPARE(again.err, "vezezude-class: class \"4C\" holds no game \"one practice.vesk\"\n");
    QCOMPARE(again.exitCode, 1);
    const Outcome none = runAs("teacher", {"game", "list", "--class", "4C"});
    QCOMPARE(none.err, "vezezude-class: class \"4C\" holds no games\n");
    QCOMPARE(none.exitCode, 1);
    QCOMPARE(runAs("teacher", {"game", "withdraw", "one practice.vesk", "--class", "4B"}).exitCode, 0);
    const Outcome empty = runAs("teacher", {"game", "list"});
    QCOMPARE(empty.err, "vezezude-class: no games are assigned\n");
    QCOMPARE(empty.exitCode, 1);
}

void TestVezezudeClass::gameCommandsRefuse_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QStringList>("arguments"); // %1 the test's folder
    QTest::addColumn<QString>("error");

    // The "vezezude-class: " prefix is added in gameCommandsRefuse, so the rows hold only the
    // rest.
    const QString help = QStringLiteral(" (see vezezude-class --help)\n");
    // Computed from today, so the end date has always passed whenever the test runs.
    const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    QTest::newRow("no class") << "teacher" << QStringList{"game", "assign", "%1/one practice.vesk"}
                              << "\"game assign\" needs --class" + help;
    QTest::newRow("no file") << "teacher" << QStringList{"game", "assign", "--class", "4B"}
                             << "wrong number of arguments for \"game assign\"" + help;
    QTest::newRow("not a date") << "teacher"
                                << QStringList{"game",    "assign",    "%1/one practice.vesk", "--class", "4B",
                                               "--until", "2026-13-01"}
                                << "\"2026-13-01\" is not a date (YYYY-MM-DD)" + help;
    QTest::newRow("a day past") << "teacher"
                                << QStringList{"game",    "assign", "%1/one practice.vesk", "--class", "4B",
                                               "--until", yesterday}
                                << "The end date " + yesterday + " has passed; give today or a later day.\n";
    QTest::newRow("no such class") << "teacher"
                                   << QStringList{"game", "assign", "%1/one practice.vesk", "--class", "4Z"}
                                   << "There is no class \"4Z\"; define it with \"vezezude-class class add\" first.\n";
    // The game is checked before assigning, and its problems are printed after a count.
    QTest::newRow("faulty game") << "teacher" << QStringList{"game", "assign", "%1/one faults.vesk", "--class", "4B"}
                                 << "The game \"%1/one faults.vesk\" was not assigned: 1 problem.\n"
                                    "%1/one faults.vesk:2: no word that can be blanked\n";
    QTest::newRow("missing file") << "teacher" << QStringList{"game", "assign", "%1/one missing.vesk", "--class", "4B"}
                                  << "Cannot read file \"%1/one missing.vesk\": the file does not exist.\n";
    QTest::newRow("a pupil's login") << "anna" << QStringList{"game", "assign", "%1/one practice.vesk", "--class", "4B"}
                                     << "The login \"anna\" may not do this on the results server: permission denied "
                                        "for function check_client.\n";
    QTest::newRow("withdraw without class") << "teacher" << QStringList{"game", "withdraw", "one practice.vesk"}
                                            << "\"game withdraw\" needs --class" + help;
    QTest::newRow("list of a game") << "teacher" << QStringList{"game", "list", "one practice.vesk"}
                                    << "wrong number of arguments for \"game list\"" + help;
    QTest::newRow("until on a list") << "teacher" << QStringList{"game", "list", "--until", "2030-01-01"}
                                     << "--until does not go with \"game list\"" + help;
    QTest::newRow("unknown action") << "teacher" << QStringList{"game", "play"}
                                    << "\"game\" takes assign, list, withdraw or results" + help;
    QTest::newRow("results without class")
        << "teacher" << QStringList{"game", "results", "one practice.vesk"} << "\"game results\" needs --class" + help;
}

void TestVezezudeClass::gameCommandsRefuse()
{
    QFETCH(QString, login);
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    // Each row gets the program, games and class 4B, so only the cause under test can fail the
    // command.
    QVERIFY(!installProgramAndGame().isEmpty());
    QCOMPARE(runAs("teacher", {"class", "add", "4B"}).exitCode, 0);
    for (QString &argument : arguments)
        argument.replace("%1", m_temp->folder());
    const Outcome outcome = runAs(login, arguments);
    QCOMPARE(outcome.err, "vezezude-class: " + error.replace("%1", m_temp->folder()));
    QCOMPARE(outcome.out, QString());
    QCOMPARE(outcome.exitCode, 2);
    // A refused command leaves no assignment behind.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.assignments"), 0);
}

void TestVezezudeClass::gameAssignNeedsTheProgramFolder()
{
    QVERIFY(!installProgramAndGame().isEmpty());
    // Emptying the location leaves the game with nothing to be checked against, so assign refuses
    // with exit 2.
    Hive(m_temp->hives.machine).setValues({"Software", "vezezude"}, {{"location", ""}});
    const Outcome outcome = runAs("teacher", {"game", "assign", m_temp->path("one practice.vesk"), "--class", "4B"});
    QCOMPARE(outcome.err,
             "vezezude-class: the machine hive \"" + m_temp->hives.machine
                 + "\" names no program folder, whose word list and pictures a game is checked with\n");
    QCOMPARE(outcome.exitCode, 2);
}

QTEST_GUILESS_MAIN(TestVezezudeClass)
#include "tst_vezezudeclass.moc"

void TestVezezudeClass::gameResultsSayWhoPlayedAndHowTheClassDid()
{
    const QString game = installProgramAndGame();
    QVERIFY(!game.isEmpty());
    const QString error = errorOf([&] {
        // Members are added through the library as the teacher; errorOf returns the error text,
        // empty when all went well.
        ClassServer teacher(m_school.connectionAs("teacher"));
        teacher.addToClass("4B", {"Anna", "anna"});
        teacher.addToClass("4B", {"Ben", "ben"});
    });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Answers to "cat", "sat" and "mat", right as said.
    const auto played = [](const QString &file, const QVector<bool> &right, const QDateTime &ended) {
        AttemptBuilder attempt;
        attempt.type(GameType::OneWord).gameFile(file).lines(3).played(ended.addSecs(-120), ended);
        const QStringList words = {"cat", "sat", "mat"};
        for (int i = 0; i < right.size(); ++i)
            attempt.answer({i + 1, 1, right[i] ? words[i] : QStringLiteral("ant"), words[i], 4, right[i], 900});
        return Attempt(attempt);
    };
    // Both pupils play a game of another file before the assignment.
    send("anna", "Anna", played("one animals.vesk", {false, false, true}, Played));
    send("ben", "Ben", played("one animals.vesk", {false, false, false}, Played));
    QCOMPARE(runAs("teacher", {"game", "assign", game, "--class", "4B"}).exitCode, 0);
    // Ends a minute from now, so this game falls after the assignment just made.
    send("anna", "Anna", played("one practice.vesk", {true, true, false}, QDateTime::currentDateTimeUtc().addSecs(60)));

    const Outcome results = runAs("teacher", {"game", "results", "ONE PRACTICE.vesk", "--class", "4B"});
    QCOMPARE(results.err, QString());
    // Anna has 2 of 3 right, shown as 67%, and Ben has not played the assigned game. The 6 matches
    // the three answers each in Anna's and Ben's earlier games and the 3 those of Anna's later
    // game; both are below the 10 needed for a figure.
    QCOMPARE(results.out,
             "Anna (anna)\tplayed once\t67%\t67%\n"
             "Ben (ben)\tnot started\t–\t–\n"
             "Facility before it was assigned: too few first attempts to tell (6; a figure needs at "
             "least 10)\n"
             "Facility since: too few first attempts to tell (3; a figure needs at least 10)\n");
    QCOMPARE(results.exitCode, 0);
    // A game never assigned to the class is a failure with exit 1.
    const Outcome missing = runAs("teacher", {"game", "results", "one other.vesk", "--class", "4B"});
    QCOMPARE(missing.err, "vezezude-class: class \"4B\" holds no game \"one other.vesk\"\n");
    QCOMPARE(missing.exitCode, 1);
}
