// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassServer.h"
#include "ContentFile.h"
#include "GameText.h"
#include "GameToAssign.h"
#include "ResultsServer.h"
#include "ServerSql.h"
#include "support/Attempts.h"
#include "support/SchoolServer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Cause = ServerError::Cause;

// A One Word question line, split by bars and ending in CRLF. The "a good game" row below shows
// that it passes the check with no problems. It is the default content of the games assigned here.
const QByteArray GoodLine = "The|cat|sat|on|the|mat.\r\n";

// Creates the parent folders first, because the paths below lie in folders that do not exist yet.
// It returns true only if the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

GameToAssign oneWordGame(const QString &name, const QByteArray &bytes = GoodLine)
{
    return {name, GameType::OneWord, bytes};
}

// The games of a fetch as "name v<version>: <bytes>", or "unchanged".
QStringList fetched(const std::optional<AssignedGames> &assigned)
{
    // nullopt is the server's answer that the set has not changed since the stamp sent. It maps to
    // the single entry "unchanged", so that it differs from an empty set, which maps to an empty
    // list.
    if (!assigned)
        return {QStringLiteral("unchanged")};
    QStringList games;
    for (const AssignedGame &game : assigned->games)
        games.append(QStringLiteral("%1 v%2: %3").arg(game.name).arg(game.version).arg(QString::fromUtf8(game.bytes)));
    return games;
}

// One answer a pupil of the fixture sends as a game of its own: before the
// practice game is assigned or after, in the order listed.
struct Sent
{
    QString player; // Anna (4A), Cleo (4A) or Ben (4B)
    // Decides which of the two sendAll passes sends this answer: the one before the practice game
    // is assigned, or the one after it.
    bool afterAssigning;
    QString gameFile;
    // This is the answer's second field. Together with rightCaption it identifies the question:
    // "cat" at point 2 is not the practice game's "cat" at point 1.
    int point;
    QString rightCaption;
    // When this is false, the answer given is "ant" instead of the right caption.
    bool right;
};

// The game assigned to 4A in the first-attempt tests. It is also the game file of several answers
// sent, both before and after it is assigned.
const QString Practice = QStringLiteral("one practice 4A.vesk");

} // namespace

// Lets the data rows carry whole answer lists and (right, total) pairs.
Q_DECLARE_METATYPE(QVector<Sent>)
Q_DECLARE_METATYPE(FirstAttempts)

class TestAssignedGames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at test folders, so that the user's own folders are left
    // alone. The school server is started once and shared by every test.
    void initTestCase();
    void init();

    void eachPupilGetsOnlyTheirClassesGames();
    void anUnchangedSetCostsNoBytes();
    void aChangedGameIsANewVersion();
    void withdrawnAndEndedGamesLeave();
    void aForgottenPupilGetsNone();
    void listShowsWhoAssignedWhatAndUntil();
    void serverRefusesWhatCannotBeAGame_data();
    void serverRefusesWhatCannotBeAGame();
    void serverRefusesAGameLargerThanTheProgramReads();
    void checkRefusesBeforeSending_data();
    void checkRefusesBeforeSending();
    void installedGameItselfMayBeAssigned();
    void fileLargerThanTheProgramReadsIsRefused();
    void firstAttemptsBeforeAndSinceAssigning_data();
    void firstAttemptsBeforeAndSinceAssigning();
    void eachPupilsGamesOfTheAssignedGame();

private:
    // Sends each answer as a game: those before assigning over the last
    // month, those after in the minutes to come, each in the order given.
    void sendAll(const QVector<Sent> &sent, bool afterAssigning);
    // The teacher's connection; the classes 4A (Anna of the login anna) and
    // 4B (Ben of the login ben) are defined.
    ClassServer &teacher();
    std::optional<AssignedGames> fetch(const QString &login, const QString &player, const QString &stamp = {});
    QString programFolder() const { return m_dir->filePath(QStringLiteral("program")); }

    SchoolServer m_school;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ClassServer> m_teacher;
};

void TestAssignedGames::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_school.start(), qPrintable(m_school.error()));
}

