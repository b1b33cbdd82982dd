// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassServer.h"

#include "AidsUsed.h"
#include "ServerSql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include <tuple>

namespace {

using Cause = ServerError::Cause;

// An empty text goes to the server as SQL NULL, the form in which these queries take a filter
// field that covers all, as ReportFilter's empty fields do; any other text, spaces included,
// filters as written.
PgValue textOrAny(const QString &text)
{
    return text.isEmpty() ? PgValue(std::nullopt) : PgValue(text);
}

// A set TypeFilter passes its game type's integer value; an unset one passes NULL so that every
// type is covered.
PgValue typeOrAny(TypeFilter type)
{
    return type ? PgValue(int(*type)) : PgValue(std::nullopt);
}

// A valid time is sent converted to UTC; an invalid one becomes NULL, which leaves that bound of a
// period or filter open.
PgValue timeOrAny(const QDateTime &time)
{
    return time.isValid() ? PgValue(time.toUTC()) : PgValue(std::nullopt);
}

// The column holds the game type's integer, which is cast to GameType as it stands.
GameType gameTypeAt(const PgResult &result, int row, int column)
{
    return GameType(result.integer(row, column));
}

// A rate the server worked out in percent, or none where it had no answers.
std::optional<double> rateAt(const PgResult &result, int row, int column)
{
    // A NULL rate is the server's way of saying there were no answers, so it must not be read as
    // 0.
    if (result.isNull(row, column))
        return std::nullopt;
    return result.text(row, column).toDouble();
}

// Wraps a name in double quotes for messages, so an empty name or one with spaces still shows
// where it begins and ends.
QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

// Reads the overview columns in a fixed order: class, player, account, type, games, right, wrong
// and last played in milliseconds. A NULL type marks a pupil without games of the filter, whose
// row keeps no type, zero counts and an invalid lastPlayed.
QVector<PupilTypeRow> overviewRows(const PgResult &result)
{
    QVector<PupilTypeRow> rows;
    rows.reserve(result.rows());
    for (int row = 0; row < result.rows(); ++row) {
        PupilTypeRow line;
        line.className = result.text(row, 0);
        line.player = result.text(row, 1);
        line.account = result.text(row, 2);
        if (!result.isNull(row, 3)) {
            line.type = gameTypeAt(result, row, 3);
            line.games = result.integer(row, 4);
            line.right = result.integer(row, 5);
            line.wrong = result.integer(row, 6);
            line.lastPlayed = result.utcFromMillis(row, 7);
        }
        rows.append(line);
    }
    return rows;
}

// Lays the rows of AidsOfPupils over the overview's rows of the same pupil,
// class and type.
void addAids(QVector<PupilTypeRow> &rows, const PgResult &aids)
{
    using Key = std::tuple<QString, QString, QString, int>;
    // Maps class, player, account and type to the row's index. Rows without a type stay out, so no
    // aids row can land on a pupil who has no games.
    QMap<Key, int> rowOf;
    for (int row = 0; row < rows.size(); ++row) {
        if (rows[row].type)
            rowOf.insert({rows[row].className, rows[row].player, rows[row].account, int(*rows[row].type)}, row);
    }
    // Each aids row is matched on the same four values. If two overview rows shared a key, insert
    // above kept only the later index.
    for (int row = 0; row < aids.rows(); ++row) {
        const auto found =
            rowOf.constFind({aids.text(row, 0), aids.text(row, 1), aids.text(row, 2), int(aids.integer(row, 3))});
        if (found == rowOf.cend())
            continue; // a game that ended between the two reads
        PupilTypeRow &line = rows[*found];
        line.aidedGames = aids.integer(row, 4);
        line.unrecordedGames = aids.integer(row, 5);
        // Column 6 holds the aids as lines; empty lines are dropped before MergedAids makes them
        // into the one stored form.
        line.aids = MergedAids(aids.text(row, 6).split(u'\n', Qt::SkipEmptyParts));
    }
}

} // namespace

