// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassResults.h"
#include "ClassServer.h"
#include "ResultsServer.h"
#include "ServerSql.h"
#include "support/Attempts.h"
#include "support/SchoolServer.h"

#include <QElapsedTimer>
#include <QTest>

#include <thread>

namespace {

using Cause = ServerError::Cause;

// Taken once, so the games sent with it and the rows expected back share the very same last-game
// time.
const QDateTime Now = QDateTime::currentDateTimeUtc();

// A game of type, ended at ended, with one answer per entry of rights
// (line 1, 2, …; right or wrong), each taking a second more than the last.
Attempt game(GameType type, const QDateTime &ended, const QVector<bool> &rights,
             const QString &gameFile = QStringLiteral("game.vesk"))
{
    AttemptBuilder attempt;
    // Every game starts 60 seconds before it ends and has 10 lines.
    attempt.type(type).gameFile(gameFile).lines(10).played(ended.addSecs(-60), ended);
    for (int i = 0; i < rights.size(); ++i) {
        const QString right = QStringLiteral("right %1").arg(i + 1);
        attempt.answer(
            {i + 1, 1, rights[i] ? right : QStringLiteral("wrong"), right, 4, rights[i], qint64(1000 * (i + 1))});
    }
    return attempt;
}

// Like the report tests' row, but with the account given, since the login need not be the player's
// name in lower case.
PupilTypeRow row(const QString &className, const QString &player, const QString &account,
                 std::optional<GameType> type = std::nullopt, qint64 games = 0, qint64 right = 0, qint64 wrong = 0,
                 const QDateTime &lastPlayed = {})
{
    return {className, player, account, type, games, right, wrong, lastPlayed};
}

} // namespace

class TestClassServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void initAgainKeepsEverything();
    void initMakesASchemaWithRolesOfItsChoice();
    void initRefusesWhatItCannotOwn_data();
    void initRefusesWhatItCannotOwn();
    void teacherSeesEveryClassMember();
    void reportCountsAGameOnTheDayPlayed();
    void sumsAgreeWithTheAttemptsWhateverTheOrderSent();
    void classesAreDefinedAndRemoved();
    void progressOfOnePupil();
    void firstAnswersCountEachPupilsFirstTry();
    void statusAsEachLoginSeesIt_data();
    void statusAsEachLoginSeesIt();
    void teachersReadsRefuseANewerSchema();
    void plantedFunctionsNeverRun();
    void forgetWaitsForASendInProgress();
    void forgetMatchesCaseAsTheProgramDoes_data();
    void forgetMatchesCaseAsTheProgramDoes();
    void reportsSurviveImpossibleStoredRows();
    void pupilsLoginsGetLimits();
    void initSaysWhoHoldsItsLock();
    void initRefusesRoleNamesPostgresWouldChange_data();
    void initRefusesRoleNamesPostgresWouldChange();
    void firstAnswersKeepTheEarliestGame();
    void upgradeFromTheFirstVersionKeepsEverything();
    void overviewsTellTheAidsOfTheGames();

private:
    void send(const QString &login, const QString &player, const Attempt &attempt);

    // One server for the whole run, started once in initTestCase; init gives each test function a
    // database of its own.
    SchoolServer m_school;
};

void TestClassServer::initTestCase()
{
    QVERIFY2(m_school.start(), qPrintable(m_school.error()));
}

void TestClassServer::init()
{
    QVERIFY2(m_school.newDatabase(), qPrintable(m_school.error()));
}

void TestClassServer::send(const QString &login, const QString &player, const Attempt &attempt)
{
    // errorOf returns the text of whatever error the call raised, empty when none; a failing
    // QVERIFY2 here returns only from this helper, so the calling test goes on.
    const QString error = errorOf([&] { ResultsServer(m_school.connectionAs(login)).send(player, attempt); });
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestClassServer::initAgainKeepsEverything()
{
    send("anna", "Anna", game(GameType::Pictures, Now, {true, false}));
    int before = -1;
    // init returns the schema version it found; on a database already set up, that is the current
    // version.
    QCOMPARE(errorOf([&] { before = ClassServer(m_school.connectionAs("school_admin")).init(); }), QString());
    QCOMPARE(before, ServerSchemaVersion);
    // The first game's two answers are still there after the second init.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.answers"), 2);
    // The pupils may still send; the teachers still read.
    send("anna", "Anna", game(GameType::Pictures, Now, {true}));
    QVector<PupilTypeRow> rows;
    QCOMPARE(errorOf([&] { rows = ClassServer(m_school.connectionAs("teacher")).overview({}); }), QString());
    // Both games count: 2 games, 1 + 1 right, 1 wrong; with no class, the class field stays empty.
    QCOMPARE(rows, (QVector<PupilTypeRow>{row({}, "Anna", "anna", GameType::Pictures, 2, 2, 1, Now)}));
}

void TestClassServer::initMakesASchemaWithRolesOfItsChoice()
{
    // A bare database has no schema yet, so status reports version 0 and init returns 0.
    QVERIFY2(m_school.newBareDatabase(), qPrintable(m_school.error()));
    const ServerRoles roles{"school7_pupils", "school7_teachers"};
    ClassServer *admin = nullptr;
    std::unique_ptr<ClassServer> owner;
    // The server is made inside errorOf, which catches a failing connection, and kept through the
    // pointer for the calls below.
    QCOMPARE(errorOf([&] { owner = std::make_unique<ClassServer>(m_school.connectionAs("school_admin")); }), QString());
    admin = owner.get();
    QCOMPARE(admin->status().schemaVersion, 0);
    int before = -1;
    QCOMPARE(errorOf([&] { before = admin->init(roles); }), QString());
    QCOMPARE(before, 0);
    QCOMPARE(admin->status().schemaVersion, ServerSchemaVersion);
    QCOMPARE(m_school.count("SELECT count(*) FROM pg_roles WHERE rolname IN ('school7_pupils', 'school7_teachers')"),
             2);
    // All three functions named record_attempt must be executable by the chosen pupils' role and
    // not by the default vezezude_pupils.
    QCOMPARE(m_school.count(R"(SELECT count(*) FROM pg_proc
                               WHERE proname = 'record_attempt'
                                 AND has_function_privilege('school7_pupils', oid, 'EXECUTE')
                                 AND NOT has_function_privilege('vezezude_pupils', oid, 'EXECUTE'))"),
             3);

    // Again without roles keeps them; with others is refused.
    QCOMPARE(errorOf([&] { admin->init(); }), QString());
    // An empty ServerRoles asks for roles other than the schema's own, and is refused with the
    // names the schema already uses.
    QCOMPARE(errorOf([&] { admin->init(ServerRoles{}); }),
             "The schema already gives its rights to the roles \"school7_pupils\" and \"school7_teachers\".");
}

void TestClassServer::initRefusesWhatItCannotOwn_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QByteArray>("change"); // by the superuser, first
    QTest::addColumn<QString>("message");

    // The messages name 4 as the version this program knows.
    QTest::newRow("a newer schema")
        << "school_admin" << QByteArray("UPDATE vezezude.schema_version SET version = 99")
        << "The results server's schema is version 99, newer than this program knows (4); update the program "
           "before running init.";
    // An empty schema of the same name, owned by the admin, is still refused: init tells its own
    // schema from any other.
    QTest::newRow("a schema it did not make")
        << "school_admin"
        << QByteArray("DROP SCHEMA vezezude CASCADE; CREATE SCHEMA vezezude AUTHORIZATION school_admin")
        << "The database \"%1\" has a schema \"vezezude\" that this program did not make; rename or drop it before "
           "running init.";
    QTest::newRow("a schema another login made")
        << "school_admin" << QByteArray("ALTER SCHEMA vezezude OWNER TO teacher")
        << "The schema \"vezezude\" belongs to the login \"teacher\"; run init as that login.";
    // Without a change the schema belongs to school_admin, so init as teacher is refused.
    QTest::newRow("a schema another login owns")
        << "teacher" << QByteArray()
        << "The schema \"vezezude\" belongs to the login \"school_admin\"; run init as that login.";
}

