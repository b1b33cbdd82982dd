-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 The VEZEZude developers
--
-- The queries the program sends, each by the name the program knows it by
-- (ServerSql.h tells their parameters and columns). A query starts at its
-- line "-- name: Name" and is one statement, ended by a semicolon at the end
-- of a line; the comment lines between the name and the statement are not
-- sent. $1, $2, ... are the parameters, sent apart from the text.

-- name: FillPupilQuestions
-- Sums up each pupil's answers per question, as record_attempt keeps them,
-- after a bulk load. Migration 2 holds the same statement as it was when
-- that version came out; this one follows the schema of today.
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
GROUP BY a.pupil_no, a.game_type, left(a.game_file, 255), n.line, n.point;

-- name: LockInit
SELECT pg_advisory_xact_lock($1::bigint);

-- name: SchemaPresence
-- Read from the catalog, which every login may read, whoever owns the schema.
SELECT n.oid IS NOT NULL,
       EXISTS (SELECT FROM pg_catalog.pg_class c WHERE c.relnamespace = n.oid AND c.relname = 'schema_version'),
       pg_catalog.pg_get_userbyid(n.nspowner),
       n.oid IS NULL OR pg_catalog.pg_has_role(n.nspowner, 'USAGE')
FROM (SELECT) AS one
LEFT JOIN pg_catalog.pg_namespace n ON n.nspname = 'vezezude';

-- name: ReadVersion
SELECT version FROM vezezude.schema_version;

-- name: WriteVersion
INSERT INTO vezezude.schema_version (version, oldest_client, pupils_role, teachers_role)
VALUES ($1, $2, $3, $4)
ON CONFLICT (only_row) DO UPDATE
    SET version = excluded.version, oldest_client = excluded.oldest_client, upgraded_at = now();

-- name: WriteConnectionLimit
UPDATE vezezude.schema_version SET pupils_connection_limit = $1;

-- name: InitLockTimeout
-- Waits this long for another init, then says who holds its lock.
SET LOCAL lock_timeout = '5s';

-- name: InitLockHolders
SELECT a.pid, coalesce(a.usename, ''), coalesce(a.application_name, ''), a.backend_start::text
FROM pg_locks l
JOIN pg_stat_activity a USING (pid)
WHERE l.locktype = 'advisory' AND l.granted AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())
  AND l.classid = ($1::bigint >> 32)::oid AND l.objid = ($1::bigint & 4294967295)::oid AND l.objsubid = 1
ORDER BY a.pid;

-- name: SchemasOpenToAll
-- Schemas in which every login may create functions and operators, which a
-- teacher's own queries (psql, a spreadsheet's link) could then call in
-- place of built-ins.
SELECT n.nspname
FROM pg_namespace n, aclexplode(n.nspacl) a
WHERE a.grantee = 0 AND a.privilege_type = 'CREATE'
ORDER BY n.nspname;

-- name: PupilNames
-- The keys a pupil's name is matched on, put in by the program: pupil
-- number and name, then a JSON list of {"no", "key"} to store.
SELECT pupil_no, player, player_key FROM vezezude.pupils ORDER BY pupil_no;

-- name: WritePupilKeys
UPDATE vezezude.pupils p SET player_key = k.key
FROM jsonb_to_recordset($1::jsonb) AS k(no integer, key text)
WHERE p.pupil_no = k.no;

-- name: ReadRoles
SELECT pupils_role, teachers_role FROM vezezude.schema_version;

-- name: CheckClient
SELECT vezezude.check_client($1::integer);

-- name: RecordAttempt
SELECT vezezude.record_attempt($1::integer, $2::uuid, $3::text, $4::text, $5::integer, $6::text, $7::integer,
                               $8::integer, $9::integer, $10::integer, $11::timestamptz, $12::timestamptz,
                               $13::boolean, $14::jsonb, $15::text);

-- name: StoredCounts
SELECT pupils, attempts, classes FROM vezezude.stored_counts;

-- name: DefineClass
SELECT vezezude.define_class($1::text);

-- name: AddToClass
SELECT vezezude.add_to_class($1::text, $2::text, $3::text, $4::text);

-- name: RemoveFromClass
SELECT vezezude.remove_from_class($1::text, $2::text, $3::text);