// std::tie compares tuples of references field by field, so a field added to the struct must be
// added on both sides here or it will be ignored by ==.
bool PupilTypeRow::operator==(const PupilTypeRow &other) const
{
    return std::tie(className, player, account, type, games, right, wrong, lastPlayed, aidedGames, unrecordedGames,
                    aids)
        == std::tie(other.className, other.player, other.account, other.type, other.games, other.right, other.wrong,
                    other.lastPlayed, other.aidedGames, other.unrecordedGames, other.aids);
}

// Compares every field through std::tie; a new field must join both sides.
bool GameAssignment::operator==(const GameAssignment &other) const
{
    return std::tie(name, type, version, className, until, assignedBy, assignedAt)
        == std::tie(other.name, other.type, other.version, other.className, other.until, other.assignedBy,
                    other.assignedAt);
}

// Compares every field through std::tie, the optional rates included; a new field must join both
// sides.
bool AssignedGamePlays::operator==(const AssignedGamePlays &other) const
{
    return std::tie(pupil, games, bestRate, lastRate, lastPlayed)
        == std::tie(other.pupil, other.games, other.bestRate, other.lastRate, other.lastPlayed);
}

// Only opens the connection. m_schemaChecked starts false, so the first call that needs the schema
// checks it against this program.
ClassServer::ClassServer(const QString &connectionString, ServerTimeouts timeouts, const QString &password)
    : m_connection(connectionString, timeouts, password)
{}

// The checks run in order, and the first one that fails gives the message. "Teachers" fails the
// pattern because of its capital letter; "pg_x" passes the pattern but fails the prefix check.
QString RoleNameProblem(const QString &name)
{
    // Built once and shared by every call, as a function-local static.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_$]*$"));
    if (name.isEmpty())
        return QStringLiteral("a role needs a name");
    // The limit is counted in UTF-8 bytes, not characters: 32 letters "ä" take 64 bytes and are
    // refused, though they are only 32 characters.
    if (name.toUtf8().size() > 63)
        return QStringLiteral("the role name \"%1\" is longer than 63 bytes, where PostgreSQL cuts names").arg(name);
    if (!plain.match(name).hasMatch())
        return QStringLiteral("the role name \"%1\" would need quotes wherever it is named: write it in lower-case "
                              "letters a-z, digits and \"_\", starting with a letter or \"_\"")
            .arg(name);
    if (name.startsWith(QLatin1String("pg_")))
        return QStringLiteral("the role name \"%1\" begins with \"pg_\", which PostgreSQL keeps for its own roles")
            .arg(name);
    return {};
}