void TestClassServer::initRefusesWhatItCannotOwn()
{
    QFETCH(QString, login);
    QFETCH(QByteArray, change);
    QFETCH(QString, message);
    if (!change.isEmpty()) {
        // A change of several statements is run one statement at a time, split on ";".
        for (const QByteArray &statement : change.split(';'))
            QVERIFY2(m_school.runAsSuperuser(statement.constData()), qPrintable(m_school.error()));
    }
    // Counted before and after, so a refusal must neither drop nor make the schema.
    const qint64 before = m_school.count("SELECT count(*) FROM pg_namespace WHERE nspname = 'vezezude'");
    QCOMPARE(errorOf([&] { ClassServer(m_school.connectionAs(login)).init(); }),
             message.contains(u"%1") ? message.arg(m_school.database()) : message);
    QCOMPARE(m_school.count("SELECT count(*) FROM pg_namespace WHERE nspname = 'vezezude'"), before);
}

void TestClassServer::teacherSeesEveryClassMember()
{
    const QDateTime earlier = Now.addDays(-3);
    // Anna's Pictures: 3 answers in the earlier game, 2 right, and 1 right now, giving 2 games, 3
    // right, 1 wrong, last played now.
    send("anna", "Anna", game(GameType::Pictures, earlier, {true, true, false}));
    send("anna", "Anna", game(GameType::Pictures, Now, {true}));
    send("anna", "Anna", game(GameType::OneWord, earlier, {false}));
    send("ben", "Ben", game(GameType::Synonyms, Now, {true, false}));
    // Two pupils of the shared login, told apart by their player names.
    send("pupils", "Cleo", game(GameType::Pictures, earlier, {true, true}));
    send("pupils", "Emil", game(GameType::Pictures, Now, {true}));
    // A pupil of another class.
    send("ben", "Ben's brother", game(GameType::Pictures, Now, {true}));

    QVector<PupilTypeRow> rows;
    const QString error = errorOf([&] {
        ClassServer teacher(m_school.connectionAs("teacher"));
        // Dora is in the class but never played; she still gets a row of her own.
        for (const ClassPupil &pupil :
             {ClassPupil{"Anna", "anna"}, ClassPupil{"Ben", "ben"}, ClassPupil{"Cleo", "pupils"},
              ClassPupil{"Dora", "pupils"}, ClassPupil{"Emil", "pupils"}})
            teacher.addToClass("4B", pupil);
        // Ben's brother plays on Ben's login but belongs to 4C, so the 4B filter leaves him out.
        teacher.addToClass("4C", {"Ben's brother", "ben"});
        ReportFilter filter;
        filter.className = "4B";
        rows = teacher.overview(filter);
    });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QVector<PupilTypeRow> expected = {
        row("4B", "Anna", "anna", GameType::Pictures, 2, 3, 1, Now),
        row("4B", "Anna", "anna", GameType::OneWord, 1, 0, 1, earlier),
        row("4B", "Ben", "ben", GameType::Synonyms, 1, 1, 1, Now),
        row("4B", "Cleo", "pupils", GameType::Pictures, 1, 2, 0, earlier),
        row("4B", "Dora", "pupils"), // in the class, no games yet
        row("4B", "Emil", "pupils", GameType::Pictures, 1, 1, 0, Now),
    };
    // Every 4B member appears, one row per type played, and Dora's row has no type.
    QCOMPARE(rows, expected);
}