-- name: RemoveClass
SELECT vezezude.remove_class($1::text);

-- name: ClassNames
SELECT class_name, count(player) FROM vezezude.class_list GROUP BY class_name ORDER BY class_name;

-- name: ClassMembers
SELECT player, account FROM vezezude.class_list
WHERE class_name = $1::text AND player IS NOT NULL
ORDER BY player, account;

-- name: ClassExists
SELECT count(*) FROM vezezude.class_list WHERE class_name = $1::text;

-- name: ForgetPupil
SELECT vezezude.forget_pupil($1::text, $2::text);

-- name: OverviewAllTime
SELECT l.class_name, l.player, l.account, t.game_type, t.games, t.right_count, t.wrong_count,
       vezezude.epoch_millis(t.last_played)
FROM vezezude.pupil_list l
LEFT JOIN vezezude.pupil_type_totals t
       ON t.player = l.player AND t.account = l.account AND ($3::integer IS NULL OR t.game_type = $3)
WHERE ($1::text IS NULL OR l.class_name = $1) AND ($2::text IS NULL OR l.player = $2)
ORDER BY l.class_name NULLS LAST, l.player, l.account, t.game_type;

-- name: OverviewSince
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
ORDER BY l.class_name NULLS LAST, l.player, l.account, t.game_type;

-- name: AidsOfPupils
-- Per pupil and game type, beside OverviewAllTime and OverviewSince: the
-- games played with aids, the games whose aids were not recorded, and the
-- different aids used, at most 20 of them, one a line. Only pupils with such
-- games have rows. $1 class, $2 player, $3 game type, $4 the earliest end,
-- $5 the end before, each NULL for any.
SELECT l.class_name, l.player, l.account, a.game_type,
       count(*) FILTER (WHERE a.aids <> ''), count(*) FILTER (WHERE a.aids IS NULL),
       array_to_string((array_agg(DISTINCT a.aids) FILTER (WHERE a.aids <> ''))[1:20], E'\n')
FROM vezezude.pupil_list l
JOIN vezezude.attempt_list a ON a.player = l.player AND a.account = l.account
WHERE ($1::text IS NULL OR l.class_name = $1) AND ($2::text IS NULL OR l.player = $2)
  AND ($3::integer IS NULL OR a.game_type = $3)
  AND ($4::timestamptz IS NULL OR a.ended_at >= $4) AND ($5::timestamptz IS NULL OR a.ended_at < $5)
  AND (a.aids IS NULL OR a.aids <> '')
GROUP BY l.class_name, l.player, l.account, a.game_type;

-- name: PupilAttempts
SELECT id, game_type, game_file, lines, right_count, wrong_count, steps,
       vezezude.epoch_millis(started_at), vezezude.epoch_millis(ended_at),
       finished, median_millis, aids
FROM vezezude.attempt_list
WHERE player = $1::text AND account = $2::text
ORDER BY ended_at, id;

-- name: PupilQuestions
SELECT game_type, game_file, line, point, left(last_right_caption, 4094), wrong, asked
FROM vezezude.question_list
WHERE player = $1::text AND account = $2::text
ORDER BY game_type, game_file, line, point;

-- ---- The teachers' class window ----

-- name: ClassOverviewBetween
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
ORDER BY l.player, l.account, t.game_type;

-- name: ClassFirstChoicesAllTime
-- Over all time the kept first answers; over a period the answers
-- themselves. Texts are cut to the game's own limit, whatever a row of an
-- older version holds.
SELECT f.player, f.account, f.game_type, f.game_file, f.line, f.point, f.choices, left(f.caption, 4094),
       left(f.right_caption, 4094), f.is_right
FROM vezezude.class_list c
JOIN vezezude.first_answer_list f ON f.player = c.player AND f.account = c.account
WHERE c.class_name = $1::text
ORDER BY f.game_type, f.game_file, f.line, f.point, f.player, f.account
LIMIT $2::integer;

-- name: ClassFirstChoices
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
LIMIT $4::integer;

-- name: AssignGame
-- The bytes travel as base64 text, whatever the session's bytea_output.
SELECT vezezude.assign_game(decode($1::text, 'base64'), $2::integer, $3::text, $4::text, $5::text, $6::date);

