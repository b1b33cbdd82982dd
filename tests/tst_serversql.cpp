// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ServerSql.h"
#include "VeskError.h"
#include "support/SchoolServer.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>

namespace {

// The message of the VeskError that read raises; "" when it raises none.
template<typename Read>
QString refusalOf(Read read)
{
    // Only a VeskError is caught, so any other exception leaves the helper and fails the test.
    // Returning an empty QString on success lets QCOMPARE against QString() check for no refusal
    // and also show the message when there is one.
    try {
        read();
        return {};
    } catch (const VeskError &error) {
        return error.message();
    }
}

// The .sql files under folder, by their paths within it.
QStringList sqlFilesUnder(const QString &folder)
{
    QStringList files;
    // With Subdirectories the walk goes into nested folders, so a file in a subfolder comes back
    // as a path like "migrations/1.sql" relative to folder. QDir::Files leaves folders out.
    QDirIterator found(folder, {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        files.append(QDir(folder).relativeFilePath(found.next()));
    // The iterator's order is not fixed, so sorting lets the lists from the resource folder and
    // the source folder be compared with QCOMPARE.
    files.sort();
    return files;
}

// Gives an empty QByteArray when the file cannot be opened, so the caller compares a file it
// cannot read as empty content.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first of statements that the server refuses, with where it stands;
// "" when it takes them all.
QString firstRefused(PgConnection &connection, const QString &where, const QVector<const char *> &statements)
{
    // Statements run one by one, in order, on the same connection, so later ones see what earlier
    // ones made. The loop stops at the first refusal and counts from 1: a refusal of the third
    // statement of migration 2 reads "migration 2, statement 3: <message>".
    for (int index = 0; index < statements.size(); ++index) {
        const QString error = errorOf([&] { connection.exec(statements[index]); });
        if (!error.isEmpty())
            return QStringLiteral("%1, statement %2: %3").arg(where).arg(index + 1).arg(error);
    }
    // Empty when every statement was taken, so the caller compares against QString().
    return {};
}

} // namespace

// Qt Test runs the private slots in the order they are declared. Each X_data slot fills the rows
// that its X slot then fetches one at a time.
class TestServerSql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void statementsEndAtTheirOwnSemicolons_data();
    void statementsEndAtTheirOwnSemicolons();
    void queriesAreTakenByName();
    void malformedFilesAreRefused_data();
    void malformedFilesAreRefused();
    void everySqlFileIsCompiledIn();
    void statementsBuildTheSchemaOnAnEmptyDatabase();
    void everyQueryIsValidAgainstTheSchema_data();
    void everyQueryIsValidAgainstTheSchema();

private:
    // Started once in initTestCase and shared by every later test. If initTestCase fails, Qt Test
    // skips the test functions.
    SchoolServer m_school;
};

// A database whose schema init made, for the queries.
void TestServerSql::initTestCase()
{
    // The database can only be made on a server that has started; on failure QVERIFY2 shows
    // m_school.error() as the reason.
    QVERIFY2(m_school.start(), qPrintable(m_school.error()));
    QVERIFY2(m_school.newDatabase(), qPrintable(m_school.error()));
}

// The rows show what the splitter does: a statement ends at a semicolon that ends a line and is
// outside a $$ body. Neither the semicolon nor a CR LF line end is kept, so "SELECT 1;\r\n" gives
// "SELECT 1".
void TestServerSql::statementsEndAtTheirOwnSemicolons_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("statements");

