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

// Sums up each pupil's answers per question, as record_attempt keeps them:
// when the table is first made, and after a bulk load.
const char *const FillPupilQuestions = R"sql(
INSERT INTO vezezude.pupil_questions
SELECT a.pupil_no, a.game_type, left(a.game_file, 255), n.line, n.point,
       (array_agg(a.ended_at ORDER BY a.ended_at, n.seq))[1], (array_agg(n.choices ORDER BY a.ended_at, n.seq))[1],
       (array_agg(left(n.caption, 4094) ORDER BY a.ended_at, n.seq))[1],
       (array_agg(left(n.right_caption, 4094) ORDER BY a.ended_at, n.seq))[1],
       (array_agg(n.is_right ORDER BY a.ended_at, n.seq))[1],
       max(a.ended_at), (array_agg(left(n.right_caption, 4094) ORDER BY a.ended_at DESC, n.seq DESC))[1],
       count(*), count(*) FILTER (WHERE NOT n.is_right)
FROM vezezude.answers n
JOIN vezezude.attempts a USING (attempt_no)
GROUP BY a.pupil_no, a.game_type, left(a.game_file, 255), n.line, n.point)sql";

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
        {2,
         {
             // The key a player's name is matched on without regard to
             // case, computed by the program with its own case folding (the
             // server's lower() follows the database's locale). Until init
             // puts the program's keys in, lower() stands in for them.
             R"sql(ALTER TABLE vezezude.pupils ADD COLUMN player_key text)sql",
             R"sql(UPDATE vezezude.pupils SET player_key = lower(player))sql",
             R"sql(ALTER TABLE vezezude.pupils ALTER COLUMN player_key SET NOT NULL)sql",
             R"sql(CREATE INDEX pupils_by_key ON vezezude.pupils (player_key, account))sql",

             R"sql(
ALTER TABLE vezezude.schema_version
    ADD COLUMN pupils_connection_limit integer NOT NULL DEFAULT 20 CHECK (pupils_connection_limit > 0))sql",

             // How each pupil did at each question, kept by record_attempt:
             // the first answer, so that the hard questions of a class over
             // all time read a row per pupil and question rather than every
             // answer ever given; and how often it was asked and answered
             // wrong, with the right answer of the latest game, so that a
             // pupil's progress reads as many rows as the pupil met
             // questions, not one per answer spread over the whole table.
             // Every game rewrites its questions' rows: room on their pages
             // lets it do so in place.
             R"sql(
CREATE TABLE vezezude.pupil_questions (
    pupil_no            integer NOT NULL REFERENCES vezezude.pupils ON DELETE CASCADE,
    game_type           smallint NOT NULL,
    game_file           text NOT NULL,
    line                integer NOT NULL,
    point               integer NOT NULL,
    first_ended_at      timestamptz NOT NULL, -- of the game that gave the first answer
    first_choices       integer NOT NULL,
    first_caption       text NOT NULL,
    first_right_caption text NOT NULL,
    first_is_right      boolean NOT NULL,
    last_ended_at       timestamptz NOT NULL, -- of the latest game that asked it
    last_right_caption  text NOT NULL,
    asked               bigint NOT NULL,
    wrong               bigint NOT NULL,
    PRIMARY KEY (pupil_no, game_type, game_file, line, point)
) WITH (fillfactor = 70))sql",
             FillPupilQuestions,

             // A pupil's games as the progress window reads them, from the
             // index alone; a report over a period reads it too.
             R"sql(
CREATE INDEX attempts_progress ON vezezude.attempts (pupil_no, ended_at, id)
    INCLUDE (game_type, game_file, lines, right_count, wrong_count, steps, started_at, finished, median_millis))sql",
             R"sql(DROP INDEX vezezude.attempts_by_pupil)sql",
         }},
    };
    return migrations;
}