namespace {

// The schema's version, 0 where there is none. A schema of that name
// without the version table was not made by this program, and is left
// alone.
int schemaVersion(PgConnection &connection)
{
    // Column 0 says whether the schema exists and column 1 whether it has the version table; a
    // schema that exists without that table stops init with a Schema error.
    const PgResult presence = connection.exec(ServerSql::SchemaPresence);
    if (!presence.boolean(0, 0))
        return 0;
    if (!presence.boolean(0, 1))
        throw ServerError(Cause::Schema,
                          QStringLiteral("The database %1 has a schema \"vezezude\" that this program did not make; "
                                         "rename or drop it before running init.")
                              .arg(quoted(connection.database())));
    // Read only after the checks above, so the version table is known to exist.
    return int(connection.exec(ServerSql::ReadVersion).integer(0, 0));
}

// Only the schema's owner may change it: another login would fail half-way.
void requireOwner(PgConnection &connection)
{
    // Reads the same presence row as schemaVersion: column 2 names the owning login, and column 3
    // is false for any other login.
    const PgResult presence = connection.exec(ServerSql::SchemaPresence);
    if (!presence.boolean(0, 3))
        throw ServerError(Cause::Forbidden,
                          QStringLiteral("The schema \"vezezude\" belongs to the login %1; run init as "
                                         "that login.")
                              .arg(quoted(presence.text(0, 2))));
}

// Column 0 is the pupils' role and column 1 the teachers'. It is read only where a version exists.
ServerRoles storedRoles(PgConnection &connection)
{
    const PgResult roles = connection.exec(ServerSql::ReadRoles);
    return {roles.text(0, 0), roles.text(0, 1)};
}

// Runs the statements in the given order; the first that fails raises from exec, and the rest are
// not run.
void runAll(PgConnection &connection, const QVector<const char *> &statements)
{
    for (const char *statement : statements)
        connection.exec(statement);
}

// The pupils' name is checked before the teachers', and both are checked before they are compared,
// so a bad name is reported ahead of a clash between the two.
void requireUsableRoles(const ServerRoles &roles)
{
    for (const QString &name : {roles.pupils, roles.teachers}) {
        if (const QString problem = RoleNameProblem(name); !problem.isEmpty())
            throw ServerError(Cause::Settings, QStringLiteral("Cannot use %1.").arg(problem));
    }
    if (roles.pupils == roles.teachers)
        throw ServerError(Cause::Settings,
                          QStringLiteral("The pupils' and the teachers' roles need two different names."));
}

// Functions or operators that any login planted in such a schema could
// stand in for built-ins in the queries of a teacher who has it on the
// search path (psql, a spreadsheet's link), with the teacher's rights.
void requireNoSchemaOpenToAll(PgConnection &connection)
{
    // One row per schema that is open to every login; only the first is named in the error, so
    // init may refuse again until none are left.
    const PgResult open = connection.exec(ServerSql::SchemasOpenToAll);
    if (open.rows() == 0)
        return;
    const QString schema = open.text(0, 0);
    throw ServerError(Cause::Forbidden,
                      QStringLiteral(
                          "Every login may create objects in the schema %1 of the database %2, where a pupil "
                          "could plant functions that teachers then run; run \"REVOKE CREATE ON SCHEMA %3 "
                          "FROM PUBLIC;\" there as the database's owner, then init again.")
                          .arg(quoted(schema), quoted(connection.database()), schema));
}

// Who holds init's lock, for the message of an init that waited in vain.
QString lockHolders(PgConnection &connection)
{
    // One row per holder: process id, login, a third detail and the time it has held the lock. No
    // rows means the holder ended after the failed wait.
    const PgResult holders = connection.exec(ServerSql::InitLockHolders, {ServerSql::InitLockKey});
    QStringList names;
    for (int row = 0; row < holders.rows(); ++row) {
        names.append(QStringLiteral("process %1 of the login %2 (%3, since %4)")
                         .arg(holders.text(row, 0), quoted(holders.text(row, 1)), quoted(holders.text(row, 2)),
                              holders.text(row, 3)));
    }
    return names.isEmpty() ? QStringLiteral("a session that has ended since") : names.join(QStringLiteral(", "));
}

// Whether init's lock was taken within the lock timeout; the transaction
// cannot go on when it was not.
bool takeInitLock(PgConnection &connection)
{
    // The timeout is set first, so that LockInit waits only that long instead of hanging behind
    // another init.
    connection.exec(ServerSql::InitLockTimeout);
    try {
        connection.exec(ServerSql::LockInit, {ServerSql::InitLockKey});
        return true;
    } catch (const ServerError &error) {
        // 55P03 is PostgreSQL's lock_not_available. Any other error still propagates; after this
        // one the transaction is aborted, so the caller must not commit it.
        if (error.sqlState() != "55P03")
            throw;
        return false;
    }
}

// Stores the program's key of every pupil whose stored key differs: keys
// written by lower() (an upgrade, a program of the first version) or by
// another case folding.
void storePupilKeys(PgConnection &connection)
{
    // Columns: the pupil's number, name and stored key. The key is worked out with PlayerKey, as
    // addToClass does, so stored and new keys agree.
    const PgResult pupils = connection.exec(ServerSql::PupilNames);
    QJsonArray changed;
    for (int row = 0; row < pupils.rows(); ++row) {
        const QString key = PlayerKey(pupils.text(row, 1));
        if (key != pupils.text(row, 2))
            changed.append(QJsonObject{{QStringLiteral("no"), pupils.integer(row, 0)}, {QStringLiteral("key"), key}});
    }
    // Every changed key goes in one statement as a compact JSON array of objects with "no" and
    // "key". When no key differs, nothing is written.
    if (!changed.isEmpty())
        connection.exec(ServerSql::WritePupilKeys,
                        {QString::fromUtf8(QJsonDocument(changed).toJson(QJsonDocument::Compact))});
}

// The schema made or brought to this program's version, within init's
// transaction and lock; returns the version before.
int upgradeSchema(PgConnection &connection, std::optional<ServerRoles> roles, std::optional<int> pupilConnections)
{
    // Ownership and the open-schema check come before anything is read or changed; they are made
    // on every init, upgrades included.
    requireOwner(connection);
    requireNoSchemaOpenToAll(connection);
    const int before = schemaVersion(connection);
    // A newer schema is refused before any migration runs.
    if (before > ServerSchemaVersion)
        throw ServerError(Cause::Schema,
                          QStringLiteral("The results server's schema is version %1, newer than this "
                                         "program knows (%2); update the program before running init.")
                              .arg(before)
                              .arg(ServerSchemaVersion));
    // An existing schema's roles win. Given roles must match them exactly, and are then replaced
    // by the stored ones, so the version row is rewritten with the same roles.
    if (before > 0) {
        const ServerRoles stored = storedRoles(connection);
        if (roles && (roles->pupils != stored.pupils || roles->teachers != stored.teachers))
            throw ServerError(Cause::Settings,
                              QStringLiteral("The schema already gives its rights to the roles %1 and %2.")
                                  .arg(quoted(stored.pupils), quoted(stored.teachers)));
        roles = stored;
    }
    // A new schema given no roles takes the ServerRoles defaults, vezezude_pupils and
    // vezezude_teachers.
    const ServerRoles chosen = roles.value_or(ServerRoles{});
    // Only migrations newer than the stored version run: from version 2, those numbered 3 and up
    // run in the listed order; a new schema (0) runs all of them.
    for (const ServerSql::Migration &migration : ServerSql::Migrations()) {
        if (migration.version > before)
            runAll(connection, migration.statements);
    }
    connection.exec(ServerSql::WriteVersion,
                    {ServerSchemaVersion, OldestServedVersion, chosen.pupils, chosen.teachers});
    // Without a value the connection limit is not touched here.
    if (pupilConnections)
        connection.exec(ServerSql::WriteConnectionLimit, {*pupilConnections});
    // Definitions, the pupil keys and the rights are redone on every init, even when no migration
    // ran.
    runAll(connection, ServerSql::Definitions());
    storePupilKeys(connection);
    runAll(connection, ServerSql::Rights());
    return before;
}

} // namespace

