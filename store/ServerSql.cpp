// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ServerSql.h"

// The schema "vezezude" on the school's server. Its owner (the login that
// ran "vezezude-class init") owns every object in it; two group roles use
// it, by default "vezezude_pupils" and "vezezude_teachers":
//
// - the pupils' role may only execute record_attempt. It reads, changes
//   and deletes nothing, its own rows included; record_attempt runs with
//   the owner's rights (SECURITY DEFINER) on a search path that a caller's
//   own objects cannot enter.
// - the teachers' role reads through the views and defines classes through
//   the class functions.
// - forget_pupil is the owner's alone.
//
// A pupil is a player name together with the database login (session
// user) that sent the results. Each attempt keeps both times: when it was
// played, by the pupil's machine, and when the server received it. Reports
// count a game on the day it was played.

namespace ServerSql {

const QVector<Migration> &Migrations()
{
    static const QVector<Migration> migrations = {
        {1,
         {
             R"sql(CREATE SCHEMA vezezude)sql",
             R"sql(ALTER DEFAULT PRIVILEGES IN SCHEMA vezezude REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC)sql",

             // One row. Its columns keep their names and meaning in every
             // version, so that any program can tell whether it can use the
             // schema: programs speaking versions oldest_client to version.
             R"sql(
CREATE TABLE vezezude.schema_version (
    only_row      boolean PRIMARY KEY DEFAULT true CHECK (only_row),
    version       integer NOT NULL,
    oldest_client integer NOT NULL,
    pupils_role   text NOT NULL,
    teachers_role text NOT NULL,
    upgraded_at   timestamptz NOT NULL DEFAULT now()
))sql",

             R"sql(
CREATE TABLE vezezude.pupils (
    pupil_no integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    player   text NOT NULL CHECK (char_length(player) BETWEEN 1 AND 255),
    account  text NOT NULL, -- the database login that sent the results
    UNIQUE (player, account)
))sql",

             // started_at and ended_at come from the pupil's machine: when
             // the game was played; received_at is the server's own.
             R"sql(
CREATE TABLE vezezude.attempts (
    attempt_no    bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    id            uuid NOT NULL UNIQUE,
    pupil_no      integer NOT NULL REFERENCES vezezude.pupils ON DELETE CASCADE,
    game_type     smallint NOT NULL CHECK (game_type BETWEEN 0 AND 5),
    game_file     text NOT NULL,
    lines         integer NOT NULL CHECK (lines >= 0),
    right_count   integer NOT NULL CHECK (right_count >= 0),
    wrong_count   integer NOT NULL CHECK (wrong_count >= 0),
    steps         integer NOT NULL CHECK (steps >= 0),
    started_at    timestamptz NOT NULL,
    ended_at      timestamptz NOT NULL,
    received_at   timestamptz NOT NULL DEFAULT now(),
    finished      boolean NOT NULL,
    median_millis bigint NOT NULL
))sql",
             // A pupil's games in the order played, carrying what a report
             // over a period sums, so that it never reads the table itself.
             R"sql(
CREATE INDEX attempts_by_pupil ON vezezude.attempts (pupil_no, ended_at)
    INCLUDE (game_type, right_count, wrong_count))sql",

             // No foreign key to the attempts: checking one for every
             // answer took half of what the server spends on a sent game.
             // record_attempt and forget_pupil, the only ones that write
             // here, keep the answers with their attempts.
             R"sql(
CREATE TABLE vezezude.answers (
    attempt_no    bigint NOT NULL,
    seq           integer NOT NULL, -- the answer's place in the game, from 1
    line          integer NOT NULL,
    point         integer NOT NULL,
    choices       integer NOT NULL,
    millis        bigint NOT NULL,
    is_right      boolean NOT NULL,
    caption       text NOT NULL,
    right_caption text NOT NULL,
    PRIMARY KEY (attempt_no, seq)
))sql",

             // Each pupil's sums per game type, kept by record_attempt, so a
             // report over all time reads one row per pupil and type.
             R"sql(
CREATE TABLE vezezude.totals (
    pupil_no    integer NOT NULL REFERENCES vezezude.pupils ON DELETE CASCADE,
    game_type   smallint NOT NULL,
    games       integer NOT NULL,
    right_count bigint NOT NULL,
    wrong_count bigint NOT NULL,
    last_played timestamptz NOT NULL,
    PRIMARY KEY (pupil_no, game_type)
))sql",

             R"sql(