void TestAssignedGames::init()
{
    // The cached teacher connection belongs to the previous test. It is dropped so that teacher()
    // opens a new one against the database created next.
    m_teacher.reset();
    QVERIFY2(m_school.newDatabase(), qPrintable(m_school.error()));
    ClassServer admin(m_school.adminConnection());
    admin.addToClass(QStringLiteral("4A"), {QStringLiteral("Anna"), QStringLiteral("anna")});
    admin.addToClass(QStringLiteral("4B"), {QStringLiteral("Ben"), QStringLiteral("ben")});
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The program folder passed to ReadGameToAssign: a word list and one installed game. The
    // installed game's name is the one that the "an installed game's name" row collides with.
    QVERIFY(writeFile(programFolder() + "/exams/words.txt", "head\nant\nbat\ncod\ndoe\neel\nfly\ngnu\ntail\nend\n"));
    QVERIFY(writeFile(programFolder() + "/exams/one/one installed.vesk", GoodLine));
}

ClassServer &TestAssignedGames::teacher()
{
    // The connection is opened lazily and then reused for every teacher call within one test.
    if (!m_teacher)
        m_teacher = std::make_unique<ClassServer>(m_school.connectionAs(QStringLiteral("teacher")));
    return *m_teacher;
}

std::optional<AssignedGames> TestAssignedGames::fetch(const QString &login, const QString &player, const QString &stamp)
{
    // Opens a new connection as the given login for each fetch. An empty stamp asks for the whole
    // set, whatever it was before.
    return ResultsServer(m_school.connectionAs(login)).assignedGames(player, stamp);
}

void TestAssignedGames::eachPupilGetsOnlyTheirClassesGames()
{
    // assignGame returns the game's version, and a new name starts at 1.
    QCOMPARE(teacher().assignGame(oneWordGame("one for 4A.vesk", "A|line\n"), "4A"), 1);
    QCOMPARE(teacher().assignGame(oneWordGame("one for 4B.vesk", "B|line\n"), "4B"), 1);
    QCOMPARE(teacher().assignGame(oneWordGame("one for both.vesk", "both\n"), "4A"), 1);
    // The same name and bytes assigned to a second class stay at version 1, and both pupils see
    // that one game.
    QCOMPARE(teacher().assignGame(oneWordGame("one for both.vesk", "both\n"), "4B"), 1);

    QCOMPARE(fetched(fetch("anna", "Anna")),
             (QStringList{"one for 4A.vesk v1: A|line\n", "one for both.vesk v1: both\n"}));
    QCOMPARE(fetched(fetch("ben", "Ben")),
             (QStringList{"one for 4B.vesk v1: B|line\n", "one for both.vesk v1: both\n"}));
    // The key is the program's own case folding, as when the results are sent.
    QCOMPARE(fetched(fetch("anna", "ANNA")).size(), 2);
    // A player is a class member on the login the class names alone.
    QCOMPARE(fetched(fetch("pupils", "Anna")), QStringList());
    // The class ties each player to one login: Ben's login cannot fetch Anna's games, and Anna's
    // login cannot fetch Ben's.
    QCOMPARE(fetched(fetch("ben", "Anna")), QStringList());
    QCOMPARE(fetched(fetch("anna", "Ben")), QStringList());
}

void TestAssignedGames::anUnchangedSetCostsNoBytes()
{
    // Even an empty set comes with a stamp, so the first "unchanged" check below has something to
    // send back.
    const std::optional<AssignedGames> none = fetch("anna", "Anna");
    QVERIFY(none);
    QVERIFY(none->games.isEmpty());
    QVERIFY(!none->stamp.isEmpty());
    QCOMPARE(fetched(fetch("anna", "Anna", none->stamp)), QStringList{"unchanged"});

    teacher().assignGame(oneWordGame("one practice.vesk"), "4A");
    // Assigning to Anna's class makes the old stamp stale, so the whole set comes back with a new
    // stamp.
    const std::optional<AssignedGames> one = fetch("anna", "Anna", none->stamp);
    QCOMPARE(fetched(one), QStringList{"one practice.vesk v1: " + QString::fromUtf8(GoodLine)});
    QCOMPARE(fetched(fetch("anna", "Anna", one->stamp)), QStringList{"unchanged"});
    // The other class's games are no change of this pupil's set.
    teacher().assignGame(oneWordGame("one other.vesk"), "4B");
    QCOMPARE(fetched(fetch("anna", "Anna", one->stamp)), QStringList{"unchanged"});

    // Emptied again: the empty set comes with a stamp of its own.
    QVERIFY(teacher().withdrawGame("one practice.vesk", "4A"));
    // Withdrawing the last game changes the set, so the old stamp brings back an empty set rather
    // than nullopt.
    const std::optional<AssignedGames> emptied = fetch("anna", "Anna", one->stamp);
    QVERIFY(emptied);
    QVERIFY(emptied->games.isEmpty());
    QCOMPARE(fetched(fetch("anna", "Anna", emptied->stamp)), QStringList{"unchanged"});
}