void TestClassServer::reportCountsAGameOnTheDayPlayed()
{
    // Played ten days ago, it reaches the server only now.
    const QDateTime played = Now.addDays(-10);
    send("anna", "Anna", game(GameType::FiveWords, played, {true, false}));

    const auto overviewSince = [&](const QDateTime &since) {
        ReportFilter filter;
        filter.since = since;
        QVector<PupilTypeRow> rows;
        const QString error = errorOf([&] { rows = ClassServer(m_school.connectionAs("teacher")).overview(filter); });
        // A failure comes back as a row holding the error text, so the comparison shows it.
        return error.isEmpty() ? rows : QVector<PupilTypeRow>{row("error", error, QString())};
    };
    const PupilTypeRow counted = row({}, "Anna", "anna", GameType::FiveWords, 1, 1, 1, played);
    // The game ended ten days ago, before the bound seven days back, so Anna shows with no games
    // though the server got the game just now.
    QCOMPARE(overviewSince(Now.addDays(-7)), QVector<PupilTypeRow>{row({}, "Anna", "anna")});
    // A bound equal to the game's end still counts it, and no bound counts everything.
    QCOMPARE(overviewSince(played), QVector<PupilTypeRow>{counted});
    QCOMPARE(overviewSince({}), QVector<PupilTypeRow>{counted});
}

void TestClassServer::sumsAgreeWithTheAttemptsWhateverTheOrderSent()
{
    // Six pupils (two names on three logins), four types each, two games of
    // each type: the newer sent first, as an outbox emptied after a week
    // might send them.
    for (int i = 0; i < 48; ++i) {
        // i % 3 picks one of the three pupil logins and i % 2 the name, so the six combinations
        // are six pupils; i / 12 gives the first four types, 12 games each, two per pupil.
        const QString login = SchoolServer::Pupils[i % 3];
        const GameType type = GameType(i / 12);
        // Game i ends i hours before now, so each later send is older; the rights vary with i so
        // that pupils' sums differ.
        send(login, i % 2 ? "Anna" : "Ben", game(type, Now.addSecs(-3600 * i), {i % 3 == 0, i % 4 == 0, true}));
    }
    QVector<PupilTypeRow> sums;
    QVector<PupilTypeRow> counted;
    const QString error = errorOf([&] {
        ClassServer teacher(m_school.connectionAs("teacher"));
        sums = teacher.overview({});
        ReportFilter everything;
        // A bound at the epoch takes every game, so both overviews cover the same games.
        everything.since = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        counted = teacher.overview(everything);
    });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Six pupils times four types.
    QCOMPARE(sums.size(), 24);
    QCOMPARE(sums, counted);
}

void TestClassServer::classesAreDefinedAndRemoved()
{
    send("anna", "Anna", game(GameType::Pictures, Now, {true}));
    const QString error = errorOf([&] {
        ClassServer teacher(m_school.connectionAs("teacher"));
        teacher.defineClass("4A");
        teacher.addToClass("4B", {"Anna", "anna"});
        teacher.addToClass("4B", {"Anna", "anna"}); // twice is once
        teacher.addToClass("4B", {"Ben", "ben"}); // before his first game
        // classes() gives each class with its member count; 4A exists with none.
        QCOMPARE(teacher.classes(), (QVector<ClassSummary>{{"4A", 0}, {"4B", 2}}));
        QCOMPARE(teacher.members("4B"), (QVector<ClassPupil>{{"Anna", "anna"}, {"Ben", "ben"}}));
        QCOMPARE(teacher.members("4A"), QVector<ClassPupil>{});
        // An unknown class gives no list at all, unlike 4A's empty one.
        QVERIFY(!teacher.members("4Z"));

        QVERIFY(teacher.removeFromClass("4B", {"Ben", "ben"}));
        // Removing what is already gone returns false.
        QVERIFY(!teacher.removeFromClass("4B", {"Ben", "ben"}));
        QVERIFY(teacher.removeClass("4B"));
        QVERIFY(!teacher.removeClass("4B"));
        // Ben stays in the overview with no games after his only class is removed, since adding
        // him to 4B had already made him a pupil on the server.
        QCOMPARE(teacher.classes(), (QVector<ClassSummary>{{"4A", 0}}));
        // The class goes, its pupils' results stay.
        QCOMPARE(teacher.overview({}),
                 (QVector<PupilTypeRow>{row({}, "Anna", "anna", GameType::Pictures, 1, 1, 0, Now),
                                        row({}, "Ben", "ben")}));
    });
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestClassServer::progressOfOnePupil()
{
    // Played with aids, with none, and (other) with them not recorded.
    Attempt later = game(GameType::Synonyms, Now, {false, true, true, false}, "syn b.vesk");
    // The later game is left unfinished and its aids recorded; the earlier has an empty aids
    // string, played with none; other keeps its aids unset.
    later.finished = false;
    later.aids = QStringLiteral("size-150 font:Andika read-aloud");
    Attempt earlier = game(GameType::Synonyms, Now.addDays(-1), {false, false}, "syn b.vesk");
    earlier.aids = QString();
    const Attempt other = game(GameType::Pictures, Now.addDays(-2), {true}, "pic a.vesk");
    send("anna", "Anna", later);
    send("anna", "Anna", earlier);
    send("anna", "Anna", other);
    // Annabel plays on Anna's login as another player, so her game stays out of Anna's progress.
    send("anna", "Annabel", game(GameType::Pictures, Now, {true}));

    ProgressData progress;
    QCOMPARE(errorOf([&] {
                 progress = ClassServer(m_school.connectionAs("teacher")).progress({"Anna", "anna"});
             }),
             QString());
    // The attempts come oldest first: other two days ago, earlier yesterday, later today.
    QCOMPARE(progress.attempts, (QVector<AttemptSummary>{SummaryOf(other), SummaryOf(earlier), SummaryOf(later)}));
    const QVector<QuestionRecord> questions = {
        {GameType::Pictures, "pic a.vesk", 1, 1, "right 1", 0, 1},
        {GameType::Synonyms, "syn b.vesk", 1, 1, "right 1", 2, 2},
        {GameType::Synonyms, "syn b.vesk", 2, 1, "right 2", 1, 2},
        {GameType::Synonyms, "syn b.vesk", 3, 1, "right 3", 0, 1},
        {GameType::Synonyms, "syn b.vesk", 4, 1, "right 4", 1, 1},
    };
    QCOMPARE(progress.questions, questions);
}

void TestClassServer::firstAnswersCountEachPupilsFirstTry()
{
    // Anna gets line 1 wrong, then right; Ben right at once; Cleo (another
    // class) wrong.
    send("anna", "Anna", game(GameType::OneWord, Now.addDays(-1), {false, true}));
    send("anna", "Anna", game(GameType::OneWord, Now, {true, true}));
    send("ben", "Ben", game(GameType::OneWord, Now, {true}));
    send("pupils", "Cleo", game(GameType::OneWord, Now, {false}));

    QVector<HardQuestion> stats;
    const QString error = errorOf([&] {
        ClassServer teacher(m_school.connectionAs("teacher"));
        teacher.addToClass("4B", {"Anna", "anna"});
        teacher.addToClass("4B", {"Ben", "ben"});
        teacher.addToClass("4C", {"Cleo", "pupils"});
        // firstChoices reads the class's first answers over all time; RankHardQuestions then
        // groups them by line.
        stats = RankHardQuestions(teacher.firstChoices("4B", {}));
    });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(stats.size(), 2);
    QCOMPARE(stats[0].line, 1);
    QCOMPARE(stats[0].rightCaptions, QStringList{"right 1"});
    QCOMPARE(stats[0].pupils, 2);
    QCOMPARE(stats[0].right, 1);
    QCOMPARE(stats[1].line, 2);
    QCOMPARE(stats[1].pupils, 1);
    QCOMPARE(stats[1].right, 1);
}

void TestClassServer::statusAsEachLoginSeesIt_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<int>("schemaVersion");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint64>("attempts");
    QTest::addColumn<bool>("problem");

    // The two games sent before each row's change are the two attempts a reading login counts.
    QTest::newRow("admin") << "school_admin" << QByteArray() << ServerSchemaVersion << true << qint64(2) << false;
    QTest::newRow("teacher") << "teacher" << QByteArray() << ServerSchemaVersion << true << qint64(2) << false;
    // A pupil's login sees no schema version, cannot read and counts nothing, yet gets no error.
    QTest::newRow("pupil") << "anna" << QByteArray() << 0 << false << qint64(0) << false;
    // With the schema dropped, status still works: version 0, readable, no attempts.
    QTest::newRow("no schema") << "school_admin" << QByteArray("DROP SCHEMA vezezude CASCADE") << 0 << true << qint64(0)
                               << false;
    // A schema newer than the program, with its oldest client beyond the program, sets
    // schemaProblem.
    QTest::newRow("newer schema") << "teacher"
                                  << QByteArray("UPDATE vezezude.schema_version SET version = 6, oldest_client = 5")
                                  << 6 << true << qint64(0) << true;
}

