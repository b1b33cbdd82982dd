// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "GameToAssign.h"
#include "PgConnection.h"
#include "Progress.h"

#include <QStringList>

// The school's results server as admins and teachers use it: the schema,
// the classes, and what the pupils sent, read through the teachers' views.
// A pupil is a player name together with the database login that sent the
// player's results (the account).

struct ClassPupil
{
    QString player;
    QString account;

    bool operator==(const ClassPupil &other) const { return player == other.player && account == other.account; }
};

struct ClassSummary
{
    QString name;
    int members = 0;

    bool operator==(const ClassSummary &other) const { return name == other.name && members == other.members; }
};

// The group roles init gives the rights to; the defaults suit a database
// server that holds one school.
struct ServerRoles
{
    QString pupils = QStringLiteral("vezezude_pupils");
    QString teachers = QStringLiteral("vezezude_teachers");
};

struct ServerStatus
{
    QString serverVersion;
    QString login;
    QString database;
    int schemaVersion = 0; // 0: no schema
    QString schemaProblem; // why this program cannot use the schema, if it cannot
    bool readable = true; // false: the login may not read the results
    qint64 attempts = 0;
    qint64 pupils = 0;
    qint64 classes = 0;
};

// Which pupils and games a report covers; an empty field covers all.
struct ReportFilter
{
    QString className;
    QString player;
    TypeFilter type;
    QDateTime since; // games that ended then or later
};

// A pupil's games of one type. A pupil without games of the filter has one
// row without a type.
struct PupilTypeRow
{
    QString className; // empty for a pupil in no class
    QString player;
    QString account;
    std::optional<GameType> type;
    qint64 games = 0;
    qint64 right = 0;
    qint64 wrong = 0;
    QDateTime lastPlayed; // UTC; invalid without games
    // Of the games: those played with aids, and those whose aids were not
    // recorded (sent by an older program); the aids used, merged into one
    // stored form (MergedAids).
    qint64 aidedGames = 0;
    qint64 unrecordedGames = 0;
    QString aids = {};

    bool operator==(const PupilTypeRow &other) const;
};

// A span of time for the class window, from (inclusive) to (exclusive);
// an invalid bound leaves that side open.
struct ClassPeriod
{
    QDateTime from;
    QDateTime to;

    bool operator==(const ClassPeriod &other) const { return from == other.from && to == other.to; }
};

// A pupil's first answer to one question (type, file, line, point).
struct PupilFirstAnswer
{
    QString player;
    QString account;
    GameType type = GameType::Pictures;
    QString gameFile;
    int line = 0;
    int point = 0;
    int choices = 0;
    QString caption;
    QString rightCaption;
    bool right = false;
};

// A game a class holds (assigned, not withdrawn), in its newest version.
struct GameAssignment
{
    QString name;
    GameType type = GameType::Pictures;
    int version = 0;
    QString className;
    QDate until; // the last day the class holds it; invalid: until withdrawn
    QString assignedBy; // the login that assigned it to the class
    QDateTime assignedAt; // UTC

    bool operator==(const GameAssignment &other) const;
};

// One pupil's games of an assigned game since the class was given it.
struct AssignedGamePlays
{
    ClassPupil pupil;
    int games = 0;
    // Right answers in percent of the answers, of the best game and of the
    // one that ended last; none without games (or answers).
    std::optional<double> bestRate;
    std::optional<double> lastRate;
    QDateTime lastPlayed; // UTC; invalid without games

    bool operator==(const AssignedGamePlays &other) const;
};

// Pupils' first attempts at questions: how many, and how many were right.
struct FirstAttempts
{
    int right = 0;
    int total = 0;

    bool operator==(const FirstAttempts &other) const { return right == other.right && total == other.total; }
};

// Whether an assigned game helped the class: who played it, and the class's
// first attempts at its questions before the game was assigned and since.
// A question is known by what it asks (game type, point and right answer),
// so the same question met earlier in another game counts, as when a
// practice game copies it from the game it came from.
struct AssignedGameResults
{
    QVector<AssignedGamePlays> pupils; // every member of the class, by player
    FirstAttempts before;
    FirstAttempts since;
};