void TestAssignedGames::aChangedGameIsANewVersion()
{
    // Assigned to both classes, so that the new version below can be seen reaching 4B as well.
    QCOMPARE(teacher().assignGame(oneWordGame("one practice.vesk", "first\n"), "4A"), 1);
    QCOMPARE(teacher().assignGame(oneWordGame("one practice.vesk", "first\n"), "4B"), 1);
    const std::optional<AssignedGames> first = fetch("anna", "Anna");
    QCOMPARE(fetched(first), QStringList{"one practice.vesk v1: first\n"});

    // The name in other capitals is the same game: results are kept by the
    // name without regard to case.
    QCOMPARE(teacher().assignGame(oneWordGame("one Practice.vesk", "second\n"), "4A"), 2);
    // The new bytes come back under the name as last assigned, with its capitals, at version 2.
    const std::optional<AssignedGames> second = fetch("anna", "Anna", first->stamp);
    QCOMPARE(fetched(second), QStringList{"one Practice.vesk v2: second\n"});
    // Every class holding the game gets the new version.
    QCOMPARE(fetched(fetch("ben", "Ben")), QStringList{"one Practice.vesk v2: second\n"});

    // The same bytes again are no new version.
    QCOMPARE(teacher().assignGame(oneWordGame("one practice.vesk", "second\n"), "4A"), 2);
    // Reassigning the same bytes leaves both the version and Anna's stamp as they were.
    QCOMPARE(fetched(fetch("anna", "Anna", second->stamp)), QStringList{"unchanged"});
    // Two contents of one game name are stored; the repeated bytes added no third row.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.games"), 2);
}

void TestAssignedGames::withdrawnAndEndedGamesLeave()
{
    // A last day of today still counts: the first fetch below lists all three games.
    const QDate today = QDate::currentDate();
    teacher().assignGame(oneWordGame("one kept.vesk"), "4A");
    teacher().assignGame(oneWordGame("one ending.vesk"), "4A", today);
    teacher().assignGame(oneWordGame("one withdrawn.vesk"), "4A", today.addDays(7));
    QCOMPARE(fetched(fetch("anna", "Anna")).size(), 3);

    // The last day counts whole; the day after, the game is gone.
    QVERIFY2(m_school.runAsSuperuser("UPDATE vezezude.assignments SET until = current_date - 1 WHERE name_key = "
                                     "'one ending.vesk'"),
             qPrintable(m_school.error()));
    // Withdrawing matches the name without regard to case. A second withdrawal, the wrong class or
    // an unknown class each return false.
    QVERIFY(teacher().withdrawGame("ONE WITHDRAWN.vesk", "4A"));
    QVERIFY(!teacher().withdrawGame("one withdrawn.vesk", "4A"));
    QVERIFY(!teacher().withdrawGame("one kept.vesk", "4B"));
    QVERIFY(!teacher().withdrawGame("one kept.vesk", "no such class"));
    // The ended game and the withdrawn game have both left Anna's set, so only the kept game
    // remains.
    QCOMPARE(fetched(fetch("anna", "Anna")), QStringList{"one kept.vesk v1: " + QString::fromUtf8(GoodLine)});

    // An ended game stays on the teacher's list until withdrawn.
    QStringList listed;
    // assignments() lists what is still assigned: the withdrawn game is missing, but the ended one
    // is still there.
    for (const GameAssignment &assignment : teacher().assignments())
        listed.append(assignment.name);
    QCOMPARE(listed, (QStringList{"one ending.vesk", "one kept.vesk"}));

    // Assigned again, a withdrawn game comes back.
    teacher().assignGame(oneWordGame("one withdrawn.vesk"), "4A");
    // The kept game and the reassigned game make two. The ended one stays out.
    QCOMPARE(fetched(fetch("anna", "Anna")).size(), 2);
}

void TestAssignedGames::aForgottenPupilGetsNone()
{
    teacher().assignGame(oneWordGame("one practice.vesk"), "4A");
    QCOMPARE(fetched(fetch("anna", "Anna")).size(), 1);
    // Forgetting the pupil anna/anna leaves the login with no class member to fetch for. Ben's
    // class holds no game, so his fetch is empty too.
    ClassServer(m_school.adminConnection()).forget({QStringLiteral("anna"), QStringLiteral("anna")});
    QCOMPARE(fetched(fetch("anna", "Anna")), QStringList());
    QCOMPARE(fetched(fetch("ben", "Ben")), QStringList());
}

