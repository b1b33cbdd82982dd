// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QByteArrayList>
#include <QMap>
#include <QString>
#include <QVector>
#include <QtGlobal>

// Every SQL text the program sends to the school's results server. The
// texts live in the .sql files of sql/, compiled in as resources, where SQL
// tools can read them; this is where the program reads them from.

// The version of the server's schema that this program creates and speaks.
constexpr int ServerSchemaVersion = 4;
// The oldest program (by the schema version it speaks) that a schema made
// by this program still serves.
constexpr int OldestServedVersion = 1;

// The key a player's name is matched on at the server without regard to
// case: the program's own case folding, as the hives match players, so
// that the server's locale has no say in it.
inline QString PlayerKey(const QString &player)
{
    return player.toCaseFolded();
}

// The key an assigned game's file name is matched on, by the same rule:
// results are kept by the file name without regard to case.
inline QString GameNameKey(const QString &fileName)
{
    return fileName.toCaseFolded();
}

namespace ServerSql {

// The statements that take a schema from the version before to this one
// (sql/migrations/<version>.sql).
struct Migration
{
    int version;
    QVector<const char *> statements;
};

// A statement of sql/queries.sql, by its name there. It stands wherever the
// statement's text does; the text is read when first used.
class Query
{
public:
    constexpr explicit Query(const char *name) : m_name(name) {}
    operator const char *() const;

private:
    const char *m_name;
};

// Oldest first; version 1 creates the schema.
const QVector<Migration> &Migrations();
// The functions and views (sql/functions.sql, sql/views.sql), replaced whole
// at every init, after the migrations; then the rights of the two roles
// (sql/rights.sql).
const QVector<const char *> &Definitions();
const QVector<const char *> &Rights();

// The advisory lock that keeps two inits apart. Any number will do, as long
// as nothing else on the server takes it.
constexpr qint64 InitLockKey = 7626137001;

// Init, one transaction: no two at once ($1 InitLockKey); whether the schema
// and its version table exist, the schema's owner and whether this login
// acts as that owner; the version itself.
inline constexpr Query LockInit{"LockInit"};
inline constexpr Query SchemaPresence{"SchemaPresence"};
inline constexpr Query ReadVersion{"ReadVersion"};
// $1 version, $2 oldest served, $3 pupils' role, $4 teachers' role.
inline constexpr Query WriteVersion{"WriteVersion"};
inline constexpr Query ReadRoles{"ReadRoles"};
// $1 the most sessions each pupils' login may hold.
inline constexpr Query WriteConnectionLimit{"WriteConnectionLimit"};
// Init's wait for its lock, and who holds it ($1 InitLockKey): process,
// login, program, since.
inline constexpr Query InitLockTimeout{"InitLockTimeout"};
inline constexpr Query InitLockHolders{"InitLockHolders"};
// The schemas in which every login may create objects.
inline constexpr Query SchemasOpenToAll{"SchemasOpenToAll"};
// The pupils (number, name, stored key), and $1 a JSON list of
// {"no": number, "key": key} to store.
inline constexpr Query PupilNames{"PupilNames"};
inline constexpr Query WritePupilKeys{"WritePupilKeys"};

// $1 the schema version the program speaks; raises the schema's own error
// when the server cannot serve it.
inline constexpr Query CheckClient{"CheckClient"};

// $1 schema version spoken, $2 attempt id, $3 player, $4 the player's key,
// $5 game type, $6 game file, $7 lines, $8 right, $9 wrong, $10 steps,
// $11 started, $12 ended, $13 finished, $14 answers as a JSON array, $15 the
// aids in their stored words (NULL where not recorded).
inline constexpr Query RecordAttempt{"RecordAttempt"};

// The stored counts: pupils, attempts, classes.
inline constexpr Query StoredCounts{"StoredCounts"};

// Classes. $1 class, $2 player, $3 account where they take them; AddToClass
// takes $3 the player's key and $4 the account.
inline constexpr Query DefineClass{"DefineClass"};
inline constexpr Query AddToClass{"AddToClass"};
inline constexpr Query RemoveFromClass{"RemoveFromClass"};
inline constexpr Query RemoveClass{"RemoveClass"};
inline constexpr Query ClassNames{"ClassNames"}; // name, members
inline constexpr Query ClassMembers{"ClassMembers"}; // $1 class: player, account; no row for a missing class
inline constexpr Query ClassExists{"ClassExists"}; // $1 class

// $1 the player's key, $2 account: the attempts the server held of the pupil.
inline constexpr Query ForgetPupil{"ForgetPupil"};

// Per pupil and game type: class, player, account, game type, games,
// right, wrong, last played (milliseconds since the epoch); a pupil without
// games of the filter has one row with NULL game type. $1 class, $2
// player, $3 game type, each NULL for any; Since adds $4 the earliest end.
inline constexpr Query OverviewAllTime{"OverviewAllTime"};
inline constexpr Query OverviewSince{"OverviewSince"};
// Per pupil and game type with games played with aids or with their aids not
// recorded: class, player, account, game type, games with aids, games not
// recorded, the different aids one a line. $1 class, $2 player, $3 game
// type, $4 earliest end, $5 end before, each NULL for any.
inline constexpr Query AidsOfPupils{"AidsOfPupils"};

// One pupil ($1 player, $2 account): attempts oldest first (the aids last,
// NULL where not recorded), and how each question went.
inline constexpr Query PupilAttempts{"PupilAttempts"};
inline constexpr Query PupilQuestions{"PupilQuestions"};

// The teachers' class window; $1 class, $2 earliest end, $3 end before,
// either bound NULL for open.
// Like OverviewSince, for the members of one class.
inline constexpr Query ClassOverviewBetween{"ClassOverviewBetween"};
// Each member's first answer per question: player, account, game type,
// game file, line, point, choices, caption, right caption, right; at most
// the last parameter's number of rows. AllTime takes $1 class, $2 rows.
inline constexpr Query ClassFirstChoices{"ClassFirstChoices"};
inline constexpr Query ClassFirstChoicesAllTime{"ClassFirstChoicesAllTime"};

// Assigned games. AssignGame: $1 the game's bytes in base64, $2 game type,
// $3 file name, $4 its key, $5 class, $6 last day or NULL; returns the
// version the class gets. WithdrawGame: $1 the name's key, $2 class; whether the class
// held it. Assignments: $1 class or NULL for all: name, game type, version,
// class, last day (YYYY-MM-DD or NULL), login that assigned it, when
// (milliseconds since the epoch).
inline constexpr Query AssignGame{"AssignGame"};
inline constexpr Query WithdrawGame{"WithdrawGame"};
inline constexpr Query Assignments{"Assignments"};
// A pupil's ask: $1 schema version spoken, $2 the player's key, $3 the stamp
// of the set the machine holds. No row while that set is current; else the
// new set: stamp, name, game type, version, bytes in base64, one row per
// game, or one row of the stamp alone (NULL name) for an empty set.
inline constexpr Query AssignedGames{"AssignedGames"};
// Whether an assigned game helped; $1 class, $2 the game's name as the
// class holds it. Plays: per member, player, account, games since it was
// assigned, best and last rate (percent, NULL without answers), when the
// last ended (milliseconds since the epoch). Facility: the class's right
// first attempts and first attempts at the game's questions before it was
// assigned, then the same since.
inline constexpr Query AssignedGamePlays{"AssignedGamePlays"};
inline constexpr Query AssignedGameFacility{"AssignedGameFacility"};

// Sums up the pupils' answers per question (after a bulk load).
inline constexpr Query FillPupilQuestions{"FillPupilQuestions"};

// Reading the .sql files. Each raises VeskError naming the file and line of
// what it cannot read.
//
// The statements of a file, in order, as they are sent: each ends with a
// semicolon at the end of a line, outside the $$ marks of a function body;
// the comment lines before a statement and its semicolon are left out.
QByteArrayList SplitStatements(const QString &fileName, const QByteArray &text);
// A file of named queries: each starts at a line "-- name: Name" and holds
// one statement.
QMap<QByteArray, QByteArray> SplitQueries(const QString &fileName, const QByteArray &text);

// The resource folder of the .sql files, and the names in queries.sql.
extern const char *const SqlFolder;
QByteArrayList QueryNames();

} // namespace ServerSql
