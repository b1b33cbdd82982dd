// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "HistoryStore.h"

#include "Hive.h"
#include "SqlStatement.h"

#include <sqlite3.h>

// The history lives in tables of the hive's database. history_version
// holds the version of the others. attempts has one row per game, its
// times in milliseconds since the epoch (UTC) and the median time of its
// answers, so that the progress of a long history is read without its
// answers. answers keeps every answer. questions keeps, per player and
// question, how often it was answered and how often wrong, updated with each
// attempt, for the same reason. outbox names the attempts still to be sent
// to the school's server; refused holds the attempts that the server refused
// for their data, set aside out of the outbox with the server's reason
// (version 2 on). Players are found by their case-folded name.
//
// A history of version 1 stays version 1 until an attempt is first set
// aside: the previous program refuses a history of a later version, so a
// hive whose server never refused a game stays fully usable by it.
//
// attempts.aids holds the aids each game was played with (AidsUsed's
// words), NULL where they were not recorded. The column is added by the
// first game this program keeps, without a new version: every program names
// the columns it writes and reads, so one that does not know the column
// goes on using the hive, and its games read as "not recorded", which they
// are.

namespace {

constexpr qint64 HistoryVersion = 2;

// The history as version 1 made it; a new history is brought to the current
// version by the steps of AddRefused at once.
const char *const HistorySchema =
    "CREATE TABLE history_version(version INTEGER NOT NULL);"
    "CREATE TABLE attempts(id TEXT PRIMARY KEY, player TEXT NOT NULL, folded_player TEXT NOT NULL,"
    " type INTEGER NOT NULL, game_file TEXT NOT NULL, lines INTEGER NOT NULL, right INTEGER NOT NULL,"
    " wrong INTEGER NOT NULL, steps INTEGER NOT NULL, started_at INTEGER NOT NULL, ended_at INTEGER NOT NULL,"
    " finished INTEGER NOT NULL, median_ms INTEGER NOT NULL);"
    "CREATE INDEX attempts_of_player ON attempts(folded_player, ended_at);"
    "CREATE TABLE answers(attempt TEXT NOT NULL, seq INTEGER NOT NULL, line INTEGER NOT NULL,"
    " point INTEGER NOT NULL, caption TEXT NOT NULL, right_caption TEXT NOT NULL, choices INTEGER NOT NULL,"
    " is_right INTEGER NOT NULL, millis INTEGER NOT NULL, PRIMARY KEY(attempt, seq)) WITHOUT ROWID;"
    "CREATE TABLE questions(folded_player TEXT NOT NULL, type INTEGER NOT NULL, game_file TEXT NOT NULL,"
    " line INTEGER NOT NULL, point INTEGER NOT NULL, right_caption TEXT NOT NULL, wrong INTEGER NOT NULL,"
    " asked INTEGER NOT NULL, PRIMARY KEY(folded_player, type, game_file, line, point)) WITHOUT ROWID;"
    "CREATE TABLE outbox(attempt TEXT PRIMARY KEY, queued_at INTEGER NOT NULL);"
    "INSERT INTO history_version(version) VALUES(1);";

// The step from version 1 to 2.
const char *const AddRefused =
    "CREATE TABLE refused(attempt TEXT PRIMARY KEY, reason TEXT NOT NULL, refused_at INTEGER NOT NULL);"
    "UPDATE history_version SET version = 2;";

// The step that keeps the aids of each game.
const char *const AddAids = "ALTER TABLE attempts ADD COLUMN aids TEXT";

QString folded(const QString &player)
{
    return player.toCaseFolded();
}

qint64 millisOf(const QDateTime &when)
{
    return when.toMSecsSinceEpoch();
}

QDateTime utcFrom(qint64 millis)
{
    return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
}

[[noreturn]] void failDamaged(HiveDatabase &database, const QString &reason)
{
    throw VeskError(
        QStringLiteral("The history in the registry file \"%1\" cannot be used: %2.").arg(database.fileName(), reason));
}

bool hasHistory(HiveDatabase &database)
{
    SqlStatement query(database,
                       "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'history_version'");
    return query.next() && query.number(0) > 0;
}

// The history's version, checked: a history of a later program version may
// hold what this one would misread or lose. 0 for a hive without history.
qint64 historyVersion(HiveDatabase &database)
{
    if (!hasHistory(database))
        return 0;
    SqlStatement query(database, "SELECT max(version) FROM history_version");
    const qint64 version = query.next() ? query.number(0) : 0;
    if (version < 1 || version > HistoryVersion)
        failDamaged(database,
                    QStringLiteral("table history_version holds version %1, this program knows versions 1 to %2")
                        .arg(version)
                        .arg(HistoryVersion));
    return version;
}

// Whether the history can be read; a hive without one has none.
bool readableHistory(HiveDatabase &database)
{
    return historyVersion(database) > 0;
}

// Whether the history has the table of refused attempts.
bool hasRefused(HiveDatabase &database)
{
    return historyVersion(database) >= 2;
}

void execScript(HiveDatabase &database, const char *sql)
{
    const int rc = sqlite3_exec(database.handle(), sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        database.fail(rc);
}

bool hasAids(HiveDatabase &database)
{
    SqlStatement query(database, "SELECT count(*) FROM pragma_table_info('attempts') WHERE name = 'aids'");
    return query.next() && query.number(0) > 0;
}

// The columns of an attempt that summaryFrom reads, the aids NULL in a
// history that does not keep them yet.
QByteArray attemptColumns(HiveDatabase &database, const char *table = "")
{
    QByteArray columns;
    for (const char *column :
         {"id", "type", "game_file", "lines", "right", "wrong", "steps", "started_at", "ended_at", "finished"})
        columns += QByteArray(table) + column + ", ";
    return columns + (hasAids(database) ? QByteArray(table) + "aids" : QByteArray("NULL"));
}

void createHistoryIfMissing(HiveDatabase &database)
{
    if (!readableHistory(database)) {
        execScript(database, HistorySchema);
        execScript(database, AddRefused);
    }
    if (!hasAids(database))
        execScript(database, AddAids);
}

bool isQueued(HiveDatabase &database, const QString &attemptId)
{
    SqlStatement query(database, "SELECT count(*) FROM outbox WHERE attempt = ?1");
    query.bind(1, attemptId);
    return query.next() && query.number(0) > 0;
}

const char *const AnswersOfAttempt = "SELECT line, point, caption, right_caption, choices, is_right, millis"
                                     " FROM answers WHERE attempt = ?1 ORDER BY seq";

// An attempt's attemptColumns, read from the row's columns first, first + 1...
AttemptSummary summaryFrom(const SqlStatement &row, int first = 0)
{
    AttemptSummary attempt;
    attempt.id = row.text(first);
    attempt.type = GameType(row.number(first + 1));
    attempt.gameFile = row.text(first + 2);
    attempt.lines = int(row.number(first + 3));
    attempt.right = int(row.number(first + 4));
    attempt.wrong = int(row.number(first + 5));
    attempt.steps = int(row.number(first + 6));
    attempt.startedAt = utcFrom(row.number(first + 7));
    attempt.endedAt = utcFrom(row.number(first + 8));
    attempt.finished = row.number(first + 9) != 0;
    if (!row.isNull(first + 10))
        attempt.aids = row.text(first + 10);
    return attempt;
}

// The attempt of the row, with its answers read through answers (a statement
// of AnswersOfAttempt).
Attempt attemptFrom(const SqlStatement &row, int first, SqlStatement &answers)
{
    const AttemptSummary summary = summaryFrom(row, first);
    Attempt attempt{summary.id,
                    summary.type,
                    summary.gameFile,
                    summary.lines,
                    summary.right,
                    summary.wrong,
                    summary.steps,
                    summary.startedAt,
                    summary.endedAt,
                    summary.finished,
                    {},
                    summary.aids};
    answers.bind(1, attempt.id);
    while (answers.next()) {
        attempt.answers.append({int(answers.number(0)), int(answers.number(1)), answers.text(2), answers.text(3),
                                int(answers.number(4)), answers.number(5) != 0, answers.number(6)});
    }
    answers.run(); // resets it for the next attempt
    return attempt;
}

} // namespace

HistoryStore::HistoryStore(const QString &userHive) : m_userHive(userHive)
{}

void HistoryStore::keep(const QString &player, const Attempt &attempt, Sending sending)
{
    Hive(m_userHive).change([&](HiveChange &change) { keepIn(change, player, attempt, sending); });
}

void HistoryStore::keepIn(HiveDatabase &database, const QString &player, const Attempt &attempt, Sending sending)
{
    createHistoryIfMissing(database);
    const QString who = folded(player);
    SqlStatement(database,
                 "INSERT INTO attempts(id, player, folded_player, type, game_file, lines, right, wrong, steps,"
                 " started_at, ended_at, finished, median_ms, aids) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10,"
                 " ?11, ?12, ?13, ?14)")
        .bind(1, attempt.id)
        .bind(2, player)
        .bind(3, who)
        .bind(4, qint64(attempt.type))
        .bind(5, attempt.gameFile)
        .bind(6, qint64(attempt.lines))
        .bind(7, qint64(attempt.right))
        .bind(8, qint64(attempt.wrong))
        .bind(9, qint64(attempt.steps))
        .bind(10, millisOf(attempt.startedAt))
        .bind(11, millisOf(attempt.endedAt))
        .bind(12, qint64(attempt.finished))
        .bind(13, MedianMillis(attempt.answers))
        .bind(14, attempt.aids)
        .run();
    SqlStatement answer(database,
                        "INSERT INTO answers(attempt, seq, line, point, caption, right_caption, choices, is_right,"
                        " millis) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    SqlStatement question(database,
                          "INSERT INTO questions(folded_player, type, game_file, line, point, right_caption, wrong,"
                          " asked) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, 1) ON CONFLICT DO UPDATE SET"
                          " right_caption = excluded.right_caption, wrong = wrong + excluded.wrong,"
                          " asked = asked + 1");
    for (qsizetype seq = 0; seq < attempt.answers.size(); ++seq) {
        const AttemptAnswer &given = attempt.answers.at(seq);
        answer.bind(1, attempt.id)
            .bind(2, qint64(seq))
            .bind(3, qint64(given.line))
            .bind(4, qint64(given.point))
            .bind(5, given.caption)
            .bind(6, given.rightCaption)
            .bind(7, qint64(given.choices))
            .bind(8, qint64(given.right))
            .bind(9, given.millis)
            .run();
        question.bind(1, who)
            .bind(2, qint64(attempt.type))
            .bind(3, attempt.gameFile)
            .bind(4, qint64(given.line))
            .bind(5, qint64(given.point))
            .bind(6, given.rightCaption)
            .bind(7, qint64(!given.right))
            .run();
    }
    if (sending == Sending::ToServer)
        SqlStatement(database, "INSERT INTO outbox(attempt, queued_at) VALUES(?1, ?2)")
            .bind(1, attempt.id)
            .bind(2, millisOf(attempt.endedAt))
            .run();
}

QVector<QueuedAttempt> HistoryStore::queued(int most) const
{
    QVector<QueuedAttempt> queue;
    Hive(m_userHive).read([&](HiveDatabase &database) {
        if (!readableHistory(database))
            return;
        const QByteArray sql = "SELECT a.player, " + attemptColumns(database, "a.")
            + " FROM outbox o JOIN attempts a ON a.id = o.attempt ORDER BY o.queued_at, o.attempt"
              " LIMIT ?1";
        SqlStatement rows(database, sql.constData());
        rows.bind(1, qint64(most));
        SqlStatement answers(database, AnswersOfAttempt);
        while (rows.next())
            queue.append({rows.text(0), attemptFrom(rows, 1, answers)});
    });
    return queue;
}

int HistoryStore::queuedCount() const
{
    int count = 0;
    Hive(m_userHive).read([&](HiveDatabase &database) {
        if (!readableHistory(database))
            return;
        SqlStatement query(database, "SELECT count(*) FROM outbox");
        count = query.next() ? int(query.number(0)) : 0;
    });
    return count;
}

void HistoryStore::sent(const QStringList &attemptIds)
{
    Hive(m_userHive).changeExisting([&](HiveChange &change) {
        if (!readableHistory(change))
            return;
        for (const QString &attemptId : attemptIds)
            SqlStatement(change, "DELETE FROM outbox WHERE attempt = ?1").bind(1, attemptId).run();
    });
}

void HistoryStore::setAside(const QString &attemptId, const QString &reason)
{
    Hive(m_userHive).changeExisting([&](HiveChange &change) {
        if (!readableHistory(change))
            return;
        // An attempt no longer waiting (its player deleted meanwhile) has
        // nothing to set aside.
        if (!isQueued(change, attemptId))
            return;
        if (!hasRefused(change))
            execScript(change, AddRefused);
        SqlStatement(change, "INSERT OR REPLACE INTO refused(attempt, reason, refused_at) VALUES(?1, ?2, ?3)")
            .bind(1, attemptId)
            .bind(2, reason)
            .bind(3, QDateTime::currentMSecsSinceEpoch())
            .run();
        SqlStatement(change, "DELETE FROM outbox WHERE attempt = ?1").bind(1, attemptId).run();
    });
}

QVector<RefusedAttempt> HistoryStore::refused() const
{
    QVector<RefusedAttempt> refused;
    Hive(m_userHive).read([&](HiveDatabase &database) {
        if (!hasRefused(database))
            return;
        const QByteArray sql = "SELECT a.player, r.reason, " + attemptColumns(database, "a.")
            + " FROM refused r JOIN attempts a ON a.id = r.attempt ORDER BY a.ended_at, a.id";
        SqlStatement rows(database, sql.constData());
        while (rows.next())
            refused.append({rows.text(0), rows.text(1), summaryFrom(rows, 2)});
    });
    return refused;
}

int HistoryStore::retryRefused()
{
    int retried = 0;
    Hive(m_userHive).changeExisting([&](HiveChange &change) {
        if (!hasRefused(change))
            return;
        // Back in the outbox in the order of their games, as first queued.
        SqlStatement(change,
                     "INSERT OR IGNORE INTO outbox(attempt, queued_at)"
                     " SELECT r.attempt, a.ended_at FROM refused r JOIN attempts a ON a.id = r.attempt")
            .run();
        retried = sqlite3_changes(change.handle());
        SqlStatement(change, "DELETE FROM refused").run();
    });
    return retried;
}

bool HistoryStore::forgetIn(HiveDatabase &database, const QString &player)
{
    if (!readableHistory(database))
        return false;
    const QString who = folded(player);
    for (const char *sql : {"DELETE FROM answers WHERE attempt IN (SELECT id FROM attempts WHERE folded_player = ?1)",
                            "DELETE FROM outbox WHERE attempt IN (SELECT id FROM attempts WHERE folded_player = ?1)"})
        SqlStatement(database, sql).bind(1, who).run();
    if (hasRefused(database)) {
        SqlStatement(database,
                     "DELETE FROM refused WHERE attempt IN (SELECT id FROM attempts WHERE folded_player = ?1)")
            .bind(1, who)
            .run();
    }
    SqlStatement(database, "DELETE FROM attempts WHERE folded_player = ?1").bind(1, who).run();
    const bool forgotten = sqlite3_changes(database.handle()) > 0;
    SqlStatement(database, "DELETE FROM questions WHERE folded_player = ?1").bind(1, who).run();
    return forgotten;
}

ProgressData HistoryStore::progress(const QString &player) const
{
    ProgressData progress;
    Hive(m_userHive).read([&](HiveDatabase &database) {
        if (!readableHistory(database))
            return;
        const QString who = folded(player);
        const QByteArray sql = "SELECT " + attemptColumns(database)
            + ", median_ms FROM attempts WHERE folded_player = ?1 ORDER BY ended_at, id";
        SqlStatement attempts(database, sql.constData());
        attempts.bind(1, who);
        while (attempts.next()) {
            AttemptSummary attempt = summaryFrom(attempts);
            attempt.medianMillis = attempts.number(11);
            progress.attempts.append(attempt);
        }
        SqlStatement questions(database,
                               "SELECT type, game_file, line, point, right_caption, wrong, asked"
                               " FROM questions WHERE folded_player = ?1");
        questions.bind(1, who);
        while (questions.next()) {
            progress.questions.append({GameType(questions.number(0)), questions.text(1), int(questions.number(2)),
                                       int(questions.number(3)), questions.text(4), int(questions.number(5)),
                                       int(questions.number(6))});
        }
    });
    return progress;
}

QVector<Attempt> HistoryStore::attempts(const QString &player) const
{
    QVector<Attempt> attempts;
    Hive(m_userHive).read([&](HiveDatabase &database) {
        if (!readableHistory(database))
            return;
        const QByteArray sql =
            "SELECT " + attemptColumns(database) + " FROM attempts WHERE folded_player = ?1 ORDER BY ended_at, id";
        SqlStatement rows(database, sql.constData());
        rows.bind(1, folded(player));
        SqlStatement answers(database, AnswersOfAttempt);
        while (rows.next())
            attempts.append(attemptFrom(rows, 0, answers));
    });
    return attempts;
}