void TestAssignedGames::listShowsWhoAssignedWhatAndUntil()
{
    const QDate until = QDate::currentDate().addDays(14);
    // A minute of margin on each side, so that the database server's clock need not match the
    // test's exactly.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    teacher().assignGame(oneWordGame("one practice.vesk", "first\n"), "4B", until);
    teacher().assignGame({QStringLiteral("pic animals 2.vesk"), GameType::Pictures, "cat.jpg|a|b\n"}, "4A");
    // A second assigner with new bytes raises the game to version 2 for both classes. Only 4A's
    // row takes the new assigner; 4B keeps "teacher" and its last day.
    ClassServer(m_school.connectionAs("school_admin")).assignGame(oneWordGame("one practice.vesk", "second\n"), "4A");

    const QVector<GameAssignment> all = teacher().assignments();
    QCOMPARE(all.size(), 3);
    for (const GameAssignment &assignment : all) {
        QVERIFY(assignment.assignedAt >= before);
        QVERIFY(assignment.assignedAt <= QDateTime::currentDateTimeUtc().addSecs(60));
    }
    const auto row = [&](const GameAssignment &assignment) {
        return QStringLiteral("%1 %2 %3 v%4 until %5 by %6")
            .arg(assignment.className, assignment.name, GameTypeCaption(assignment.type))
            .arg(assignment.version)
            .arg(assignment.until.isValid() ? assignment.until.toString(Qt::ISODate) : QStringLiteral("withdrawn"),
                 assignment.assignedBy);
    };
    QStringList rows;
    for (const GameAssignment &assignment : all)
        rows.append(row(assignment));
    // The expected order is by class, then by name.
    QCOMPARE(rows,
             (QStringList{"4A one practice.vesk One Word v2 until withdrawn by school_admin",
                          "4A pic animals 2.vesk Pictures v1 until withdrawn by teacher",
                          "4B one practice.vesk One Word v2 until " + until.toString(Qt::ISODate) + " by teacher"}));
    const QVector<GameAssignment> ofB = teacher().assignments("4B");
    QCOMPARE(ofB.size(), 1);
    // Filtering by class yields the same record as the matching entry of the full list.
    QCOMPARE(ofB.first(), all.last());
    QVERIFY(teacher().assignments("no such class").isEmpty());
}

void TestAssignedGames::serverRefusesWhatCannotBeAGame_data()
{
    // The exec below passes six parameters: the name key, computed by GameNameKey on the client,
    // goes between the name and the class.
    QTest::addColumn<QVector<QString>>("params"); // bytes in base64, type, name, class, last day
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QString>("message");

    const QString bytes = QString::fromLatin1(GoodLine.toBase64());
    const QString name = QStringLiteral("one practice.vesk");
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    const QString plainName = "The game was refused: its name is not a plain game file name (at most 255 characters "
                              "ending in .vesk, without a folder).";
    // 6 and -1 lie on either side of the type numbers the server takes. Both are refused with
    // VZ212.
    QTest::newRow("type past the last") << QVector<QString>{bytes, "6", name, "4A", tomorrow} << QByteArray("VZ212")
                                        << "The game was refused: it names no game type of this program.";
    QTest::newRow("type below the first") << QVector<QString>{bytes, "-1", name, "4A", tomorrow} << QByteArray("VZ212")
                                          << "The game was refused: it names no game type of this program.";
    // An empty base64 string decodes to no bytes, and the server refuses it as an empty file
    // (VZ214).
    QTest::newRow("no bytes") << QVector<QString>{"", "1", name, "4A", tomorrow} << QByteArray("VZ214")
                              << "The game was refused: its file is empty.";
    QTest::newRow("a folder in the name")
        << QVector<QString>{bytes, "1", "../one x.vesk", "4A", tomorrow} << QByteArray("VZ213") << plainName;
    QTest::newRow("a backslash in the name")
        << QVector<QString>{bytes, "1", "..\\one x.vesk", "4A", tomorrow} << QByteArray("VZ213") << plainName;
    QTest::newRow("a line break in the name")
        << QVector<QString>{bytes, "1", "one\nx.vesk", "4A", tomorrow} << QByteArray("VZ213") << plainName;
    QTest::newRow("a hidden file") << QVector<QString>{bytes, "1", ".one x.vesk", "4A", tomorrow} << QByteArray("VZ213")
                                   << plainName;
    QTest::newRow("not a game file") << QVector<QString>{bytes, "1", "one x.txt", "4A", tomorrow} << QByteArray("VZ213")
                                     << plainName;
    QTest::newRow("an empty name") << QVector<QString>{bytes, "1", "", "4A", tomorrow} << QByteArray("VZ213")
                                   << plainName;
    // 252 characters plus ".vesk" make 257, two over the limit of 255.
    QTest::newRow("a name too long") << QVector<QString>{bytes, "1", QString(252, u'o') + ".vesk", "4A", tomorrow}
                                     << QByteArray("VZ213") << plainName;
    QTest::newRow("no such class") << QVector<QString>{bytes, "1", name, "4C", tomorrow} << QByteArray("VZ102")
                                   << "There is no class \"4C\"; define it with \"vezezude-class class add\" first.";
    const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    // Yesterday is refused with VZ103. Today is accepted, as withdrawnAndEndedGamesLeave shows.
    QTest::newRow("a last day past") << QVector<QString>{bytes, "1", name, "4A", yesterday} << QByteArray("VZ103")
                                     << "The end date " + yesterday + " has passed; give today or a later day.";
}