void TestClassServer::statusAsEachLoginSeesIt()
{
    QFETCH(QString, login);
    QFETCH(QByteArray, change);
    QFETCH(int, schemaVersion);
    QFETCH(bool, readable);
    QFETCH(qint64, attempts);
    QFETCH(bool, problem);
    send("anna", "Anna", game(GameType::Pictures, Now, {true}));
    send("ben", "Ben", game(GameType::Pictures, Now, {true}));
    if (!change.isEmpty())
        QVERIFY2(m_school.runAsSuperuser(change.constData()), qPrintable(m_school.error()));

    ServerStatus status;
    QCOMPARE(errorOf([&] { status = ClassServer(m_school.connectionAs(login)).status(); }), QString());
    QVERIFY(!status.serverVersion.isEmpty());
    QCOMPARE(status.login, login);
    QCOMPARE(status.database, m_school.database());
    QCOMPARE(status.schemaVersion, schemaVersion);
    QCOMPARE(status.readable, readable);
    QCOMPARE(status.attempts, attempts);
    QCOMPARE(!status.schemaProblem.isEmpty(), problem);
}

void TestClassServer::teachersReadsRefuseANewerSchema()
{
    // With version 5 and oldest client 5, the teacher's overview is refused, naming 4 as the
    // version known.
    QVERIFY(m_school.runAsSuperuser("UPDATE vezezude.schema_version SET version = 5, oldest_client = 5"));
    QCOMPARE(errorOf([&] { ClassServer(m_school.connectionAs("teacher")).overview({}); }),
             "The results server's schema is version 5, newer than this program can use (it knows version 4); "
             "update the program.");
}

namespace {

// Plants that a pupil makes where every login may create: an aggregate
// count(text) and a format(text, text, text), both better matches for
// their arguments than the built-ins, which fail loudly if they ever run.
const char *const Plants[] = {
    R"sql(CREATE FUNCTION public.trap_step(bigint, text) RETURNS bigint LANGUAGE plpgsql
          AS $$ BEGIN RAISE EXCEPTION 'planted function ran as %', current_user; END $$)sql",
    R"sql(CREATE AGGREGATE public.count(text) (sfunc = public.trap_step, stype = bigint, initcond = '0'))sql",
    R"sql(CREATE FUNCTION public.format(text, text, text) RETURNS text LANGUAGE plpgsql
          AS $$ BEGIN RAISE EXCEPTION 'planted function ran as %', current_user; END $$)sql",
};

} // namespace