    QTest::newRow("one a line, CR LF") << QByteArray("SELECT 1;\r\nSELECT 2;\r\n")
                                       << QByteArrayList{"SELECT 1", "SELECT 2"};
    QTest::newRow("over lines, last without line end") << QByteArray("SELECT 1,\n       2\nFROM t;\n\nDROP TABLE t;")
                                                       << QByteArrayList{"SELECT 1,\n       2\nFROM t", "DROP TABLE t"};
    // The ';' inside the quotes is not at the end of a line, so the statement goes on to "1;".
    QTest::newRow("a semicolon within a line")
        << QByteArray("SELECT ';' AS a,\n       1;\n") << QByteArrayList{"SELECT ';' AS a,\n       1"};
    // Comment lines between statements are dropped, and so is one after the last statement.
    QTest::newRow("comments before a statement are not sent")
        << QByteArray("-- The first;\n\n-- and more;\nSELECT 1;\n-- after the last;\n") << QByteArrayList{"SELECT 1"};
    // A comment line inside a statement stays in its text, and its own closing semicolon does not
    // end the statement.
    QTest::newRow("a comment line within a statement stays") << QByteArray("SELECT 1,\n-- the second;\n       2;\n")
                                                             << QByteArrayList{"SELECT 1,\n-- the second;\n       2"};
    // Between $$ and $$, semicolons at line ends do not end the statement, and a $$ on a comment
    // line does not close the body.
    QTest::newRow("a function body keeps its semicolons")
        << QByteArray("CREATE FUNCTION f() RETURNS void\nLANGUAGE plpgsql\nAS $$\nBEGIN\n    PERFORM 1;\n"
                      "    -- a $$ in a comment;\n    PERFORM 2;\nEND\n$$;\nSELECT f();\n")
        << QByteArrayList{"CREATE FUNCTION f() RETURNS void\nLANGUAGE plpgsql\nAS $$\nBEGIN\n    PERFORM 1;\n"
                          "    -- a $$ in a comment;\n    PERFORM 2;\nEND\n$$",
                          "SELECT f()"};
    // The semicolon after SELECT 1 is mid-line, so it does not end the statement even without the
    // $$ rule.
    QTest::newRow("a function body on one line")
        << QByteArray("CREATE FUNCTION f() RETURNS int LANGUAGE sql AS $$ SELECT 1; $$;\nSELECT f();\n")
        << QByteArrayList{"CREATE FUNCTION f() RETURNS int LANGUAGE sql AS $$ SELECT 1; $$", "SELECT f()"};
    // A file of comments alone gives an empty list, with no refusal.
    QTest::newRow("only comments") << QByteArray("-- nothing to run;\n") << QByteArrayList{};
}

void TestServerSql::statementsEndAtTheirOwnSemicolons()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, statements);

    QByteArrayList split;
    // split is only filled inside the lambda, and the refusal must be empty before the result
    // counts.
    QCOMPARE(refusalOf([&] { split = ServerSql::SplitStatements(QStringLiteral("test.sql"), text); }), QString());
    QCOMPARE(split, statements);
}

void TestServerSql::queriesAreTakenByName()
{
    // Each query starts at its "-- name:" line. Comment lines before the first name, between a
    // name and its statement, and after the last statement are all dropped. Each name maps to its
    // statement without the semicolon.
    const QByteArray text = "-- What the file holds.\n\n"
                            "-- name: First\n-- What it reads;\nSELECT 1;\n\n"
                            "-- name: Second\nSELECT a\nFROM t\nWHERE b = $1;\n-- a closing remark\n";
    QMap<QByteArray, QByteArray> queries;
    QCOMPARE(refusalOf([&] { queries = ServerSql::SplitQueries(QStringLiteral("queries.sql"), text); }), QString());
    const QMap<QByteArray, QByteArray> expected{{"First", "SELECT 1"}, {"Second", "SELECT a\nFROM t\nWHERE b = $1"}};
    QCOMPARE(queries, expected);
}