const QVector<const char *> &Definitions()
{
    static const QVector<const char *> definitions = {
        // The digest a forgotten pupil is kept by: of the login and the
        // player's key, never the name itself. Every name in it is qualified
        // instead of a search path of its own: a function with none is
        // merged into the query that calls it.
        R"sql(DROP FUNCTION IF EXISTS vezezude.pupil_digest(text, text))sql",
        R"sql(
CREATE FUNCTION vezezude.pupil_digest(player_key text, account_name text)
RETURNS bytea
LANGUAGE sql IMMUTABLE
AS $$
    SELECT pg_catalog.sha256(pg_catalog.convert_to(
        pg_catalog.jsonb_build_array(account_name, player_key)::pg_catalog.text, 'UTF8'))
$$)sql",

        // The advisory lock that record_attempt and forget_pupil take for a
        // pupil, so that a game being recorded and the pupil's forgetting
        // never interleave.
        R"sql(
CREATE OR REPLACE FUNCTION vezezude.pupil_lock(digest bytea)
RETURNS bigint
LANGUAGE sql IMMUTABLE
AS $$
    SELECT ('x' || pg_catalog.encode(pg_catalog.substring(digest, 1, 8), 'hex'))::pg_catalog.bit(64)::pg_catalog.int8
$$)sql",

        // Milliseconds since the epoch, NULL for a time without them
        // (infinity), so that no row can make a report fail.
        R"sql(
CREATE OR REPLACE FUNCTION vezezude.epoch_millis(moment timestamptz)
RETURNS bigint
LANGUAGE sql IMMUTABLE
AS $$
    SELECT CASE WHEN pg_catalog.isfinite(moment)
                THEN pg_catalog.round(pg_catalog.date_part('epoch', moment) * 1000)::pg_catalog.int8 END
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

        // Refuses what cannot be a game the program sent, with a reason that
        // names no stored number or name (SQLSTATE VZ2..: the sender sets
        // the game aside rather than trying it again). The limits are the
        // game's own: a text of at most 4,094 characters, a file name of at
        // most 255, at most 10,000 answers. Returns, for a game it takes,
        // the median of the answers' times (the lower middle one of an even
        // count, as the program takes it), read in the same pass.
        R"sql(
CREATE OR REPLACE FUNCTION vezezude.check_game(
    attempt_id uuid, player_name text, player_key text, type_number integer, file_name text,
    question_lines integer, right_answers integer, wrong_answers integer, steps_answered integer,
    started timestamptz, ended timestamptz, played_to_end boolean, answer_list jsonb)
RETURNS bigint
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    answer_count integer;
    right_count integer;
    faulty integer;
    longest integer;
    median bigint;
    questions integer;