// Where every login may create in a schema, a pupil's plants stand in for
// built-ins in any query whose search path holds that schema: no query of
// the program's ever runs them, and init refuses such a database.
void TestClassServer::plantedFunctionsNeverRun()
{
    send("anna", "Anna", game(GameType::OneWord, Now, {true, false}));
    QCOMPARE(errorOf([&] {
                 ClassServer(m_school.connectionAs("teacher")).addToClass("4B", {"Anna", "anna"});
             }),
             QString());
    // Opening public to every login is what lets the pupil's login create the plants below.
    QVERIFY2(m_school.runAsSuperuser("GRANT CREATE ON SCHEMA public TO PUBLIC"), qPrintable(m_school.error()));
    QCOMPARE(errorOf([&] {
                 // The plants are made in anna's own session, as any pupil's login could make
                 // them.
                 PgConnection pupil(m_school.connectionAs("anna"), ServerTimeouts{});
                 for (const char *plant : Plants)
                     pupil.exec(plant);
             }),
             QString());

    QVector<ClassSummary> classes;
    std::optional<QVector<ClassPupil>> members;
    QVector<PupilFirstAnswer> firsts;
    ProgressData progress;
    // Every read the teacher makes must finish without the planted count or format raising.
    QCOMPARE(errorOf([&] {
                 ClassServer teacher(m_school.connectionAs("teacher"));
                 classes = teacher.classes();
                 members = teacher.members("4B");
                 firsts = teacher.firstChoices("4B", {});
                 progress = teacher.progress({"Anna", "anna"});
                 teacher.overview({});
             }),
             QString());
    // The results still come out right: one class with one member, two first answers for the
    // game's two lines, one attempt.
    QCOMPARE(classes, (QVector<ClassSummary>{{"4B", 1}}));
    QCOMPARE(members->size(), 1);
    QCOMPARE(firsts.size(), 2);
    QCOMPARE(progress.attempts.size(), 1);

    // init checks the database itself and refuses while public is open to all, naming the
    // statement to run.
    QCOMPARE(errorOf([&] { ClassServer(m_school.connectionAs("school_admin")).init(); }),
             QStringLiteral("Every login may create objects in the schema \"public\" of the database \"%1\", where a "
                            "pupil could plant functions that teachers then run; run \"REVOKE CREATE ON SCHEMA public "
                            "FROM PUBLIC;\" there as the database's owner, then init again.")
                 .arg(m_school.database()));
    QVERIFY(m_school.runAsSuperuser("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
    // Once CREATE is revoked, init goes through.
    QCOMPARE(errorOf([&] { ClassServer(m_school.connectionAs("school_admin")).init(); }), QString());
}

// A game being recorded while the pupil is forgotten: either it is
// recorded first and forgotten with the rest, or it waits and is dropped;
// nothing of the pupil is left either way.
void TestClassServer::forgetWaitsForASendInProgress()
{
    // The admin's transaction holds the sums' table, so Anna's first game
    // stops half recorded: her pupil, game and answers written, not her sums.
    std::optional<PgConnection> blocker;
    // The lock below lasts as long as this transaction is held open.
    std::optional<PgTransaction> blocking;
    QCOMPARE(errorOf([&] {
                 blocker.emplace(m_school.adminConnection(), ServerTimeouts{10, 0});
                 blocking.emplace(*blocker);
                 // Locking the sums' table makes any send that writes sums wait for this
                 // transaction.
                 blocker->exec("LOCK TABLE vezezude.totals IN EXCLUSIVE MODE");
             }),
             QString());
    QString sendError;
    std::thread sending([&] {
        sendError = errorOf([&] {
            // Anna's send runs on its own thread, where it blocks on the locked table.
            ResultsServer(m_school.connectionAs("anna"), ServerTimeouts{10, 0})
                .send("Anna", game(GameType::OneWord, Now, {true, false}));
        });
    });
    // waitFor polls the count until it turns nonzero or 30 seconds pass, with no pause between
    // tries.
    const auto waitFor = [this](const char *sql) {
        QElapsedTimer clock;
        clock.start();
        while (m_school.count(sql) == 0 && clock.elapsed() < 30000) {}
    };
    // Waiting until Anna's session waits on a lock ensures that the forget below starts while her
    // game is half recorded.
    waitFor("SELECT count(*) FROM pg_stat_activity WHERE usename = 'anna' AND wait_event_type = 'Lock'");

    qint64 forgotten = -1;
    QString forgetError;
    std::thread forgetting([&] {
        forgetError = errorOf([&] {
            // forget matches "anna" to the player sent as "Anna".
            forgotten = ClassServer(m_school.connectionAs("school_admin")).forget({"anna", "anna"});
        });
    });
    // The lock is let go only once forget waits too, so both run at the same time.
    waitFor("SELECT count(*) FROM pg_stat_activity WHERE usename = 'school_admin' AND wait_event_type = 'Lock'");
    // Ending the transaction frees the table; the send and the forget then finish in whatever
    // order the server gives them.
    blocking.reset();
    sending.join();
    forgetting.join();

    QCOMPARE(sendError, QString());
    QCOMPARE(forgetError, QString());
    QCOMPARE(forgotten, 1);
    // Every table holding a pupil's data is empty, whichever of the two went first.
    for (const char *table : {"pupils", "attempts", "answers", "totals", "pupil_questions"}) {
        const QByteArray sql = QByteArray("SELECT count(*) FROM vezezude.") + table;
        QCOMPARE(m_school.count(sql.constData()), 0);
    }
}

void TestClassServer::forgetMatchesCaseAsTheProgramDoes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("forgotten");
    const QStringList czech = {QStringLiteral("Žofie"), QStringLiteral("ŽOFIE"), QStringLiteral("žofie")};
    const QStringList greek = {QStringLiteral("Οδυσσεύς"), QStringLiteral("ΟΔΥΣΣΕΎΣ")};
    // Each row makes a database in its locale; the rows differ in the spelling handed to forget.
    QTest::newRow("accents, C") << "C" << czech << QStringLiteral("žofie");
    QTest::newRow("accents, C.UTF-8") << "C.UTF-8" << czech << QStringLiteral("ŽoFiE");
    QTest::newRow("final sigma, C") << "C" << greek << QStringLiteral("οδυσσευς");
    QTest::newRow("final sigma, C.UTF-8") << "C.UTF-8" << greek << QStringLiteral("ΟΔΥΣΣΕΎΣ");
}

// Every spelling of a name that the program takes for one player goes,
// whatever the database's own rules of case.
void TestClassServer::forgetMatchesCaseAsTheProgramDoes()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, names);
    QFETCH(QString, forgotten);
    // A fresh database in the row's locale, whose own case rules may differ from the program's.
    QVERIFY2(m_school.newDatabase(locale), qPrintable(m_school.error()));
    for (const QString &name : names)
        send("anna", name, game(GameType::Pictures, Now, {true}));
    send("anna", "Ben", game(GameType::Pictures, Now, {true}));
    qint64 held = -1;
    QCOMPARE(errorOf([&] {
                 held = ClassServer(m_school.connectionAs("school_admin")).forget({forgotten, "anna"});
             }),
             QString());
    // Whether forget should match is decided by PlayerKey, the program's own key, never by the
    // database's locale.
    const bool sameName = PlayerKey(forgotten) == PlayerKey(names.first());
    // forget returns the games it removed, one per spelling sent, and none when the keys differ.
    QCOMPARE(held, sameName ? names.size() : 0);
    // Ben's pupil always stays.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.pupils"), sameName ? 1 : names.size() + 1);
    // Whatever of theirs arrives later, in any spelling, is dropped.
    send("anna", names.last(), game(GameType::Pictures, Now, {true}));
    // A matched player's new game is dropped, leaving only Ben's; an unmatched one is stored like
    // any other.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempts"), sameName ? 1 : names.size() + 2);
}