// Arguments are checked before any transaction starts. A pupilConnections of 0 is refused with a
// Settings error.
int ClassServer::init(std::optional<ServerRoles> roles, std::optional<int> pupilConnections)
{
    if (roles)
        requireUsableRoles(*roles);
    if (pupilConnections && *pupilConnections < 1)
        throw ServerError(Cause::Settings, QStringLiteral("A pupils' login needs at least one connection."));
    std::optional<int> before;
    {
        // before stays empty when the lock was not taken. The transaction is then left
        // uncommitted.
        PgTransaction transaction(m_connection);
        if (takeInitLock(m_connection)) {
            before = upgradeSchema(m_connection, roles, pupilConnections);
            transaction.commit();
        }
    }
    // The lock holders are read only after the transaction's scope has ended, since the aborted
    // transaction would refuse any further statement.
    if (!before)
        throw ServerError(Cause::Unreachable,
                          QStringLiteral("Another init is running on the database %1: %2 holds its "
                                         "lock. Wait for it, or end that session, and init again.")
                              .arg(quoted(m_connection.database()), lockHolders(m_connection)));
    // Forces the next call to check the schema again, since init may just have changed its
    // version.
    m_schemaChecked = false;
    return *before;
}

// The server version, login and database are read before the try, so they are reported even when
// reading the schema fails.
ServerStatus ClassServer::status()
{
    ServerStatus status;
    status.serverVersion = m_connection.serverVersion();
    status.login = m_connection.user();
    status.database = m_connection.database();
    try {
        // A version of 0 returns at once, leaving the counts at zero.
        status.schemaVersion = schemaVersion(m_connection);
        if (status.schemaVersion == 0)
            return status;
        requireUsableSchema();
        const PgResult counts = m_connection.exec(ServerSql::StoredCounts);
        status.pupils = counts.integer(0, 0);
        status.attempts = counts.integer(0, 1);
        status.classes = counts.integer(0, 2);
    } catch (const ServerError &error) {
        // A Forbidden refusal means the login may not read the schema, and a Schema refusal means
        // this program cannot use it; both are reported in the status. Any other error still
        // raises.
        if (error.cause() == Cause::Forbidden)
            status.readable = false;
        else if (error.cause() == Cause::Schema)
            status.schemaProblem = error.message();
        else
            throw;
    }
    return status;
}