void TestAssignedGames::serverRefusesWhatCannotBeAGame()
{
    QFETCH(QVector<QString>, params);
    QFETCH(QByteArray, state);
    QFETCH(QString, message);
    try {
        // Calls the SQL directly, without ClassServer, so that these refusals come from the
        // server's own checks.
        PgConnection connection(m_school.connectionAs(QStringLiteral("teacher")), ServerTimeouts{});
        connection.exec(ServerSql::AssignGame,
                        {params[0], params[1].toInt(), params[2], GameNameKey(params[2]), params[3], params[4]});
        QFAIL("the game was taken");
    } catch (const ServerError &error) {
        QCOMPARE(error.message(), message);
        QCOMPARE(error.sqlState(), state);
        QCOMPARE(error.cause(), Cause::Rejected);
    }
    // After any refusal, neither table holds a row.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.games"), 0);
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.assignments"), 0);
}

void TestAssignedGames::serverRefusesAGameLargerThanTheProgramReads()
{
    // One byte over the program's content limit, which the message gives as 64 MiB. Nothing is
    // stored.
    const QByteArray tooLarge(MaxContentFileSize + 1, 'a');
    const QString error = errorOf([&] { teacher().assignGame(oneWordGame("one large.vesk", tooLarge), "4A"); });
    QCOMPARE(error, "The game was refused: its file is larger than 64 MiB.");
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.games"), 0);
}