BEGIN
    IF attempt_id IS NULL OR player_name IS NULL OR player_key IS NULL OR type_number IS NULL OR file_name IS NULL
       OR question_lines IS NULL OR right_answers IS NULL OR wrong_answers IS NULL OR steps_answered IS NULL
       OR started IS NULL OR ended IS NULL OR played_to_end IS NULL OR answer_list IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ201', MESSAGE = 'The game was refused: a part of it is missing';
    END IF;
    IF char_length(player_name) NOT BETWEEN 1 AND 255 OR char_length(player_key) NOT BETWEEN 1 AND 1020 THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ202', MESSAGE = 'The game was refused: the player''s name is empty or longer than 255 characters';
    END IF;
    IF type_number NOT BETWEEN 0 AND 5 THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ203', MESSAGE = 'The game was refused: it names no game type of this program';
    END IF;
    IF char_length(file_name) NOT BETWEEN 1 AND 255 THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ204', MESSAGE = 'The game was refused: its file name is empty or longer than 255 characters';
    END IF;
    IF NOT (isfinite(started) AND isfinite(ended)) OR started < timestamptz '2000-01-01 00:00+00' OR ended < started
       OR ended > now() + interval '1 day' THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ205', MESSAGE = 'The game was refused: its times are not possible (before 2000, '
            'later than the server''s clock, or ending before it started)';
    END IF;
    IF jsonb_typeof(answer_list) IS DISTINCT FROM 'array' THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ206', MESSAGE = 'The game was refused: its answers are not in the form the server takes';
    END IF;
    answer_count := jsonb_array_length(answer_list);
    IF answer_count > 10000 THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ207', MESSAGE = 'The game was refused: it holds more than 10,000 answers';
    END IF;
    BEGIN
        SELECT count(*) FILTER (WHERE a."right"),
               count(*) FILTER (WHERE a.line IS NULL OR a.line < 1 OR a.point IS NULL OR a.point < 1
                                   OR a.choices IS NULL OR a.choices NOT BETWEEN 1 AND 99 OR a.millis IS NULL
                                   OR a.millis < 0 OR a."right" IS NULL OR a.caption IS NULL
                                   OR a."rightCaption" IS NULL),
               coalesce(max(greatest(char_length(a.caption), char_length(a."rightCaption"))), 0),
               coalesce(percentile_disc(0.5) WITHIN GROUP (ORDER BY a.millis), 0),
               count(DISTINCT (a.line, a.point))
        INTO right_count, faulty, longest, median, questions
        FROM jsonb_to_recordset(answer_list) AS a(line integer, point integer, choices integer, millis bigint,
                                                  "right" boolean, caption text, "rightCaption" text);
    EXCEPTION WHEN data_exception THEN
        faulty := 1;
    END;
    -- The program asks each question of a game once.
    IF faulty > 0 OR questions <> answer_count THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ206', MESSAGE = 'The game was refused: its answers are not in the form the server takes';
    END IF;
    IF longest > 4094 THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ208', MESSAGE = 'The game was refused: a text in it is longer than 4,094 characters';
    END IF;
    IF question_lines < 0 OR steps_answered <> answer_count OR right_answers <> right_count
       OR wrong_answers <> answer_count - right_count THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ209', MESSAGE = 'The game was refused: its counts do not fit its answers';
    END IF;
    RETURN median;
END
$$)sql",

        // The one thing the pupils' role may do. The game is checked first,
        // the same way for every name, so that a refusal tells nothing of
        // what the server holds; then a resend of an attempt the server
        // holds changes nothing, and a forgotten pupil's attempts are
        // dropped without a word.
        R"sql(
CREATE OR REPLACE FUNCTION vezezude.record_attempt(
    client_version integer, attempt_id uuid, player_name text, player_key text, type_number integer, file_name text,
    question_lines integer, right_answers integer, wrong_answers integer, steps_answered integer,
    started timestamptz, ended timestamptz, played_to_end boolean, answer_list jsonb)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    sender text := session_user;
    pupil_hash bytea;
    pupil integer;
    median bigint;
    new_attempt bigint;