CREATE TABLE vezezude.classes (
    class_no integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    name     text NOT NULL UNIQUE CHECK (char_length(name) BETWEEN 1 AND 100)
))sql",
             R"sql(
CREATE TABLE vezezude.class_members (
    class_no integer NOT NULL REFERENCES vezezude.classes ON DELETE CASCADE,
    pupil_no integer NOT NULL REFERENCES vezezude.pupils ON DELETE CASCADE,
    PRIMARY KEY (class_no, pupil_no)
))sql",
             R"sql(CREATE INDEX class_members_by_pupil ON vezezude.class_members (pupil_no))sql",

             // Pupils whose results the server no longer takes, by a digest
             // of player and login rather than the names themselves.
             R"sql(
CREATE TABLE vezezude.forgotten (
    digest       bytea PRIMARY KEY,
    forgotten_at timestamptz NOT NULL DEFAULT now()
))sql",
         }},
    };
    return migrations;
}

const QVector<const char *> &Definitions()
{
    static const QVector<const char *> definitions = {
        // A player's name matches without regard to case here, as the
        // program's player names do. Every name in it is qualified instead
        // of a search path of its own: a function with none is merged into
        // the query that calls it, rather than parsed again at every call.
        R"sql(
CREATE OR REPLACE FUNCTION vezezude.pupil_digest(player_name text, account_name text)
RETURNS bytea
LANGUAGE sql STABLE
AS $$
    SELECT pg_catalog.sha256(pg_catalog.convert_to(
        pg_catalog.jsonb_build_array(account_name, pg_catalog.lower(player_name))::pg_catalog.text, 'UTF8'))
$$)sql",

        R"sql(
CREATE OR REPLACE FUNCTION vezezude.check_client(client_version integer)
RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    schema_row record;
BEGIN
    SELECT version, oldest_client INTO schema_row FROM vezezude.schema_version;
    IF client_version < schema_row.oldest_client THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ001', MESSAGE = format(
            'The results server''s schema is version %s, newer than this program can use (it knows version %s); '
            'update the program', schema_row.version, client_version);
    END IF;
    IF client_version > schema_row.version THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ002', MESSAGE = format(
            'The results server''s schema is version %s, older than this program''s version %s; '
            'run "vezezude-class init" to upgrade it', schema_row.version, client_version);
    END IF;
END
$$)sql",

        // The one thing the pupils' role may do. A resend of an attempt the
        // server holds changes nothing, and a forgotten pupil's attempts are
        // dropped without a word, so neither tells the sender anything.
        R"sql(
CREATE OR REPLACE FUNCTION vezezude.record_attempt(
    client_version integer, attempt_id uuid, player_name text, type_number integer, file_name text,
    question_lines integer, right_answers integer, wrong_answers integer, steps_answered integer,
    started timestamptz, ended timestamptz, played_to_end boolean, answer_list jsonb)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    sender text := session_user;
    pupil integer;
    forgotten boolean;
    new_attempt bigint;