void TestAssignedGames::checkRefusesBeforeSending_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // %1 stands for the file's path. %2, used only in the installed-name row, stands for the
    // program folder.
    QTest::addColumn<QStringList>("problems"); // %1 the file's path

    QTest::newRow("a good game") << "one practice.vesk" << GoodLine << QStringList();
    QTest::newRow("faulty lines") << "one faults.vesk"
                                  << QByteArray(GoodLine + "Hello|a|!\r\n" + GoodLine + "The|ant\r\n")
                                  << QStringList{"%1:2: no word that can be blanked",
                                                 "%1:4: the word list has too few different words to offer as wrong "
                                                 "choices"};
    // An empty file is refused once, for the whole file, with no line number.
    QTest::newRow("no lines") << "one empty.vesk" << QByteArray() << QStringList{"%1: the file has no question lines"};
    QTest::newRow("not a game file") << "one practice.txt" << GoodLine
                                     << QStringList{"%1: \"one practice.txt\" is not a game file name: it must end in "
                                                    "\".vesk\""};
    QTest::newRow("a control character")
        << "one\tpractice.vesk" << GoodLine
        << QStringList{"%1: \"one\tpractice.vesk\" is not a plain file name: no control characters, \"/\" or \"\\\", "
                       "and no leading \".\""};
    QTest::newRow("no type in the name")
        << "practice.vesk" << GoodLine
        << QStringList{"%1: the name does not start with the first two letters of a game type's prefix (\"pic\", "
                       "\"one\", \"five\", \"syn\", \"emo\", \"style\"), which the results are filed by"};
    // The prefix is compared case-sensitively: "One" does not match "one".
    QTest::newRow("the type in other capitals")
        << "One practice.vesk" << GoodLine
        << QStringList{"%1: the name does not start with the first two letters of a game type's prefix (\"pic\", "
                       "\"one\", \"five\", \"syn\", \"emo\", \"style\"), which the results are filed by"};
    // Names collide without regard to case: "one INSTALLED.vesk" matches the installed "one
    // installed.vesk". The problem gives the installed file's real path.
    QTest::newRow("an installed game's name")
        << "one INSTALLED.vesk" << GoodLine
        << QStringList{"%1: an installed game has this name (%2/exams/one/one installed.vesk); results are kept by the "
                       "name, so rename this one"};
    // The "pic" prefix makes this a Pictures game, and its picture is looked up under the program
    // folder's exams/pictures/images. None exists there.
    QTest::newRow("a picture the program folder lacks")
        << "pic one installed.vesk" << QByteArray("cat.jpg|a|b|c|d|e|f|g|h\r\n")
        << QStringList{"%1:1: Cannot load picture \"exams/pictures/images/cat.jpg\": the file does not exist."};
    QTest::newRow("not text") << "one binary.vesk" << QByteArray(GoodLine + "The|cat\x81|sat|on|the|mat.\r\n")
                              << QStringList{"%1:2: byte 0x81 is neither UTF-8 nor a printable Windows-1252 "
                                             "character; save the file as UTF-8"};
    // "The|cat|sat|on|the|mat." has 23 characters. With MaxLineLength spaces added, the line is
    // MaxLineLength + 23 long. The CRLF is not counted.
    QTest::newRow("lines past what the game reads")
        << "one long.vesk" << QByteArray("The|cat|sat|on|the|mat." + QByteArray(MaxLineLength, ' ') + "\r\n")
        << QStringList{"%1:1: the line is " + QString::number(MaxLineLength + 23) + " characters long; only the first "
                       + QString::number(MaxLineLength) + " are read"};
}

void TestAssignedGames::checkRefusesBeforeSending()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, problems);
    const QString path = m_dir->filePath(QStringLiteral("teacher/") + name);
    QVERIFY(writeFile(path, bytes));
    QStringList expected;
    for (const QString &problem : problems)
        expected.append(problem.contains(QLatin1String("%2")) ? problem.arg(path, programFolder()) : problem.arg(path));
    try {
        // The empty third argument means no school folder is given.
        const GameToAssign game = ReadGameToAssign(path, programFolder(), {});
        // This is reached only when nothing was thrown, so a row that expects problems fails here
        // if the check passes it.
        QCOMPARE(QStringList(), expected);
        QCOMPARE(game.name, name);
        QCOMPARE(game.type, GameType::OneWord);
        QCOMPARE(game.bytes, bytes);
    } catch (const GameRefused &refused) {
        QCOMPARE(refused.problems(), expected);
        // The message opens with the path and the number of problems, and ends with the problems,
        // one per line.
        QVERIFY(refused.message().startsWith(
            QStringLiteral("The game \"%1\" was not assigned: %2 problem").arg(path).arg(expected.size())));
        QVERIFY(refused.message().endsWith(u'\n' + expected.join(u'\n')));
    }
}

void TestAssignedGames::installedGameItselfMayBeAssigned()
{
    const QString installed = programFolder() + "/exams/one/one installed.vesk";
    // The installed file itself is accepted under its own name, despite the name check above.
    const GameToAssign game = ReadGameToAssign(installed, programFolder(), {});
    QCOMPARE(game.name, QStringLiteral("one installed.vesk"));
    // A copy elsewhere is another file of the installed game's name.
    const QString school = m_dir->filePath(QStringLiteral("school"));
    QVERIFY(writeFile(school + "/exams/one/one school.vesk", GoodLine));
    const QString copy = m_dir->filePath(QStringLiteral("one school.vesk"));
    QVERIFY(writeFile(copy, GoodLine));
    // With a school folder given, a file outside it that bears the school game's name is refused.
    // The school's own file is accepted.
    QVERIFY_THROWS_EXCEPTION(GameRefused, ReadGameToAssign(copy, programFolder(), school));
    QCOMPARE(ReadGameToAssign(school + "/exams/one/one school.vesk", programFolder(), school).name,
             QStringLiteral("one school.vesk"));
}

