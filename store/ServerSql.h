// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QVector>

// Every SQL text the program sends to the school's results server, kept
// together in ServerSql.cpp so the schema and its use can be read as one.

// The version of the server's schema that this program creates and speaks.
constexpr int ServerSchemaVersion = 1;
// The oldest program (by the schema version it speaks) that a schema made
// by this program still serves.
constexpr int OldestServedVersion = 1;

namespace ServerSql {

// The statements that take a schema from the version before to this one.
struct Migration
{
    int version;
    QVector<const char *> statements;
};

// Oldest first; version 1 creates the schema.
const QVector<Migration> &Migrations();
// The functions and views, replaced whole at every init, after the
// migrations; then the rights of the two roles.
const QVector<const char *> &Definitions();
const QVector<const char *> &Rights();

// Init, one transaction: no two at once; whether the schema and its
// version table exist, the schema's owner and whether this login acts as
// that owner; the version itself.
extern const char *const LockInit;
extern const char *const SchemaPresence;
extern const char *const ReadVersion;
// $1 version, $2 oldest served, $3 pupils' role, $4 teachers' role.
extern const char *const WriteVersion;
extern const char *const ReadRoles;

// $1 the schema version the program speaks; raises the schema's own error
// when the server cannot serve it.
extern const char *const CheckClient;

// $1 schema version spoken, $2 attempt id, $3 player, $4 game type, $5 game
// file, $6 lines, $7 right, $8 wrong, $9 steps, $10 started, $11 ended,
// $12 finished, $13 answers as a JSON array.
extern const char *const RecordAttempt;

// The stored counts: pupils, attempts, classes.
extern const char *const StoredCounts;

// Classes. $1 class, $2 player, $3 account where they take them.
extern const char *const DefineClass;
extern const char *const AddToClass;
extern const char *const RemoveFromClass;
extern const char *const RemoveClass;
extern const char *const ClassNames;   // name, members
extern const char *const ClassMembers; // $1 class: player, account; no row for a missing class
extern const char *const ClassExists;  // $1 class

// $1 player, $2 account: the attempts the server held of the pupil.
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
// game file, line, point, choices, caption, right caption, right.
extern const char *const ClassFirstChoices;

} // namespace ServerSql