// Only a successful check is remembered; a CheckClient that raises leaves the flag false, so the
// next call checks again.
void ClassServer::requireUsableSchema()
{
    if (m_schemaChecked)
        return;
    m_connection.exec(ServerSql::CheckClient, {ServerSchemaVersion});
    m_schemaChecked = true;
}

QVector<ClassSummary> ClassServer::classes()
{
    requireUsableSchema();
    const PgResult result = m_connection.exec(ServerSql::ClassNames);
    QVector<ClassSummary> classes;
    for (int row = 0; row < result.rows(); ++row)
        classes.append({result.text(row, 0), int(result.integer(row, 1))});
    return classes;
}

// Zero means no such class and gives nullopt, so a missing class can be told apart from an empty
// one. The two reads run outside a transaction.
std::optional<QVector<ClassPupil>> ClassServer::members(const QString &className)
{
    requireUsableSchema();
    if (m_connection.exec(ServerSql::ClassExists, {className}).integer(0, 0) == 0)
        return std::nullopt;
    const PgResult result = m_connection.exec(ServerSql::ClassMembers, {className});
    QVector<ClassPupil> members;
    for (int row = 0; row < result.rows(); ++row)
        members.append({result.text(row, 0), result.text(row, 1)});
    return members;
}

void ClassServer::defineClass(const QString &className)
{
    requireUsableSchema();
    m_connection.exec(ServerSql::DefineClass, {className});
}

void ClassServer::addToClass(const QString &className, const ClassPupil &pupil)
{
    requireUsableSchema();
    try {
        // The key is computed here with PlayerKey, the same function storePupilKeys uses, so the
        // server can match it with the stored keys.
        m_connection.exec(ServerSql::AddToClass, {className, pupil.player, PlayerKey(pupil.player), pupil.account});
    } catch (const ServerError &error) {
        // The server's refusal names nobody, since its log keeps it.
        if (error.sqlState() != "VZ101")
            throw;
        // VZ101 is this server's own refusal for a forgotten pupil; the message is rebuilt with
        // the names, and the cause and SQL state are kept.
        throw ServerError(error.cause(),
                          QStringLiteral("%1 of the login %2 was forgotten: the server takes nothing of that player on "
                                         "that login any more.")
                              .arg(quoted(pupil.player), quoted(pupil.account)),
                          error.sqlState());
    }
}