// named picks SplitQueries (true) or SplitStatements (false). refusal is the exact message,
// starting with the file name and a line number counted from 1.
void TestServerSql::malformedFilesAreRefused_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("refusal");

    // The line given is 3, where the $$ opens, not the end of the file.
    QTest::newRow("body not closed")
        << false << QByteArray("SELECT 1;\nCREATE FUNCTION f() RETURNS void\nAS $$\nBEGIN\n    PERFORM 1;\nEND;\n")
        << "test.sql:3: the function body opened by $$ here is not closed";
    // The line given is 3, where the statement that is not ended starts.
    QTest::newRow("no closing semicolon")
        << false << QByteArray("SELECT 1;\n\nSELECT 2\n  FROM t\n")
        << "test.sql:3: the statement that starts here does not end with a semicolon at the end of a line";
    // The semicolon must be the last thing on its line, so a comment after it leaves the statement
    // not ended.
    QTest::newRow("a comment after the semicolon")
        << false << QByteArray("SELECT 1; -- one\n")
        << "test.sql:1: the statement that starts here does not end with a semicolon at the end of a line";
    QTest::newRow("a semicolon alone") << false << QByteArray("SELECT 1;\n\n;\n")
                                       << "test.sql:3: a semicolon without a statement before it";

    // Comment lines before the first name are allowed, but SQL there is refused at its own line.
    QTest::newRow("SQL before the first name") << true << QByteArray("-- About.\nSELECT 1;\n-- name: A\nSELECT 2;\n")
                                               << "test.sql:2: SQL before the first query's \"-- name:\" line";
    QTest::newRow("no query") << true << QByteArray("-- nothing yet\n")
                              << "test.sql:1: no query: each starts at a line \"-- name: Name\"";
    QTest::newRow("name of two words") << true << QByteArray("-- name: Class names\nSELECT 1;\n")
                                       << "test.sql:1: \"Class names\" is not a query name (a letter, then letters and "
                                          "digits)";
    // An empty name is quoted as "".
    QTest::newRow("name missing") << true << QByteArray("-- name: A\nSELECT 1;\n-- name:\nSELECT 2;\n")
                                  << "test.sql:3: \"\" is not a query name (a letter, then letters and digits)";
    // The message gives the line of the second naming (4) and of the first (1).
    QTest::newRow("named twice") << true << QByteArray("-- name: A\nSELECT 1;\n\n-- name: A\nSELECT 2;\n")
                                 << "test.sql:4: the query A is named a second time (first at line 1)";
    // A query that holds only comments is refused at its name line, even though the next query is
    // fine.
    QTest::newRow("no statement") << true << QByteArray("-- name: A\n-- to come\n\n-- name: B\nSELECT 1;\n")
                                  << "test.sql:1: the query A holds no statement";
    QTest::newRow("the last without statement")
        << true << QByteArray("-- name: A\nSELECT 1;\n-- name: B\n") << "test.sql:3: the query B holds no statement";
    // The line given is 6, that of the second statement.
    QTest::newRow("two statements") << true << QByteArray("-- name: A\nSELECT 1;\n\n-- name: B\nSELECT 2;\nSELECT 3;\n")
                                    << "test.sql:6: a second statement in the query B; each query is one statement";
    // The line given is the statement's start (6), not the comment above it at 5.
    QTest::newRow("a later query not ended")
        << true << QByteArray("-- name: A\nSELECT 1;\n\n-- name: B\n-- Reads t.\nSELECT 2\nFROM t\n")
        << "test.sql:6: the statement that starts here does not end with a semicolon at the end of a line";
}

void TestServerSql::malformedFilesAreRefused()
{
    QFETCH(bool, named);
    QFETCH(QByteArray, text);
    QFETCH(QString, refusal);

    const QString file = QStringLiteral("test.sql");
    // SplitQueries returns a map and SplitStatements a list, so the void() casts give both
    // branches of the conditional one type.
    QCOMPARE(refusalOf([&] {
                 named ? void(ServerSql::SplitQueries(file, text)) : void(ServerSql::SplitStatements(file, text));
             }),
             refusal);
}