// A row no check of today's would take (a game of an older version at
// infinity, a sum of the year 9999) leaves every report working.
void TestClassServer::reportsSurviveImpossibleStoredRows()
{
    send("anna", "Anna", game(GameType::OneWord, Now, {true}));
    send("ben", "Ben", game(GameType::OneWord, Now, {true, true}));
    QCOMPARE(errorOf([&] {
                 ClassServer(m_school.connectionAs("teacher")).addToClass("4B", {"Anna", "anna"});
             }),
             QString());
    // The superuser writes rows the program's checks would refuse: infinite start and end times
    // for Anna, an infinite last game in her sums, and captions of ten million characters.
    QVERIFY(m_school.runAsSuperuser(R"(
        UPDATE vezezude.attempts SET started_at = '-infinity', ended_at = 'infinity'
        WHERE pupil_no = (SELECT pupil_no FROM vezezude.pupils WHERE player = 'Anna');
        UPDATE vezezude.totals SET last_played = 'infinity'
        WHERE pupil_no = (SELECT pupil_no FROM vezezude.pupils WHERE player = 'Anna');
        UPDATE vezezude.answers SET caption = repeat('x', 10000000), right_caption = repeat('y', 10000000);
        UPDATE vezezude.pupil_questions SET first_caption = repeat('x', 10000000), first_right_caption = repeat('y', 10000000),
                                           last_right_caption = repeat('y', 10000000))"));
    QVector<PupilTypeRow> all;
    QVector<PupilFirstAnswer> thisWeek;
    QVector<PupilFirstAnswer> allTime;
    ProgressData progress;
    QCOMPARE(errorOf([&] {
                 ClassServer teacher(m_school.connectionAs("teacher"));
                 all = teacher.overview({});
                 // A braced filter gives class, player, type and since, in that order;
                 // classOverview and firstChoices take a period as from and to.
                 teacher.overview({{}, {}, {}, Now.addDays(-1)});
                 teacher.classOverview("4B", {Now.addDays(-1), Now.addDays(1)});
                 thisWeek = teacher.firstChoices("4B", {Now.addDays(-1), {}});
                 allTime = teacher.firstChoices("4B", {});
                 progress = teacher.progress({"Anna", "anna"});
             }),
             QString());
    QCOMPARE(progress.attempts.size(), 1);
    // Texts come no longer than a game's own: a window reads what it shows.
    QCOMPARE(allTime.size(), 1);
    // Captions come back cut to 4094 characters.
    QCOMPARE(allTime.first().caption.size(), 4094);
    QCOMPARE(allTime.first().rightCaption.size(), 4094);
    QCOMPARE(progress.questions.first().rightCaption.size(), 4094);
    for (const PupilFirstAnswer &answer : thisWeek)
        QVERIFY(answer.caption.size() <= 4094);
    QCOMPARE(all.size(), 2);
    // Anna's infinite last game comes back as a null QDateTime.
    QCOMPARE(all.first().lastPlayed, QDateTime());
    // Ben's row, last, still counts his one game.
    QCOMPARE(all.last().games, 1);
}

// A pupils' login may hold only so many sessions, none of them long at a
// statement or idle in a transaction.
void TestClassServer::pupilsLoginsGetLimits()
{
    // The second argument sets the pupils' logins' session limit to 2; the teacher keeps -1,
    // PostgreSQL's mark for no limit.
    QCOMPARE(errorOf([&] { ClassServer(m_school.connectionAs("school_admin")).init(std::nullopt, 2); }), QString());
    QCOMPARE(m_school.count("SELECT rolconnlimit FROM pg_roles WHERE rolname = 'anna'"), 2);
    QCOMPARE(m_school.count("SELECT rolconnlimit FROM pg_roles WHERE rolname = 'teacher'"), -1);
    // Both timeouts are set at 10s for the pupils' login in this database alone.
    QCOMPARE(m_school.count(R"(SELECT count(*) FROM pg_db_role_setting s JOIN pg_roles r ON r.oid = s.setrole
                               WHERE r.rolname = 'pupils' AND s.setdatabase = (SELECT oid FROM pg_database
                                                                               WHERE datname = current_database())
                                 AND 'statement_timeout=10s' = ANY (s.setconfig)
                                 AND 'idle_in_transaction_session_timeout=10s' = ANY (s.setconfig))"),
             1);
    {
        PgConnection first(m_school.connectionAs("anna"), ServerTimeouts{});
        PgConnection second(m_school.connectionAs("anna"), ServerTimeouts{});
        // A third session for anna is refused by the server's own limit; both open sessions close
        // at the end of the block.
        const QString third = errorOf([&] { PgConnection(m_school.connectionAs("anna"), ServerTimeouts{}); });
        QVERIFY2(third.contains(u"too many connections for role \"anna\""), qPrintable(third));
    }
    // The setting stays for the next init that names none.
    QCOMPARE(errorOf([&] { ClassServer(m_school.connectionAs("school_admin")).init(); }), QString());
    QCOMPARE(m_school.count("SELECT rolconnlimit FROM pg_roles WHERE rolname = 'anna'"), 2);
    // Roles belong to the whole server and are shared by the later tests' databases; this init
    // raises their limit to 20.
    QCOMPARE(errorOf([&] { ClassServer(m_school.connectionAs("school_admin")).init(std::nullopt, 20); }), QString());
}

// Any login may take an advisory lock, init's too: init then waits a few
// seconds, not for ever, and says who holds it.
void TestClassServer::initSaysWhoHoldsItsLock()
{
    PgConnection pupil(m_school.connectionAs("pupils"), ServerTimeouts{});
    // The pupils' login takes the lock init uses, in a session kept open through the init below.
    pupil.exec("SELECT pg_advisory_lock(7626137001)");
    const QString error = errorOf([&] { ClassServer(m_school.connectionAs("school_admin")).init(); });
    // The message names the database, then the session holding the lock and its login.
    QVERIFY2(error.startsWith(
                 QStringLiteral("Another init is running on the database \"%1\": process ").arg(m_school.database())),
             qPrintable(error));
    QVERIFY2(error.contains(u"of the login \"pupils\" (\"vezezude\", since "), qPrintable(error));
    QVERIFY2(error.endsWith(u"holds its lock. Wait for it, or end that session, and init again."), qPrintable(error));
}

void TestClassServer::initRefusesRoleNamesPostgresWouldChange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    // One reason covers every name that PostgreSQL would fold to lower case or need quoted.
    const QString quotes = QStringLiteral("would need quotes wherever it is named: write it in lower-case letters a-z, "
                                          "digits and \"_\", starting with a letter or \"_\"");
    QTest::newRow("capitals") << "School11_Pupils" << quotes;
    QTest::newRow("a dash") << "pupils-7" << quotes;
    QTest::newRow("a digit first") << "7pupils" << quotes;
    QTest::newRow("letters beyond a-z") << "žáci" << quotes;
    // 64 ASCII letters are 64 bytes, one past the 63 that PostgreSQL keeps; 63 pass, as checked at
    // the end.
    QTest::newRow("64 bytes") << QString(64, u'p')
                              << QStringLiteral("is longer than 63 bytes, where PostgreSQL cuts names");
    QTest::newRow("the server's own") << "pg_pupils"
                                      << QStringLiteral(
                                             "begins with \"pg_\", which PostgreSQL keeps for its own roles");
}