bool ClassServer::removeFromClass(const QString &className, const ClassPupil &pupil)
{
    requireUsableSchema();
    return m_connection.exec(ServerSql::RemoveFromClass, {className, pupil.player, pupil.account}).boolean(0, 0);
}

bool ClassServer::removeClass(const QString &className)
{
    requireUsableSchema();
    return m_connection.exec(ServerSql::RemoveClass, {className}).boolean(0, 0);
}

qint64 ClassServer::forget(const ClassPupil &pupil)
{
    requireUsableSchema();
    // The pupil is matched by PlayerKey and account, not by the name as written.
    return m_connection.exec(ServerSql::ForgetPupil, {PlayerKey(pupil.player), pupil.account}).integer(0, 0);
}

int ClassServer::assignGame(const GameToAssign &game, const QString &className, const QDate &until)
{
    requireUsableSchema();
    // The game's bytes go as Base64 text and the name also as its GameNameKey. The day goes in ISO
    // form (yyyy-MM-dd), or NULL when invalid, meaning until withdrawn.
    return int(m_connection
                   .exec(ServerSql::AssignGame,
                         {QString::fromLatin1(game.bytes.toBase64()), int(game.type), game.name, GameNameKey(game.name),
                          className, until.isValid() ? PgValue(until.toString(Qt::ISODate)) : PgValue(std::nullopt)})
                   .integer(0, 0));
}

bool ClassServer::withdrawGame(const QString &gameName, const QString &className)
{
    requireUsableSchema();
    return m_connection.exec(ServerSql::WithdrawGame, {GameNameKey(gameName), className}).boolean(0, 0);
}

QVector<GameAssignment> ClassServer::assignments(const QString &className)
{
    requireUsableSchema();
    // An empty className becomes NULL and lists every class.
    const PgResult result = m_connection.exec(ServerSql::Assignments, {textOrAny(className)});
    QVector<GameAssignment> assignments;
    for (int row = 0; row < result.rows(); ++row) {
        // Column 4 is parsed as an ISO date; text that does not parse gives an invalid QDate, read
        // as held until withdrawn.
        assignments.append({result.text(row, 0), gameTypeAt(result, row, 1), int(result.integer(row, 2)),
                            result.text(row, 3), QDate::fromString(result.text(row, 4), Qt::ISODate),
                            result.text(row, 5), result.utcFromMillis(row, 6)});
    }
    return assignments;
}

AssignedGameResults ClassServer::assignedGameResults(const QString &className, const QString &gameName)
{
    requireUsableSchema();
    AssignedGameResults results;
    PgTransaction transaction(m_connection);
    // The plays and the first attempts are read within one transaction.
    const PgResult plays = m_connection.exec(ServerSql::AssignedGamePlays, {className, gameName});
    for (int row = 0; row < plays.rows(); ++row) {
        results.pupils.append({{plays.text(row, 0), plays.text(row, 1)},
                               int(plays.integer(row, 2)),
                               rateAt(plays, row, 3),
                               rateAt(plays, row, 4),
                               plays.utcFromMillis(row, 5)});
    }
    const PgResult firsts = m_connection.exec(ServerSql::AssignedGameFacility, {className, gameName});
    // One row of four counts: right and total first attempts before the assignment, then right and
    // total since.
    results.before = {int(firsts.integer(0, 0)), int(firsts.integer(0, 1))};
    results.since = {int(firsts.integer(0, 2)), int(firsts.integer(0, 3))};
    transaction.commit();
    return results;
}