BEGIN
    -- check_client, for its message, only where the version does not fit:
    -- most games are sent without calling it.
    IF NOT EXISTS (SELECT FROM vezezude.schema_version WHERE client_version BETWEEN oldest_client AND version) THEN
        PERFORM vezezude.check_client(client_version);
    END IF;

    SELECT p.pupil_no, f.digest IS NOT NULL INTO pupil, forgotten
    FROM (SELECT) AS one
    LEFT JOIN vezezude.pupils p ON p.player = player_name AND p.account = sender
    LEFT JOIN vezezude.forgotten f ON f.digest = vezezude.pupil_digest(player_name, sender);
    IF forgotten THEN
        RETURN;
    END IF;
    IF pupil IS NULL THEN
        INSERT INTO vezezude.pupils (player, account) VALUES (player_name, sender)
            ON CONFLICT (player, account) DO NOTHING;
        SELECT pupil_no INTO pupil FROM vezezude.pupils WHERE player = player_name AND account = sender;
    END IF;

    -- The lower middle time of an even count, as the program takes it.
    INSERT INTO vezezude.attempts (id, pupil_no, game_type, game_file, lines, right_count, wrong_count, steps,
                                   started_at, ended_at, finished, median_millis)
    VALUES (attempt_id, pupil, type_number, file_name, question_lines, right_answers, wrong_answers,
            steps_answered, started, ended, played_to_end,
            (SELECT coalesce(percentile_disc(0.5) WITHIN GROUP (ORDER BY (answer ->> 'millis')::bigint), 0)
             FROM jsonb_array_elements(answer_list) AS answer))
    ON CONFLICT (id) DO NOTHING
    RETURNING attempt_no INTO new_attempt;
    IF new_attempt IS NULL THEN
        RETURN;
    END IF;

    INSERT INTO vezezude.answers (attempt_no, seq, line, point, choices, millis, is_right, caption, right_caption)
    SELECT new_attempt, e.seq, (e.answer ->> 'line')::integer, (e.answer ->> 'point')::integer,
           (e.answer ->> 'choices')::integer, (e.answer ->> 'millis')::bigint, (e.answer ->> 'right')::boolean,
           e.answer ->> 'caption', e.answer ->> 'rightCaption'
    FROM jsonb_array_elements(answer_list) WITH ORDINALITY AS e(answer, seq);

    INSERT INTO vezezude.totals AS t (pupil_no, game_type, games, right_count, wrong_count, last_played)
    VALUES (pupil, type_number, 1, right_answers, wrong_answers, ended)
    ON CONFLICT (pupil_no, game_type) DO UPDATE
        SET games = t.games + 1,
            right_count = t.right_count + excluded.right_count,
            wrong_count = t.wrong_count + excluded.wrong_count,
            last_played = greatest(t.last_played, excluded.last_played);
END
$$)sql",

        R"sql(
CREATE OR REPLACE FUNCTION vezezude.define_class(class_name text)
RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    INSERT INTO vezezude.classes (name) VALUES (class_name) ON CONFLICT (name) DO NOTHING
$$)sql",

        // A pupil may join a class before sending anything; a forgotten one
        // may not, since the server would then hold their name again.
        R"sql(
CREATE OR REPLACE FUNCTION vezezude.add_to_class(class_name text, player_name text, account_name text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    the_class integer;
    pupil integer;
BEGIN
    IF EXISTS (SELECT FROM vezezude.forgotten WHERE digest = vezezude.pupil_digest(player_name, account_name)) THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ101', MESSAGE = format(
            'The pupil %s of the login %s was forgotten: the server takes nothing of that player on that login any more',
            player_name, account_name);
    END IF;
    PERFORM vezezude.define_class(class_name);
    SELECT class_no INTO the_class FROM vezezude.classes WHERE name = class_name;
    INSERT INTO vezezude.pupils (player, account) VALUES (player_name, account_name)
        ON CONFLICT (player, account) DO NOTHING;
    SELECT pupil_no INTO pupil FROM vezezude.pupils WHERE player = player_name AND account = account_name;
    INSERT INTO vezezude.class_members (class_no, pupil_no) VALUES (the_class, pupil) ON CONFLICT DO NOTHING;
END
$$)sql",

        R"sql(
CREATE OR REPLACE FUNCTION vezezude.remove_from_class(class_name text, player_name text, account_name text)
RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    DELETE FROM vezezude.class_members m
    USING vezezude.classes c, vezezude.pupils p
    WHERE m.class_no = c.class_no AND m.pupil_no = p.pupil_no
      AND c.name = class_name AND p.player = player_name AND p.account = account_name;
    RETURN FOUND;
END
$$)sql",

        R"sql(
CREATE OR REPLACE FUNCTION vezezude.remove_class(class_name text)
RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    DELETE FROM vezezude.classes WHERE name = class_name;
    RETURN FOUND;
END
$$)sql",

        // Deletes every row of the pupil (the answers, then the pupil's row,
        // which the attempts, sums and class places follow) and keeps the
        // digest that makes
        // record_attempt drop whatever of theirs still arrives.
        R"sql(