// Why a role name cannot be used as it is written, or empty when it can:
// PostgreSQL folds an unquoted name to lower case and cuts it at 63 bytes,
// so only names that it keeps as they are can be named in a later
// "IN ROLE …" or compared with what it stored.
QString RoleNameProblem(const QString &name);

class ClassServer
{
public:
    // Connects; raises ServerError when it cannot. Teachers' reports over a
    // large school may take a while, so the request timeout is generous.
    // A password given here goes to libpq apart from the connection string.
    explicit ClassServer(const QString &connectionString, ServerTimeouts timeouts = {10, 120},
                         const QString &password = {});

    // The most sessions each pupils' login may hold unless init is told
    // otherwise.
    static constexpr int DefaultPupilConnections = 20;
    // The most first answers the class window reads at once.
    static constexpr int MostFirstAnswers = 200000;

    // Creates the schema, or upgrades it to this program's version, and
    // gives the two roles (created where missing) their rights. Run by the
    // login that is to own the schema; running it again changes nothing.
    // Returns the version the schema had before (0: none). A new schema
    // takes roles (the defaults without them); an existing one keeps its
    // own, and refuses roles that differ from them. pupilConnections, where
    // given, becomes the most sessions each pupils' login may hold.
    // Refuses a database in which every login may create objects, and
    // waits at most a few seconds for another init.
    int init(std::optional<ServerRoles> roles = std::nullopt, std::optional<int> pupilConnections = std::nullopt);

    // Whatever the login may see: the server's version always, the rest
    // where the schema exists and the login may read it. Never raises for
    // a schema it cannot use: that is what status reports.
    ServerStatus status();

    QVector<ClassSummary> classes();
    // The members of a class, or nothing when there is no such class.
    std::optional<QVector<ClassPupil>> members(const QString &className);
    void defineClass(const QString &className);
    // Adds the pupil (who may not have sent anything yet), creating the
    // class where it is missing.
    void addToClass(const QString &className, const ClassPupil &pupil);
    // Whether the pupil was a member.
    bool removeFromClass(const QString &className, const ClassPupil &pupil);
    // Whether the class existed; its pupils and their results stay.
    bool removeClass(const QString &className);

    // Deletes everything the server holds of the pupil (the player's name
    // matched without regard to case) and drops whatever of theirs arrives
    // later. Returns how many attempts it held. The owner's alone.
    qint64 forget(const ClassPupil &pupil);

    // Assigns a game, read and checked by ReadGameToAssign, to a class until
    // the end of the day until (an invalid date: until withdrawn), or
    // changes the end of a class's assignment. Bytes other than the newest
    // version's make the game's next version, which every class holding the
    // game gets. Returns the version the class gets. Raises ServerError for
    // a class that is not defined or a day already past.
    int assignGame(const GameToAssign &game, const QString &className, const QDate &until = {});
    // Whether the class held the game (its name matched without regard to
    // case, as results are).
    bool withdrawGame(const QString &gameName, const QString &className);
    // The games the classes hold, or one class (a name given), ordered by
    // class and name; those whose last day has passed too.
    QVector<GameAssignment> assignments(const QString &className = {});
    // Who of the class played the game it holds under gameName since it was
    // assigned, and how the class did at its questions before and since.
    // Nothing is known of a game the class does not hold: every member is
    // listed without games, and no first attempts.
    AssignedGameResults assignedGameResults(const QString &className, const QString &gameName);

    // Per pupil and game type, ordered by class, player, account and type.
    QVector<PupilTypeRow> overview(const ReportFilter &filter);
    // One pupil's progress as the progress window shows it.
    ProgressData progress(const ClassPupil &pupil);

    // The teachers' class window. Every member of the class with their
    // games per type in the period, as overview does; members without games
    // have one row without a type.
    QVector<PupilTypeRow> classOverview(const QString &className, const ClassPeriod &period);
    // Each member's first answer to each question in the period, ordered by
    // type, file, line, point and player.
    QVector<PupilFirstAnswer> firstChoices(const QString &className, const ClassPeriod &period);

private:
    void requireUsableSchema();

    PgConnection m_connection;
    bool m_schemaChecked = false;
};