void TestAssignedGames::fileLargerThanTheProgramReadsIsRefused()
{
    const QString path = m_dir->filePath(QStringLiteral("one large.vesk"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(MaxContentFileSize + 1)); // sparse: costs no disk
    file.close();
    try {
        // The size is checked before the file is read, and a VeskError naming the path is thrown.
        ReadGameToAssign(path, programFolder(), {});
        QFAIL("the game was taken");
    } catch (const VeskError &error) {
        QCOMPARE(error.message(), QStringLiteral("Cannot read file \"%1\": the file is larger than 64 MiB.").arg(path));
    }
}

// Runs without a GUI. The moc output is included because the Q_OBJECT class is declared in this
// file.
QTEST_GUILESS_MAIN(TestAssignedGames)
#include "tst_assignedgames.moc"

void TestAssignedGames::sendAll(const QVector<Sent> &sent, bool afterAssigning)
{
    // Cleo shares the login "pupils", the one teacher().addToClass gives her.
    const QHash<QString, QString> logins = {{"Anna", "anna"}, {"Ben", "ben"}, {"Cleo", "pupils"}};
    // Answers sent before assigning start 30 days back, and those sent after start now. Each ends
    // a minute after the one before it, so the vector's order is also the order in time.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(afterAssigning ? 0 : -30);
    int order = 0;
    for (const Sent &one : sent) {
        if (one.afterAssigning != afterAssigning)
            continue;
        const QDateTime ended = start.addSecs(60 * ++order);
        const Attempt attempt = AttemptBuilder()
                                    .type(GameType::OneWord)
                                    .gameFile(one.gameFile)
                                    .lines(4)
                                    .played(ended.addSecs(-30), ended)
                                    .answer({1, one.point, one.right ? one.rightCaption : QStringLiteral("ant"),
                                             one.rightCaption, 4, one.right, 900});
        const QString error =
            errorOf([&] { ResultsServer(m_school.connectionAs(logins.value(one.player))).send(one.player, attempt); });
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
}

void TestAssignedGames::firstAttemptsBeforeAndSinceAssigning_data()
{
    QTest::addColumn<QVector<Sent>>("sent");
    QTest::addColumn<FirstAttempts>("before");
    QTest::addColumn<FirstAttempts>("since");

    const QString animals = QStringLiteral("one animals.vesk");
    const QString farm = QStringLiteral("one farm.vesk");
    // In every row Anna plays the practice game once after it is assigned,
    // so that "cat" at point 1 is one of its questions.
    const Sent annaPractises = {"Anna", true, Practice, 1, "cat", true};
    // Before, Anna missed "cat" in another game: 0 right of 1. Since, her practice answer counts:
    // 1 of 1.
    QTest::newRow("a question copied from another game is the same question")
        << QVector<Sent>{{"Anna", false, animals, 1, "cat", false}, annaPractises} << FirstAttempts{0, 1}
        << FirstAttempts{1, 1};
    // Only Anna's first before-answer (wrong) and her first since-answer (right) count. Her later
    // answers in each period are ignored.
    QTest::newRow("only the first attempt counts, before and since")
        << QVector<Sent>{{"Anna", false, animals, 1, "cat", false},
                         {"Anna", false, animals, 1, "cat", true},
                         annaPractises,
                         {"Anna", true, Practice, 1, "cat", false}}
        << FirstAttempts{0, 1} << FirstAttempts{1, 1};
    // The earlier farm answer was right and comes first, so the before figure is 1 of 1.
    QTest::newRow("met in two games before, the earlier counts")
        << QVector<Sent>{{"Anna", false, farm, 1, "cat", true},
                         {"Anna", false, animals, 1, "cat", false},
                         annaPractises}
        << FirstAttempts{1, 1} << FirstAttempts{1, 1};
    // Cleo's since-answer in the animals game still counts for the practice question: 2 of 2
    // since, and 0 of 2 before.
    QTest::newRow("each pupil counts once, in any game since")
        << QVector<Sent>{{"Anna", false, animals, 1, "cat", false},
                         {"Cleo", false, animals, 1, "cat", false},
                         annaPractises,
                         {"Cleo", true, animals, 1, "cat", true}}
        << FirstAttempts{0, 2} << FirstAttempts{2, 2};
    // "dog" and "cat" at point 2 are not practice questions, so nothing counts before, and Cleo's
    // "dog" since is ignored.
    QTest::newRow("questions the game does not ask are left out")
        << QVector<Sent>{{"Anna", false, animals, 1, "dog", false},
                         {"Anna", false, animals, 2, "cat", false},
                         annaPractises,
                         {"Cleo", true, animals, 1, "dog", true}}
        << FirstAttempts{0, 0} << FirstAttempts{1, 1};
    // Ben is in 4B, so none of his answers count for 4A's figures.
    QTest::newRow("another class's pupils are left out") << QVector<Sent>{{"Ben", false, animals, 1, "cat", false},
                                                                          annaPractises,
                                                                          {"Ben", true, Practice, 1, "cat", true}}
                                                         << FirstAttempts{0, 0} << FirstAttempts{1, 1};
    // Without annaPractises, the practice game has no known questions, so both figures are zero.
    QTest::newRow("a game nobody has played has no questions yet")
        << QVector<Sent>{{"Anna", false, animals, 1, "cat", false}} << FirstAttempts{0, 0} << FirstAttempts{0, 0};
}

void TestAssignedGames::firstAttemptsBeforeAndSinceAssigning()
{
    QFETCH(QVector<Sent>, sent);
    QFETCH(FirstAttempts, before);
    QFETCH(FirstAttempts, since);
    // Adds Cleo to 4A, on the login "pupils", for the rows that use her.
    teacher().addToClass("4A", {"Cleo", "pupils"});
    sendAll(sent, false);
    // Assigning between the two passes is what separates "before" from "since".
    teacher().assignGame(oneWordGame(Practice), "4A");
    sendAll(sent, true);

    const AssignedGameResults results = teacher().assignedGameResults("4A", Practice);
    QCOMPARE(results.before, before);
    QCOMPARE(results.since, since);
}

void TestAssignedGames::eachPupilsGamesOfTheAssignedGame()
{
    teacher().addToClass("4A", {"Cleo", "pupils"});
    const auto sendGame = [&](const QString &login, const QString &player, const QString &file,
                              const QVector<bool> &answers, const QDateTime &ended) {
        AttemptBuilder attempt;
        attempt.type(GameType::OneWord).gameFile(file).lines(4).played(ended.addSecs(-30), ended);
        int line = 0;
        for (const bool right : answers)
            attempt.answer({++line, 1, right ? "cat" : "ant", "cat", 4, right, 900});
        ResultsServer(m_school.connectionAs(login)).send(player, attempt);
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A game of the same name played before it was assigned is not one of its games.
    sendGame("anna", "Anna", Practice, {true}, now.addDays(-3));
    teacher().assignGame(oneWordGame(Practice), "4A");
    // 4 right of 4 gives 100%, the best rate.
    sendGame("anna", "Anna", Practice, {true, true, true, true}, now.addSecs(60));
    // 1 of 2 gives 50%. This game ended last, so it supplies the last rate.
    sendGame("anna", "Anna", Practice, {true, false}, now.addSecs(120));
    // Ben's class does not hold it, and another game is not this one.
    sendGame("ben", "Ben", Practice, {true}, now.addSecs(60));
    sendGame("pupils", "Cleo", "one other.vesk", {true}, now.addSecs(60));

    const AssignedGameResults results = teacher().assignedGameResults("4A", Practice);
    // Anna and Cleo are listed, as 4A's members; Ben's send is not counted.
    QCOMPARE(results.pupils.size(), 2);
    const AssignedGamePlays &anna = results.pupils.at(0);
    QCOMPARE(anna.pupil, (ClassPupil{"Anna", "anna"}));
    QCOMPARE(anna.games, 2);
    // The best is the first game, the last the one that ended last.
    QCOMPARE(anna.bestRate, std::optional<double>(100.0));
    QCOMPARE(anna.lastRate, std::optional<double>(50.0));
    // Compared to within one second rather than exactly.
    QVERIFY(qAbs(anna.lastPlayed.secsTo(now.addSecs(120))) <= 1);
    // Cleo played only another game, so she is listed with no games.
    QCOMPARE(results.pupils.at(1), (AssignedGamePlays{{"Cleo", "pupils"}, 0, std::nullopt, std::nullopt, {}}));

    // A class that does not hold the game lists its members without games.
    const AssignedGameResults ofB = teacher().assignedGameResults("4B", Practice);
    // 4B does not hold the game, so Ben's earlier send does not count.
    QCOMPARE(ofB.pupils, (QVector<AssignedGamePlays>{{{"Ben", "ben"}, 0, std::nullopt, std::nullopt, {}}}));
    // The class has no first attempts since assigning: an empty pair.
    QCOMPARE(ofB.since, FirstAttempts{});
}