// Each file of the source folder is in the program, as it stands there,
// and the migrations are those of the versions up to the program's own.
void TestServerSql::everySqlFileIsCompiledIn()
{
    // The files the program reads through SqlFolder are compared with the source folder given by
    // the build macro VESK_SQL_DIR.
    const QString resources = QString::fromLatin1(ServerSql::SqlFolder);
    const QString sources = QStringLiteral(VESK_SQL_DIR);
    // There is one migration for each schema version.
    QCOMPARE(ServerSql::Migrations().size(), ServerSchemaVersion);
    const QStringList files = sqlFilesUnder(sources);
    // Both sides must have the same relative paths, so a source file that is not compiled in fails
    // here.
    QCOMPARE(sqlFilesUnder(resources), files);
    for (const QString &file : files)
        QVERIFY2(contentOf(resources + QLatin1Char('/') + file) == contentOf(sources + QLatin1Char('/') + file),
                 qPrintable(file));

    QStringList migrations;
    for (int version = 1; version <= ServerSchemaVersion; ++version)
        migrations.append(QStringLiteral("migrations/%1.sql").arg(version));
    // The paths under migrations/ must be exactly one per version with no gap or extra one: a
    // ServerSchemaVersion of 3 needs "migrations/1.sql", "migrations/2.sql" and
    // "migrations/3.sql".
    QCOMPARE(files.filter(QStringLiteral("migrations/")), migrations);
}

// What init runs, statement by statement, so that a refusal names the
// statement.
void TestServerSql::statementsBuildTheSchemaOnAnEmptyDatabase()
{
    // The database is made apart from m_school's one, so the migrations start from an empty
    // schema.
    const QString database = QStringLiteral("empty");
    const QString admin = QStringLiteral("school_admin");
    QVERIFY2(m_school.server().createDatabase(database, admin), qPrintable(m_school.error()));
    PgConnection connection(m_school.server().connectionString(database, admin, SchoolServer::passwordOf(admin)),
                            ServerTimeouts{});
    // Everything below runs in this one transaction, in this order: the migrations, the version
    // row, the functions and views, then the rights.
    PgTransaction transaction(connection);

    int version = 0;
    for (const ServerSql::Migration &migration : ServerSql::Migrations()) {
        // Migrations must come in list order as versions 1, 2, 3 and so on, with no gap.
        QCOMPARE(migration.version, ++version);
        QCOMPARE(firstRefused(connection, QStringLiteral("migration %1").arg(version), migration.statements),
                 QString());
    }
    QCOMPARE(errorOf([&] {
                 // The four parameters are the schema version, the oldest served version and two
                 // role names.
                 connection.exec(ServerSql::WriteVersion,
                                 {ServerSchemaVersion, OldestServedVersion, QStringLiteral("vezezude_pupils"),
                                  QStringLiteral("vezezude_teachers")});
             }),
             QString());
    QCOMPARE(firstRefused(connection, QStringLiteral("functions and views"), ServerSql::Definitions()), QString());
    QCOMPARE(firstRefused(connection, QStringLiteral("rights"), ServerSql::Rights()), QString());
    // The commit is checked as well, so a failure when committing fails the test.
    QCOMPARE(errorOf([&] { transaction.commit(); }), QString());
}

void TestServerSql::everyQueryIsValidAgainstTheSchema_data()
{
    QTest::addColumn<QByteArray>("name");
    // There is one row per query, named after it, so a failure shows which query it was.
    for (const QByteArray &name : ServerSql::QueryNames())
        QTest::newRow(name.constData()) << name;
}

// A query with parameters is prepared, which checks it against the schema
// without values; one without is run, then rolled back.
void TestServerSql::everyQueryIsValidAgainstTheSchema()
{
    QFETCH(QByteArray, name);

    const char *text = ServerSql::Query(name.constData());
    // Each row opens its own connection, so the prepared name "checked" does not clash between
    // rows.
    PgConnection connection(m_school.connectionAs(QStringLiteral("school_admin")), ServerTimeouts{});
    // A "$" followed by a digit, as in "$1", is taken as a positional parameter. The match is over
    // the whole text.
    if (QString::fromUtf8(text).contains(QRegularExpression(QStringLiteral("\\$[0-9]")))) {
        const QByteArray prepare = QByteArray("PREPARE checked AS ") + text;
        QCOMPARE(errorOf([&] { connection.exec(prepare.constData()); }), QString());
    } else {
        PgTransaction transaction(connection);
        QCOMPARE(errorOf([&] { connection.exec(text); }), QString());
    }
}

// QTEST_GUILESS_MAIN makes a QCoreApplication, with no GUI, for the test.
QTEST_GUILESS_MAIN(TestServerSql)
#include "tst_serversql.moc"