BEGIN
    -- check_client, for its message, only where the version does not fit:
    -- most games are sent without calling it.
    IF NOT EXISTS (SELECT FROM vezezude.schema_version WHERE client_version BETWEEN oldest_client AND version) THEN
        PERFORM vezezude.check_client(client_version);
    END IF;
    median := vezezude.check_game(attempt_id, player_name, player_key, type_number, file_name, question_lines,
                                  right_answers, wrong_answers, steps_answered, started, ended, played_to_end,
                                  answer_list);

    pupil_hash := vezezude.pupil_digest(player_key, sender);
    PERFORM pg_advisory_xact_lock(vezezude.pupil_lock(pupil_hash));
    IF EXISTS (SELECT FROM vezezude.forgotten f WHERE f.digest = pupil_hash) THEN
        RETURN;
    END IF;
    SELECT p.pupil_no INTO pupil FROM vezezude.pupils p WHERE p.player = player_name AND p.account = sender;
    IF pupil IS NULL THEN
        INSERT INTO vezezude.pupils (player, player_key, account) VALUES (player_name, player_key, sender)
            ON CONFLICT (player, account) DO NOTHING;
        SELECT p.pupil_no INTO pupil FROM vezezude.pupils p WHERE p.player = player_name AND p.account = sender;
    END IF;

    INSERT INTO vezezude.attempts (id, pupil_no, game_type, game_file, lines, right_count, wrong_count, steps,
                                   started_at, ended_at, finished, median_millis)
    VALUES (attempt_id, pupil, type_number, file_name, question_lines, right_answers, wrong_answers,
            steps_answered, started, ended, played_to_end, median)
    ON CONFLICT (id) DO NOTHING
    RETURNING attempt_no INTO new_attempt;
    IF new_attempt IS NULL THEN
        RETURN;
    END IF;

    INSERT INTO vezezude.answers (attempt_no, seq, line, point, choices, millis, is_right, caption, right_caption)
    SELECT new_attempt, e.seq, a.line, a.point, a.choices, a.millis, a."right", a.caption, a."rightCaption"
    FROM jsonb_array_elements(answer_list) WITH ORDINALITY AS e(answer, seq),
         jsonb_to_record(e.answer) AS a(line integer, point integer, choices integer, millis bigint, "right" boolean,
                                        caption text, "rightCaption" text);

    -- A game that arrives late may hold an earlier first answer, and a
    -- later one the latest right answer.
    INSERT INTO vezezude.pupil_questions AS q
    SELECT pupil, type_number, file_name, n.line, n.point, ended, n.choices, n.caption, n.right_caption, n.is_right,
           ended, n.right_caption, 1, CASE WHEN n.is_right THEN 0 ELSE 1 END
    FROM vezezude.answers n
    WHERE n.attempt_no = new_attempt
    ON CONFLICT (pupil_no, game_type, game_file, line, point) DO UPDATE
        SET first_ended_at = least(q.first_ended_at, excluded.first_ended_at),
            first_choices = CASE WHEN excluded.first_ended_at < q.first_ended_at
                                 THEN excluded.first_choices ELSE q.first_choices END,
            first_caption = CASE WHEN excluded.first_ended_at < q.first_ended_at
                                 THEN excluded.first_caption ELSE q.first_caption END,
            first_right_caption = CASE WHEN excluded.first_ended_at < q.first_ended_at
                                       THEN excluded.first_right_caption ELSE q.first_right_caption END,
            first_is_right = CASE WHEN excluded.first_ended_at < q.first_ended_at
                                  THEN excluded.first_is_right ELSE q.first_is_right END,
            last_ended_at = greatest(q.last_ended_at, excluded.last_ended_at),
            last_right_caption = CASE WHEN excluded.last_ended_at >= q.last_ended_at
                                      THEN excluded.last_right_caption ELSE q.last_right_caption END,
            asked = q.asked + 1,
            wrong = q.wrong + excluded.wrong;

    INSERT INTO vezezude.totals AS t (pupil_no, game_type, games, right_count, wrong_count, last_played)
    VALUES (pupil, type_number, 1, right_answers, wrong_answers, ended)
    ON CONFLICT (pupil_no, game_type) DO UPDATE
        SET games = t.games + 1,
            right_count = t.right_count + excluded.right_count,
            wrong_count = t.wrong_count + excluded.wrong_count,
            last_played = greatest(t.last_played, excluded.last_played);
END
$$)sql",

        // Programs of the first schema version send no key: lower() stands
        // in for it until the next init puts the program's own in.
        R"sql(
CREATE OR REPLACE FUNCTION vezezude.record_attempt(
    client_version integer, attempt_id uuid, player_name text, type_number integer, file_name text,
    question_lines integer, right_answers integer, wrong_answers integer, steps_answered integer,
    started timestamptz, ended timestamptz, played_to_end boolean, answer_list jsonb)
RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT vezezude.record_attempt(client_version, attempt_id, player_name, lower(player_name), type_number,
                                   file_name, question_lines, right_answers, wrong_answers, steps_answered,
                                   started, ended, played_to_end, answer_list)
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
        // may not, since the server would then hold their name again. The
        // refusal names nobody: the server's log keeps what it says.
        R"sql(