CREATE OR REPLACE FUNCTION vezezude.forget_pupil(player_name text, account_name text)
RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    held bigint;
BEGIN
    INSERT INTO vezezude.forgotten (digest) VALUES (vezezude.pupil_digest(player_name, account_name))
        ON CONFLICT (digest) DO NOTHING;
    SELECT count(*) INTO held
    FROM vezezude.attempts a JOIN vezezude.pupils p USING (pupil_no)
    WHERE lower(p.player) = lower(player_name) AND p.account = account_name;
    DELETE FROM vezezude.answers
    WHERE attempt_no IN (SELECT a.attempt_no FROM vezezude.attempts a JOIN vezezude.pupils p USING (pupil_no)
                         WHERE lower(p.player) = lower(player_name) AND p.account = account_name);
    DELETE FROM vezezude.pupils WHERE lower(player) = lower(player_name) AND account = account_name;
    RETURN held;
END
$$)sql",

        // The teachers' views, made again at every init.
        R"sql(
DROP VIEW IF EXISTS vezezude.pupil_list, vezezude.class_list, vezezude.pupil_type_totals,
                    vezezude.attempt_list, vezezude.answer_list, vezezude.stored_counts)sql",

        R"sql(
CREATE VIEW vezezude.pupil_list AS
SELECT c.name AS class_name, p.player, p.account
FROM vezezude.pupils p
LEFT JOIN vezezude.class_members m USING (pupil_no)
LEFT JOIN vezezude.classes c USING (class_no))sql",
        R"sql(COMMENT ON VIEW vezezude.pupil_list IS
    'Every pupil (player and login) with each class; class_name is NULL for a pupil in none')sql",

        R"sql(
CREATE VIEW vezezude.class_list AS
SELECT c.name AS class_name, p.player, p.account
FROM vezezude.classes c
LEFT JOIN vezezude.class_members m USING (class_no)
LEFT JOIN vezezude.pupils p USING (pupil_no))sql",
        R"sql(COMMENT ON VIEW vezezude.class_list IS
    'Every class with its members; a class without members has one row with NULL player')sql",

        R"sql(
CREATE VIEW vezezude.pupil_type_totals AS
SELECT p.player, p.account, t.game_type, t.games, t.right_count, t.wrong_count, t.last_played
FROM vezezude.totals t
JOIN vezezude.pupils p USING (pupil_no))sql",
        R"sql(COMMENT ON VIEW vezezude.pupil_type_totals IS
    'Games, right and wrong answers and the last game of each pupil per game type (0 Pictures … 5 Phrase Style)')sql",

        R"sql(
CREATE VIEW vezezude.attempt_list AS
SELECT a.id, p.player, p.account, a.game_type, a.game_file, a.lines, a.right_count, a.wrong_count, a.steps,
       a.started_at, a.ended_at, a.received_at, a.finished, a.median_millis
FROM vezezude.attempts a
JOIN vezezude.pupils p USING (pupil_no))sql",
        R"sql(COMMENT ON VIEW vezezude.attempt_list IS
    'Every game: started_at and ended_at by the pupil''s machine, received_at by the server')sql",

        R"sql(
CREATE VIEW vezezude.answer_list AS
SELECT a.id AS attempt_id, p.player, p.account, a.game_type, a.game_file, a.ended_at,
       n.seq, n.line, n.point, n.caption, n.right_caption, n.choices, n.is_right, n.millis
FROM vezezude.answers n
JOIN vezezude.attempts a USING (attempt_no)
JOIN vezezude.pupils p USING (pupil_no))sql",
        R"sql(COMMENT ON VIEW vezezude.answer_list IS
    'Every answer of every game, in the order given (seq)')sql",

        R"sql(
CREATE VIEW vezezude.stored_counts AS
SELECT (SELECT count(*) FROM vezezude.pupils) AS pupils,
       (SELECT coalesce(sum(games), 0) FROM vezezude.totals) AS attempts,
       (SELECT count(*) FROM vezezude.classes) AS classes)sql",
    };
    return definitions;
}

