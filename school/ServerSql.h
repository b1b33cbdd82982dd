// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QString>
#include <QtGlobal>
#include <QVector>

// Every SQL text the program sends to the school's results server, kept
// together in ServerSql.cpp so the schema and its use can be read as one.

// The version of the server's schema that this program creates and speaks.
constexpr int ServerSchemaVersion = 2;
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

namespace ServerSql {

// The statements that take a schema from the version before to this one.
struct Migration
{
    int version;
    QVector<const char *> statements;
};

// Sums up the pupils' answers per question (after a bulk load).
extern const char *const FillPupilQuestions;

// Oldest first; version 1 creates the schema.
const QVector<Migration> &Migrations();
// The functions and views, replaced whole at every init, after the
// migrations; then the rights of the two roles.
const QVector<const char *> &Definitions();
const QVector<const char *> &Rights();

// The advisory lock that keeps two inits apart. Any number will do, as long
// as nothing else on the server takes it.
constexpr qint64 InitLockKey = 7626137001;

// Init, one transaction: no two at once ($1 InitLockKey); whether the schema
// and its version table exist, the schema's owner and whether this login
// acts as that owner; the version itself.
extern const char *const LockInit;
extern const char *const SchemaPresence;
extern const char *const ReadVersion;
// $1 version, $2 oldest served, $3 pupils' role, $4 teachers' role.
extern const char *const WriteVersion;
extern const char *const ReadRoles;
// $1 the most sessions each pupils' login may hold.
extern const char *const WriteConnectionLimit;
// Init's wait for its lock, and who holds it ($1 InitLockKey): process,
// login, program, since.
extern const char *const InitLockTimeout;
extern const char *const InitLockHolders;
// The schemas in which every login may create objects.
extern const char *const SchemasOpenToAll;
// The pupils (number, name, stored key), and $1 a JSON list of
// {"no": number, "key": key} to store.
extern const char *const PupilNames;
extern const char *const WritePupilKeys;

// $1 the schema version the program speaks; raises the schema's own error
// when the server cannot serve it.
extern const char *const CheckClient;

// $1 schema version spoken, $2 attempt id, $3 player, $4 the player's key,
// $5 game type, $6 game file, $7 lines, $8 right, $9 wrong, $10 steps,
// $11 started, $12 ended, $13 finished, $14 answers as a JSON array.
extern const char *const RecordAttempt;

// The stored counts: pupils, attempts, classes.
extern const char *const StoredCounts;

// Classes. $1 class, $2 player, $3 account where they take them; AddToClass
// takes $3 the player's key and $4 the account.
extern const char *const DefineClass;
extern const char *const AddToClass;
extern const char *const RemoveFromClass;
extern const char *const RemoveClass;
extern const char *const ClassNames;   // name, members
extern const char *const ClassMembers; // $1 class: player, account; no row for a missing class
extern const char *const ClassExists;  // $1 class

// $1 the player's key, $2 account: the attempts the server held of the pupil.
extern const char *const ForgetPupil;

// Per pupil and game type: class, player, account, game type, games,
// right, wrong, last played (milliseconds since the epoch); a pupil without
// games of the filter has one row with NULL game type. $1 class, $2
// player, $3 game type, each NULL for any; Since adds $4 the earliest end.
extern const char *const OverviewAllTime;
extern const char *const OverviewSince;

// One pupil ($1 player, $2 account): attempts oldest first, and how each
// question went.
extern const char *const PupilAttempts;
extern const char *const PupilQuestions;

// The teachers' class window; $1 class, $2 earliest end, $3 end before,
// either bound NULL for open.
// Like OverviewSince, for the members of one class.
extern const char *const ClassOverviewBetween;
// Each member's first answer per question: player, account, game type,
// game file, line, point, choices, caption, right caption, right; at most
// the last parameter's number of rows. AllTime takes $1 class, $2 rows.
extern const char *const ClassFirstChoices;
extern const char *const ClassFirstChoicesAllTime;

} // namespace ServerSql