CREATE OR REPLACE FUNCTION vezezude.add_to_class(class_name text, player_name text, player_key text,
                                                 account_name text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    the_class integer;
    pupil integer;
BEGIN
    IF EXISTS (SELECT FROM vezezude.forgotten WHERE digest = vezezude.pupil_digest(player_key, account_name)) THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ101', MESSAGE =
            'This pupil was forgotten: the server takes nothing of that player on that login any more';
    END IF;
    PERFORM vezezude.define_class(class_name);
    SELECT class_no INTO the_class FROM vezezude.classes WHERE name = class_name;
    INSERT INTO vezezude.pupils (player, player_key, account) VALUES (player_name, player_key, account_name)
        ON CONFLICT (player, account) DO NOTHING;
    SELECT pupil_no INTO pupil FROM vezezude.pupils WHERE player = player_name AND account = account_name;
    INSERT INTO vezezude.class_members (class_no, pupil_no) VALUES (the_class, pupil) ON CONFLICT DO NOTHING;
END
$$)sql",
        R"sql(DROP FUNCTION IF EXISTS vezezude.add_to_class(text, text, text))sql",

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

        // Deletes every row of the pupil (every spelling of the name with
        // that key: the answers, then the pupil's rows, which the attempts,
        // sums, first answers and class places follow) and keeps the digest
        // that makes record_attempt drop whatever of theirs still arrives.
        // Holds the pupil's lock, so no game of theirs is half recorded.
        R"sql(DROP FUNCTION IF EXISTS vezezude.forget_pupil(text, text))sql",
        R"sql(
CREATE FUNCTION vezezude.forget_pupil(player_key text, account_name text)
RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    pupil_hash bytea := vezezude.pupil_digest(player_key, account_name);
    held bigint;
BEGIN
    PERFORM pg_advisory_xact_lock(vezezude.pupil_lock(pupil_hash));
    INSERT INTO vezezude.forgotten (digest) VALUES (pupil_hash) ON CONFLICT (digest) DO NOTHING;
    SELECT count(*) INTO held
    FROM vezezude.attempts a JOIN vezezude.pupils p USING (pupil_no)
    WHERE p.player_key = forget_pupil.player_key AND p.account = account_name;
    DELETE FROM vezezude.answers
    WHERE attempt_no IN (SELECT a.attempt_no FROM vezezude.attempts a JOIN vezezude.pupils p USING (pupil_no)
                         WHERE p.player_key = forget_pupil.player_key AND p.account = account_name);
    DELETE FROM vezezude.pupils p WHERE p.player_key = forget_pupil.player_key AND p.account = account_name;
    RETURN held;
END
$$)sql",

        // The teachers' views, made again at every init.
        R"sql(
DROP VIEW IF EXISTS vezezude.pupil_list, vezezude.class_list, vezezude.pupil_type_totals,
                    vezezude.attempt_list, vezezude.answer_list, vezezude.first_answer_list, vezezude.question_list,
                    vezezude.stored_counts)sql",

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
CREATE VIEW vezezude.first_answer_list AS
SELECT p.player, p.account, q.game_type, q.game_file, q.line, q.point, q.first_ended_at AS ended_at,
       q.first_choices AS choices, q.first_caption AS caption, q.first_right_caption AS right_caption,
       q.first_is_right AS is_right
FROM vezezude.pupil_questions q
JOIN vezezude.pupils p USING (pupil_no))sql",
        R"sql(COMMENT ON VIEW vezezude.first_answer_list IS
    'Each pupil''s first answer to each question (game type, file, line, point), from the game that ended first')sql",

        R"sql(
CREATE VIEW vezezude.question_list AS
SELECT p.player, p.account, q.game_type, q.game_file, q.line, q.point, q.asked, q.wrong, q.last_right_caption
FROM vezezude.pupil_questions q
JOIN vezezude.pupils p USING (pupil_no))sql",
        R"sql(COMMENT ON VIEW vezezude.question_list IS
    'How often each pupil was asked each question and answered it wrong, with the right answer of the latest game')sql",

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
        //
        // A pupils' login may keep only so many sessions, and none of them
        // may run a statement long or sit in an open transaction: a login
        // whose password is on every pupil machine must not be able to take
        // the server's connections, or hold a pupil's lock, for long. The
        // settings of a login are its own (a group role's are not passed
        // on), so they are given to each login in the pupils' role; init
        // run again after new logins gives them theirs.
        R"sql(
DO $$
DECLARE
    pupils text;
    teachers text;
    pupil_limit integer;
    login text;