-- name: WithdrawGame
SELECT vezezude.withdraw_game($1::text, $2::text);

-- name: Assignments
SELECT name, game_type, version, class_name, to_char(until, 'YYYY-MM-DD'), assigned_by,
       vezezude.epoch_millis(assigned_at)
FROM vezezude.assignment_list
WHERE $1::text IS NULL OR class_name = $1::text
ORDER BY class_name, name, assigned_at;

-- name: AssignedGames
SELECT set_stamp, game_name, game_type, game_version, encode(game_bytes, 'base64')
FROM vezezude.assigned_games($1::integer, $2::text, $3::text);

-- ---- Whether an assigned game helped ----

-- name: AssignedGamePlays
-- Each member of the class with their games of the assigned game since it
-- was assigned: how many, the best and the last rate (right answers in
-- percent of the answers; NULL without answers) and when the last ended.
-- A class that does not hold the game has its members without games.
SELECT c.player, c.account, count(p.id), max(p.rate),
       (array_agg(p.rate ORDER BY p.ended_at DESC, p.id DESC) FILTER (WHERE p.id IS NOT NULL))[1],
       vezezude.epoch_millis(max(p.ended_at))
FROM vezezude.class_list c
LEFT JOIN vezezude.assignment_list s ON s.class_name = c.class_name AND s.name = $2::text
LEFT JOIN LATERAL (
    SELECT a.id, a.ended_at, 100.0 * a.right_count / nullif(a.right_count + a.wrong_count, 0) AS rate
    FROM vezezude.attempt_list a
    WHERE a.player = c.player AND a.account = c.account AND a.game_file = s.name AND a.game_type = s.game_type
      AND a.ended_at >= s.assigned_at
) p ON true
WHERE c.class_name = $1::text AND c.player IS NOT NULL
GROUP BY c.player, c.account
ORDER BY c.player, c.account;

-- name: AssignedGameFacility
-- The class's first attempts at the questions of an assigned game, before
-- it was assigned and since. A question is known by what it asks, not by
-- where it stands: its game type, its point and its right answer, as the
-- pupils were shown them, so that a question copied into a practice game is
-- the one the class met in the game it came from. The game's questions are
-- those the class has answered in it. Before: each member's first answer to
-- each such question in any game that ended before the assignment; since:
-- the first in a game that ended after it. Rights, then first attempts.
WITH held AS (
    SELECT name, game_type, assigned_at FROM vezezude.assignment_list
    WHERE class_name = $1::text AND name = $2::text
), members AS (
    SELECT player, account FROM vezezude.class_list WHERE class_name = $1::text AND player IS NOT NULL
), asked AS (
    SELECT DISTINCT n.game_type, n.point, n.right_caption
    FROM held h, members m
    JOIN vezezude.answer_list n ON n.player = m.player AND n.account = m.account
    WHERE n.game_file = h.name AND n.game_type = h.game_type AND n.ended_at >= h.assigned_at
), before AS (
    SELECT DISTINCT ON (m.player, m.account, f.game_type, f.point, f.right_caption) f.is_right
    FROM held h, members m
    JOIN vezezude.first_answer_list f ON f.player = m.player AND f.account = m.account
    WHERE f.ended_at < h.assigned_at AND (f.game_type, f.point, f.right_caption) IN (SELECT * FROM asked)
    ORDER BY m.player, m.account, f.game_type, f.point, f.right_caption, f.ended_at
), since AS (
    SELECT DISTINCT ON (m.player, m.account, n.game_type, n.point, n.right_caption) n.is_right
    FROM held h, members m
    JOIN vezezude.answer_list n ON n.player = m.player AND n.account = m.account
    WHERE n.ended_at >= h.assigned_at AND (n.game_type, n.point, n.right_caption) IN (SELECT * FROM asked)
    ORDER BY m.player, m.account, n.game_type, n.point, n.right_caption, n.ended_at, n.seq
)
SELECT (SELECT count(*) FILTER (WHERE is_right) FROM before), (SELECT count(*) FROM before),
       (SELECT count(*) FILTER (WHERE is_right) FROM since), (SELECT count(*) FROM since);