QVector<PupilTypeRow> ClassServer::overview(const ReportFilter &filter)
{
    requireUsableSchema();
    // since is appended only when valid, so OverviewSince gets four parameters and OverviewAllTime
    // three.
    QVector<PgValue> params = {textOrAny(filter.className), textOrAny(filter.player), typeOrAny(filter.type)};
    if (filter.since.isValid())
        params.append(filter.since.toUTC());
    PgTransaction transaction(m_connection);
    QVector<PupilTypeRow> rows = overviewRows(
        m_connection.exec(filter.since.isValid() ? ServerSql::OverviewSince : ServerSql::OverviewAllTime, params));
    // AidsOfPupils takes a lower and an upper time bound; here the upper bound is NULL, leaving it
    // open.
    addAids(rows,
            m_connection.exec(ServerSql::AidsOfPupils,
                              {textOrAny(filter.className), textOrAny(filter.player), typeOrAny(filter.type),
                               timeOrAny(filter.since), std::nullopt}));
    transaction.commit();
    return rows;
}

ProgressData ClassServer::progress(const ClassPupil &pupil)
{
    requireUsableSchema();
    ProgressData progress;
    PgTransaction transaction(m_connection);
    const PgResult attempts = m_connection.exec(ServerSql::PupilAttempts, {pupil.player, pupil.account});
    for (int row = 0; row < attempts.rows(); ++row) {
        progress.attempts.append(
            {attempts.text(row, 0), gameTypeAt(attempts, row, 1), attempts.text(row, 2), int(attempts.integer(row, 3)),
             int(attempts.integer(row, 4)), int(attempts.integer(row, 5)), int(attempts.integer(row, 6)),
             attempts.utcFromMillis(row, 7), attempts.utcFromMillis(row, 8), attempts.boolean(row, 9),
             attempts.integer(row, 10),
             attempts.isNull(row, 11) ? std::nullopt : std::optional<QString>(attempts.text(row, 11))});
    }
    const PgResult questions = m_connection.exec(ServerSql::PupilQuestions, {pupil.player, pupil.account});
    for (int row = 0; row < questions.rows(); ++row) {
        progress.questions.append({gameTypeAt(questions, row, 0), questions.text(row, 1),
                                   int(questions.integer(row, 2)), int(questions.integer(row, 3)),
                                   questions.text(row, 4), int(questions.integer(row, 5)),
                                   int(questions.integer(row, 6))});
    }
    transaction.commit();
    return progress;
}

QVector<PupilTypeRow> ClassServer::classOverview(const QString &className, const ClassPeriod &period)
{
    requireUsableSchema();
    // Over all time the per-type sums answer without reading the games (the
    // aids are read from the games' progress index either way).
    if (!period.from.isValid() && !period.to.isValid())
        return overview({className, {}, {}, {}});
    PgTransaction transaction(m_connection);
    QVector<PupilTypeRow> rows = overviewRows(
        m_connection.exec(ServerSql::ClassOverviewBetween, {className, timeOrAny(period.from), timeOrAny(period.to)}));
    addAids(rows,
            m_connection.exec(ServerSql::AidsOfPupils,
                              {className, std::nullopt, std::nullopt, timeOrAny(period.from), timeOrAny(period.to)}));
    transaction.commit();
    return rows;
}

QVector<PupilFirstAnswer> ClassServer::firstChoices(const QString &className, const ClassPeriod &period)
{
    requireUsableSchema();
    const bool allTime = !period.from.isValid() && !period.to.isValid();
    // MostFirstAnswers, 200000, is passed to both queries as the most rows to read.
    const PgResult result = allTime
        ? m_connection.exec(ServerSql::ClassFirstChoicesAllTime, {className, MostFirstAnswers})
        : m_connection.exec(ServerSql::ClassFirstChoices,
                            {className, timeOrAny(period.from), timeOrAny(period.to), MostFirstAnswers});
    QVector<PupilFirstAnswer> answers;
    answers.reserve(result.rows());
    for (int row = 0; row < result.rows(); ++row) {
        answers.append({result.text(row, 0), result.text(row, 1), gameTypeAt(result, row, 2), result.text(row, 3),
                        int(result.integer(row, 4)), int(result.integer(row, 5)), int(result.integer(row, 6)),
                        result.text(row, 7), result.text(row, 8), result.boolean(row, 9)});
    }
    return answers;
}