const QVector<const char *> &Rights()
{
    static const QVector<const char *> rights = {
        R"sql(REVOKE ALL ON ALL FUNCTIONS IN SCHEMA vezezude FROM PUBLIC)sql",
        R"sql(REVOKE ALL ON ALL TABLES IN SCHEMA vezezude FROM PUBLIC)sql",
        // Role names are identifiers, which no query parameter can carry:
        // they are read from the version table and quoted by format's %I.
        R"sql(
DO $$
DECLARE
    pupils text;
    teachers text;
BEGIN
    SELECT pupils_role, teachers_role INTO pupils, teachers FROM vezezude.schema_version;
    IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = pupils) THEN
        EXECUTE format('CREATE ROLE %I NOLOGIN', pupils);
    END IF;
    IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = teachers) THEN
        EXECUTE format('CREATE ROLE %I NOLOGIN', teachers);
    END IF;
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I, %I', current_database(), pupils, teachers);
    EXECUTE format('GRANT USAGE ON SCHEMA vezezude TO %I, %I', pupils, teachers);
    EXECUTE format('GRANT EXECUTE ON FUNCTION vezezude.record_attempt(integer, uuid, text, integer, text, integer, '
                   'integer, integer, integer, timestamptz, timestamptz, boolean, jsonb) TO %I', pupils);
    EXECUTE format('GRANT SELECT ON vezezude.schema_version, vezezude.pupil_list, vezezude.class_list, '
                   'vezezude.pupil_type_totals, vezezude.attempt_list, vezezude.answer_list, '
                   'vezezude.stored_counts TO %I', teachers);
    EXECUTE format('GRANT EXECUTE ON FUNCTION vezezude.check_client(integer), vezezude.define_class(text), '
                   'vezezude.add_to_class(text, text, text), vezezude.remove_from_class(text, text, text), '
                   'vezezude.remove_class(text) TO %I', teachers);
END
$$)sql",
    };
    return rights;
}

// Any number will do, as long as nothing else on the server takes it.
const char *const LockInit = R"sql(SELECT pg_advisory_xact_lock(7626137001))sql";

// Read from the catalog, which every login may read, whoever owns the schema.
const char *const SchemaPresence = R"sql(
SELECT n.oid IS NOT NULL,
       EXISTS (SELECT FROM pg_catalog.pg_class c WHERE c.relnamespace = n.oid AND c.relname = 'schema_version'),
       pg_catalog.pg_get_userbyid(n.nspowner),
       n.oid IS NULL OR pg_catalog.pg_has_role(n.nspowner, 'USAGE')
FROM (SELECT) AS one
LEFT JOIN pg_catalog.pg_namespace n ON n.nspname = 'vezezude')sql";

const char *const ReadVersion = R"sql(SELECT version FROM vezezude.schema_version)sql";

const char *const WriteVersion = R"sql(
INSERT INTO vezezude.schema_version (version, oldest_client, pupils_role, teachers_role)
VALUES ($1, $2, $3, $4)
ON CONFLICT (only_row) DO UPDATE
    SET version = excluded.version, oldest_client = excluded.oldest_client, upgraded_at = now())sql";

const char *const ReadRoles = R"sql(SELECT pupils_role, teachers_role FROM vezezude.schema_version)sql";

const char *const CheckClient = R"sql(SELECT vezezude.check_client($1::integer))sql";

const char *const RecordAttempt = R"sql(
SELECT vezezude.record_attempt($1::integer, $2::uuid, $3::text, $4::integer, $5::text, $6::integer, $7::integer,
                               $8::integer, $9::integer, $10::timestamptz, $11::timestamptz, $12::boolean,
                               $13::jsonb))sql";

const char *const StoredCounts = R"sql(SELECT pupils, attempts, classes FROM vezezude.stored_counts)sql";

const char *const DefineClass = R"sql(SELECT vezezude.define_class($1::text))sql";
const char *const AddToClass = R"sql(SELECT vezezude.add_to_class($1::text, $2::text, $3::text))sql";
const char *const RemoveFromClass = R"sql(SELECT vezezude.remove_from_class($1::text, $2::text, $3::text))sql";
const char *const RemoveClass = R"sql(SELECT vezezude.remove_class($1::text))sql";

const char *const ClassNames = R"sql(
SELECT class_name, count(player) FROM vezezude.class_list GROUP BY class_name ORDER BY class_name)sql";

const char *const ClassMembers = R"sql(
SELECT player, account FROM vezezude.class_list
WHERE class_name = $1::text AND player IS NOT NULL
ORDER BY player, account)sql";

const char *const ClassExists = R"sql(SELECT count(*) FROM vezezude.class_list WHERE class_name = $1::text)sql";