BEGIN
    SELECT pupils_role, teachers_role, pupils_connection_limit INTO pupils, teachers, pupil_limit
    FROM vezezude.schema_version;
    IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = pupils) THEN
        EXECUTE format('CREATE ROLE %I NOLOGIN', pupils);
    END IF;
    IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = teachers) THEN
        EXECUTE format('CREATE ROLE %I NOLOGIN', teachers);
    END IF;
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I, %I', current_database(), pupils, teachers);
    EXECUTE format('GRANT USAGE ON SCHEMA vezezude TO %I, %I', pupils, teachers);
    EXECUTE format('GRANT EXECUTE ON FUNCTION vezezude.record_attempt(integer, uuid, text, text, integer, text, '
                   'integer, integer, integer, integer, timestamptz, timestamptz, boolean, jsonb), '
                   'vezezude.record_attempt(integer, uuid, text, integer, text, integer, '
                   'integer, integer, integer, timestamptz, timestamptz, boolean, jsonb) TO %I', pupils);
    EXECUTE format('GRANT SELECT ON vezezude.schema_version, vezezude.pupil_list, vezezude.class_list, '
                   'vezezude.pupil_type_totals, vezezude.attempt_list, vezezude.answer_list, '
                   'vezezude.first_answer_list, vezezude.question_list, vezezude.stored_counts TO %I', teachers);
    EXECUTE format('GRANT EXECUTE ON FUNCTION vezezude.check_client(integer), vezezude.define_class(text), '
                   'vezezude.add_to_class(text, text, text, text), vezezude.remove_from_class(text, text, text), '
                   'vezezude.remove_class(text), vezezude.epoch_millis(timestamptz) TO %I', teachers);
    FOR login IN
        SELECT r.rolname
        FROM pg_catalog.pg_auth_members m
        JOIN pg_catalog.pg_roles r ON r.oid = m.member
        JOIN pg_catalog.pg_roles g ON g.oid = m.roleid
        WHERE g.rolname = pupils AND r.rolcanlogin AND NOT r.rolsuper
    LOOP
        EXECUTE format('ALTER ROLE %I CONNECTION LIMIT %s', login, pupil_limit);
        EXECUTE format('ALTER ROLE %I IN DATABASE %I SET statement_timeout = %L', login, current_database(), '10s');
        EXECUTE format('ALTER ROLE %I IN DATABASE %I SET idle_in_transaction_session_timeout = %L', login,
                       current_database(), '10s');
    END LOOP;
END
$$)sql",
    };
    return rights;
}

const char *const LockInit = R"sql(SELECT pg_advisory_xact_lock($1::bigint))sql";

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

const char *const WriteConnectionLimit = R"sql(UPDATE vezezude.schema_version SET pupils_connection_limit = $1)sql";

// Waits this long for another init, then says who holds its lock.
const char *const InitLockTimeout = R"sql(SET LOCAL lock_timeout = '5s')sql";

const char *const InitLockHolders = R"sql(
SELECT a.pid, coalesce(a.usename, ''), coalesce(a.application_name, ''), a.backend_start::text
FROM pg_locks l
JOIN pg_stat_activity a USING (pid)
WHERE l.locktype = 'advisory' AND l.granted AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())
  AND l.classid = ($1::bigint >> 32)::oid AND l.objid = ($1::bigint & 4294967295)::oid AND l.objsubid = 1
ORDER BY a.pid)sql";

// Schemas in which every login may create functions and operators, which a
// teacher's own queries (psql, a spreadsheet's link) could then call in
// place of built-ins.
const char *const SchemasOpenToAll = R"sql(
SELECT n.nspname
FROM pg_namespace n, aclexplode(n.nspacl) a
WHERE a.grantee = 0 AND a.privilege_type = 'CREATE'
ORDER BY n.nspname)sql";

// The keys a pupil's name is matched on, put in by the program: pupil
// number and name, then a JSON list of {"no", "key"} to store.
const char *const PupilNames = R"sql(SELECT pupil_no, player, player_key FROM vezezude.pupils ORDER BY pupil_no)sql";
const char *const WritePupilKeys = R"sql(
UPDATE vezezude.pupils p SET player_key = k.key
FROM jsonb_to_recordset($1::jsonb) AS k(no integer, key text)
WHERE p.pupil_no = k.no)sql";