void TestClassServer::initRefusesRoleNamesPostgresWouldChange()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    QVERIFY2(m_school.newBareDatabase(), qPrintable(m_school.error()));
    // RoleNameProblem gives the bare reason, and init wraps the same reason in a sentence of its
    // own.
    QCOMPARE(RoleNameProblem(name), QStringLiteral("the role name \"%1\" %2").arg(name, problem));
    QCOMPARE(errorOf([&] {
                 ClassServer(m_school.connectionAs("school_admin")).init(ServerRoles{name, "t7_teachers"});
             }),
             QStringLiteral("Cannot use the role name \"%1\" %2.").arg(name, problem));
    // A refused name leaves the bare database without a schema.
    QCOMPARE(m_school.count("SELECT count(*) FROM pg_namespace WHERE nspname = 'vezezude'"), 0);
    QCOMPARE(RoleNameProblem(QString(63, u'p')), QString());
}

// A game that arrives late may hold a pupil's earlier first answer.
void TestClassServer::firstAnswersKeepTheEarliestGame()
{
    QCOMPARE(errorOf([&] {
                 ClassServer(m_school.connectionAs("teacher")).addToClass("4B", {"Anna", "anna"});
             }),
             QString());
    send("anna", "Anna", game(GameType::OneWord, Now, {false, false}));
    send("anna", "Anna", game(GameType::OneWord, Now.addDays(-2), {true}));
    send("anna", "Anna", game(GameType::OneWord, Now.addDays(-1), {false, true}));
    QVector<PupilFirstAnswer> firsts;
    QCOMPARE(errorOf([&] { firsts = ClassServer(m_school.connectionAs("teacher")).firstChoices("4B", {}); }),
             QString());
    QCOMPARE(firsts.size(), 2);
    QCOMPARE(firsts[0].line, 1);
    QVERIFY(firsts[0].right); // two days ago
    QCOMPARE(firsts[1].line, 2);
    QVERIFY(firsts[1].right); // yesterday
}