const char *const ForgetPupil = R"sql(SELECT vezezude.forget_pupil($1::text, $2::text))sql";

const char *const OverviewAllTime = R"sql(
SELECT l.class_name, l.player, l.account, t.game_type, t.games, t.right_count, t.wrong_count,
       (extract(epoch FROM t.last_played) * 1000)::bigint
FROM vezezude.pupil_list l
LEFT JOIN vezezude.pupil_type_totals t
       ON t.player = l.player AND t.account = l.account AND ($3::integer IS NULL OR t.game_type = $3)
WHERE ($1::text IS NULL OR l.class_name = $1) AND ($2::text IS NULL OR l.player = $2)
ORDER BY l.class_name NULLS LAST, l.player, l.account, t.game_type)sql";

const char *const OverviewSince = R"sql(
SELECT l.class_name, l.player, l.account, t.game_type, t.games, t.right_count, t.wrong_count,
       (extract(epoch FROM t.last_played) * 1000)::bigint
FROM vezezude.pupil_list l
LEFT JOIN LATERAL (
    SELECT a.game_type, count(*) AS games, sum(a.right_count) AS right_count,
           sum(a.wrong_count) AS wrong_count, max(a.ended_at) AS last_played
    FROM vezezude.attempt_list a
    WHERE a.player = l.player AND a.account = l.account AND a.ended_at >= $4::timestamptz
      AND ($3::integer IS NULL OR a.game_type = $3)
    GROUP BY a.game_type
) t ON true
WHERE ($1::text IS NULL OR l.class_name = $1) AND ($2::text IS NULL OR l.player = $2)
ORDER BY l.class_name NULLS LAST, l.player, l.account, t.game_type)sql";

const char *const PupilAttempts = R"sql(
SELECT id, game_type, game_file, lines, right_count, wrong_count, steps,
       (extract(epoch FROM started_at) * 1000)::bigint, (extract(epoch FROM ended_at) * 1000)::bigint,
       finished, median_millis
FROM vezezude.attempt_list
WHERE player = $1::text AND account = $2::text
ORDER BY ended_at, id)sql";

const char *const PupilQuestions = R"sql(
SELECT game_type, game_file, line, point, (array_agg(right_caption ORDER BY ended_at DESC, seq DESC))[1],
       count(*) FILTER (WHERE NOT is_right), count(*)
FROM vezezude.answer_list
WHERE player = $1::text AND account = $2::text
GROUP BY game_type, game_file, line, point
ORDER BY game_type, game_file, line, point)sql";

// ---- The teachers' class window ----

const char *const ClassOverviewBetween = R"sql(
SELECT l.class_name, l.player, l.account, t.game_type, t.games, t.right_count, t.wrong_count,
       (extract(epoch FROM t.last_played) * 1000)::bigint
FROM vezezude.class_list l
LEFT JOIN LATERAL (
    SELECT a.game_type, count(*) AS games, sum(a.right_count) AS right_count,
           sum(a.wrong_count) AS wrong_count, max(a.ended_at) AS last_played
    FROM vezezude.attempt_list a
    WHERE a.player = l.player AND a.account = l.account
      AND ($2::timestamptz IS NULL OR a.ended_at >= $2) AND ($3::timestamptz IS NULL OR a.ended_at < $3)
    GROUP BY a.game_type
) t ON true
WHERE l.class_name = $1::text AND l.player IS NOT NULL
ORDER BY l.player, l.account, t.game_type)sql";

const char *const ClassFirstChoices = R"sql(
SELECT * FROM (
    SELECT DISTINCT ON (n.player, n.account, n.game_type, n.game_file, n.line, n.point)
           n.player, n.account, n.game_type, n.game_file, n.line, n.point, n.choices, n.caption, n.right_caption,
           n.is_right
    FROM vezezude.class_list c
    JOIN vezezude.answer_list n ON n.player = c.player AND n.account = c.account
    WHERE c.class_name = $1::text
      AND ($2::timestamptz IS NULL OR n.ended_at >= $2) AND ($3::timestamptz IS NULL OR n.ended_at < $3)
    ORDER BY n.player, n.account, n.game_type, n.game_file, n.line, n.point, n.ended_at, n.seq
) firsts
ORDER BY game_type, game_file, line, point, player, account)sql";

} // namespace ServerSql