const char *const ReadRoles = R"sql(SELECT pupils_role, teachers_role FROM vezezude.schema_version)sql";

const char *const CheckClient = R"sql(SELECT vezezude.check_client($1::integer))sql";

const char *const RecordAttempt = R"sql(
SELECT vezezude.record_attempt($1::integer, $2::uuid, $3::text, $4::text, $5::integer, $6::text, $7::integer,
                               $8::integer, $9::integer, $10::integer, $11::timestamptz, $12::timestamptz,
                               $13::boolean, $14::jsonb))sql";

const char *const StoredCounts = R"sql(SELECT pupils, attempts, classes FROM vezezude.stored_counts)sql";

const char *const DefineClass = R"sql(SELECT vezezude.define_class($1::text))sql";
const char *const AddToClass = R"sql(SELECT vezezude.add_to_class($1::text, $2::text, $3::text, $4::text))sql";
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
       vezezude.epoch_millis(t.last_played)
FROM vezezude.pupil_list l
LEFT JOIN vezezude.pupil_type_totals t
       ON t.player = l.player AND t.account = l.account AND ($3::integer IS NULL OR t.game_type = $3)
WHERE ($1::text IS NULL OR l.class_name = $1) AND ($2::text IS NULL OR l.player = $2)
ORDER BY l.class_name NULLS LAST, l.player, l.account, t.game_type)sql";

const char *const OverviewSince = R"sql(
SELECT l.class_name, l.player, l.account, t.game_type, t.games, t.right_count, t.wrong_count,
       vezezude.epoch_millis(t.last_played)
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
       vezezude.epoch_millis(started_at), vezezude.epoch_millis(ended_at),
       finished, median_millis
FROM vezezude.attempt_list
WHERE player = $1::text AND account = $2::text
ORDER BY ended_at, id)sql";

const char *const PupilQuestions = R"sql(
SELECT game_type, game_file, line, point, left(last_right_caption, 4094), wrong, asked
FROM vezezude.question_list
WHERE player = $1::text AND account = $2::text
ORDER BY game_type, game_file, line, point)sql";

// ---- The teachers' class window ----

const char *const ClassOverviewBetween = R"sql(
SELECT l.class_name, l.player, l.account, t.game_type, t.games, t.right_count, t.wrong_count,
       vezezude.epoch_millis(t.last_played)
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

// Over all time the kept first answers; over a period the answers
// themselves. Texts are cut to the game's own limit, whatever a row of an
// older version holds.
const char *const ClassFirstChoicesAllTime = R"sql(
SELECT f.player, f.account, f.game_type, f.game_file, f.line, f.point, f.choices, left(f.caption, 4094),
       left(f.right_caption, 4094), f.is_right
FROM vezezude.class_list c
JOIN vezezude.first_answer_list f ON f.player = c.player AND f.account = c.account
WHERE c.class_name = $1::text
ORDER BY f.game_type, f.game_file, f.line, f.point, f.player, f.account
LIMIT $2::integer)sql";

const char *const ClassFirstChoices = R"sql(
SELECT * FROM (
    SELECT DISTINCT ON (n.player, n.account, n.game_type, n.game_file, n.line, n.point)
           n.player, n.account, n.game_type, n.game_file, n.line, n.point, n.choices, left(n.caption, 4094),
           left(n.right_caption, 4094), n.is_right
    FROM vezezude.class_list c
    JOIN vezezude.answer_list n ON n.player = c.player AND n.account = c.account
    WHERE c.class_name = $1::text
      AND ($2::timestamptz IS NULL OR n.ended_at >= $2) AND ($3::timestamptz IS NULL OR n.ended_at < $3)
    ORDER BY n.player, n.account, n.game_type, n.game_file, n.line, n.point, n.ended_at, n.seq
) firsts
ORDER BY game_type, game_file, line, point, player, account
LIMIT $4::integer)sql";

} // namespace ServerSql