// A schema of the first version, with what its programs stored, brought
// to this version: nothing lost, the first answers taken from the answers,
// and the player's key the program's own.
void TestClassServer::upgradeFromTheFirstVersionKeepsEverything()
{
    QVERIFY2(m_school.newBareDatabase(), qPrintable(m_school.error()));
    QCOMPARE(errorOf([&] {
                 PgConnection admin(m_school.connectionAs("school_admin"), ServerTimeouts{});
                 PgTransaction transaction(admin);
                 // The first migration alone makes the version 1 schema.
                 for (const char *statement : ServerSql::Migrations().first().statements)
                     admin.exec(statement);
                 // The version row names the default roles.
                 admin.exec(R"(INSERT INTO vezezude.schema_version (version, oldest_client, pupils_role, teachers_role)
                               VALUES (1, 1, 'vezezude_pupils', 'vezezude_teachers'))");
                 admin.exec("INSERT INTO vezezude.pupils (player, account) VALUES ('ŽOFIE', 'anna'), ('Ben', 'ben')");
                 // Three games per pupil, an hour apart, each with 1 right and 1 wrong.
                 admin.exec(R"(INSERT INTO vezezude.attempts (id, pupil_no, game_type, game_file, lines, right_count,
                                                             wrong_count, steps, started_at, ended_at, finished,
                                                             median_millis)
                               SELECT gen_random_uuid(), pupil_no, 1, 'one a.vesk', 5, 1, 1, 2, now() - interval '1 day'
                                      - g * interval '1 hour', now() - g * interval '1 hour', true, 900
                               FROM vezezude.pupils, generate_series(0, 2) g)");
                 admin.exec(R"(INSERT INTO vezezude.answers
                               SELECT attempt_no, s, s, 1, 4, 900, s = 1, CASE WHEN s = 1 THEN 'r' ELSE 'w' END, 'r'
                               FROM vezezude.attempts, generate_series(1, 2) s)");
                 // The sums are built from the games themselves.
                 admin.exec(R"(INSERT INTO vezezude.totals
                               SELECT pupil_no, game_type, count(*), sum(right_count), sum(wrong_count), max(ended_at)
                               FROM vezezude.attempts GROUP BY 1, 2)");
                 transaction.commit();
             }),
             QString());

    int before = -1;
    QCOMPARE(errorOf([&] { before = ClassServer(m_school.connectionAs("school_admin")).init(); }), QString());
    // init reports version 1 as the one it found.
    QCOMPARE(before, 1);
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempts"), 6);
    // The games held before the aids were kept read as not recorded.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.attempt_list WHERE aids IS NULL"), 6);
    // The pupil stored as "ŽOFIE" now carries PlayerKey's key for that name.
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.pupils WHERE player_key = $1", {PlayerKey("ŽOFIE")}), 1);
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.pupil_questions"), 4);
    QCOMPARE(m_school.count("SELECT sum(asked) FROM vezezude.pupil_questions"), 12);
    QCOMPARE(m_school.count("SELECT sum(wrong) FROM vezezude.pupil_questions"), 6);
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.pupil_questions WHERE first_is_right = (line = 1)"), 4);
    qint64 held = -1;
    QCOMPARE(errorOf([&] {
                 held = ClassServer(m_school.connectionAs("school_admin")).forget({"žofie", "anna"});
             }),
             QString());
    // "žofie" matches "ŽOFIE" through the key: her 3 games go, leaving Ben's 2 question rows.
    QCOMPARE(held, 3);
    QCOMPARE(m_school.count("SELECT count(*) FROM vezezude.pupil_questions"), 2);
}

// Per pupil and type: the games played with aids, those whose aids were not
// recorded, and the aids used, over all time and over a period.
void TestClassServer::overviewsTellTheAidsOfTheGames()
{
    // Anna's Pictures games by day: today with read-aloud, yesterday with size-150 and read-aloud,
    // two days ago with an empty string, played with none, three days ago with none given, not
    // recorded.
    const std::optional<QString> aids[] = {QStringLiteral("read-aloud"), QStringLiteral("size-150 read-aloud"),
                                           QString(), std::nullopt};
    for (int day = 0; day < 4; ++day) {
        Attempt played = game(GameType::Pictures, Now.addDays(-day), {true});
        played.aids = aids[day];
        send("anna", "Anna", played);
    }
    send("anna", "Anna", game(GameType::OneWord, Now, {true}));
    send("ben", "Ben", game(GameType::Pictures, Now, {false}));
    const QString error = errorOf([&] {
        ClassServer teacher(m_school.connectionAs("teacher"));
        teacher.addToClass("4B", {"Anna", "anna"});
        teacher.addToClass("4B", {"Ben", "ben"});
    });
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const auto aidsOf = [](const QVector<PupilTypeRow> &rows) {
        QStringList seen;
        for (const PupilTypeRow &row : rows)
            seen << QStringLiteral("%1 %2: %3 aided, %4 not recorded, \"%5\"")
                        .arg(row.player)
                        .arg(row.type ? int(*row.type) : -1)
                        .arg(row.aidedGames)
                        .arg(row.unrecordedGames)
                        .arg(row.aids);
        return seen;
    };
    ClassServer teacher(m_school.connectionAs("teacher"));
    // All time: two aided games, the oldest unrecorded, and the aids of both aided games together;
    // the game played with none counts as neither.
    const QStringList allTime{"Anna 0: 2 aided, 1 not recorded, \"size-150 read-aloud\"",
                              "Anna 1: 0 aided, 0 not recorded, \"\"", "Ben 0: 0 aided, 0 not recorded, \"\""};
    QCOMPARE(aidsOf(teacher.overview({})), allTime);
    // With no period the class overview agrees with the plain one.
    QCOMPARE(aidsOf(teacher.classOverview("4B", {})), allTime);
    // The last game of each type.
    QCOMPARE(aidsOf(teacher.classOverview("4B", {Now.addSecs(-30), {}})),
             (QStringList{"Anna 0: 1 aided, 0 not recorded, \"read-aloud\"", "Anna 1: 0 aided, 0 not recorded, \"\"",
                          "Ben 0: 0 aided, 0 not recorded, \"\""}));
    // Since two days and a minute back, the three newest games count, the two aided and the one
    // played with none, while the unrecorded game falls outside.
    QCOMPARE(aidsOf(teacher.overview({{}, "Anna", GameType::Pictures, Now.addDays(-2).addSecs(-60)})),
             (QStringList{"Anna 0: 2 aided, 0 not recorded, \"size-150 read-aloud\""}));
}

QTEST_GUILESS_MAIN(TestClassServer)
#include "tst_classserver.moc"
