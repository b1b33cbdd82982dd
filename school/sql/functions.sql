-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 The VEZEZude developers
--
-- The schema's functions, replaced whole at every init after the migrations.
-- A function whose parameters or result changed since an earlier version is
-- dropped, since CREATE OR REPLACE cannot change them.
--
-- The statements run one at a time, in this order. Each ends with a semicolon
-- at the end of a line; the semicolons within a function body, between its
-- $$ marks, are the body's own. Comment lines before a statement are not sent.

-- The digest a forgotten pupil is kept by: of the login and the
-- player's key, never the name itself. Every name in it is qualified
-- instead of a search path of its own: a function with none is
-- merged into the query that calls it.
DROP FUNCTION IF EXISTS vezezude.pupil_digest(text, text);

CREATE FUNCTION vezezude.pupil_digest(player_key text, account_name text)
RETURNS bytea
LANGUAGE sql IMMUTABLE
AS $$
    SELECT pg_catalog.sha256(pg_catalog.convert_to(
        pg_catalog.jsonb_build_array(account_name, player_key)::pg_catalog.text, 'UTF8'))
$$;

-- The advisory lock that record_attempt and forget_pupil take for a
-- pupil, so that a game being recorded and the pupil's forgetting
-- never interleave.
CREATE OR REPLACE FUNCTION vezezude.pupil_lock(digest bytea)
RETURNS bigint
LANGUAGE sql IMMUTABLE
AS $$
    SELECT ('x' || pg_catalog.encode(pg_catalog.substring(digest, 1, 8), 'hex'))::pg_catalog.bit(64)::pg_catalog.int8
$$;

-- Milliseconds since the epoch, NULL for a time without them
-- (infinity), so that no row can make a report fail.
CREATE OR REPLACE FUNCTION vezezude.epoch_millis(moment timestamptz)
RETURNS bigint
LANGUAGE sql IMMUTABLE
AS $$
    SELECT CASE WHEN pg_catalog.isfinite(moment)
                THEN pg_catalog.round(pg_catalog.date_part('epoch', moment) * 1000)::pg_catalog.int8 END
$$;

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
$$;

-- Refuses what cannot be a game the program sent, with a reason that
-- names no stored number or name (SQLSTATE VZ2..: the sender sets
-- the game aside rather than trying it again). The limits are the
-- game's own: a text of at most 4,094 characters, a file name of at
-- most 255, at most 10,000 answers. Returns, for a game it takes,
-- the median of the answers' times (the lower middle one of an even
-- count, as the program takes it), read in the same pass.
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
$$;

-- Refuses aids that no program writes: more than 400 characters, or
-- anything but words of visible characters separated by single
-- spaces. NULL (not recorded) and "" (none) are taken; a word this
-- version does not know is taken too, as a later program may send it.
CREATE OR REPLACE FUNCTION vezezude.check_aids(aids_used text)
RETURNS void
LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    IF char_length(aids_used) > 400 THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ210', MESSAGE = 'The game was refused: its list of aids is longer than 400 characters';
    END IF;
    IF aids_used !~ '^([^[:space:][:cntrl:]]+( [^[:space:][:cntrl:]]+)*)?$' THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ210', MESSAGE = 'The game was refused: its list of aids is not in the form the server takes';
    END IF;
END
$$;

-- The one thing the pupils' role may do. The game is checked first,
-- the same way for every name, so that a refusal tells nothing of
-- what the server holds; then a resend of an attempt the server
-- holds changes nothing, and a forgotten pupil's attempts are
-- dropped without a word.
CREATE OR REPLACE FUNCTION vezezude.record_attempt(
    client_version integer, attempt_id uuid, player_name text, player_key text, type_number integer, file_name text,
    question_lines integer, right_answers integer, wrong_answers integer, steps_answered integer,
    started timestamptz, ended timestamptz, played_to_end boolean, answer_list jsonb, aids_used text)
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
    PERFORM vezezude.check_aids(aids_used);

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
                                   started_at, ended_at, finished, median_millis, aids)
    VALUES (attempt_id, pupil, type_number, file_name, question_lines, right_answers, wrong_answers,
            steps_answered, started, ended, played_to_end, median, aids_used)
    ON CONFLICT (id) DO NOTHING
    RETURNING attempt_no INTO new_attempt;
    IF new_attempt IS NULL THEN
        RETURN;
    END IF;

    -- The answers are read from the game once, and the pupil's sums of
    -- each question are taken from the rows just written, not read back.
    -- A game that arrives late may hold an earlier first answer, and a
    -- later one the latest right answer.
    WITH n AS (
        INSERT INTO vezezude.answers (attempt_no, seq, line, point, choices, millis, is_right, caption, right_caption)
        SELECT new_attempt, a.seq, a.line, a.point, a.choices, a.millis, a."right", a.caption, a."rightCaption"
        FROM ROWS FROM (jsonb_to_recordset(answer_list)
                            AS (line integer, point integer, choices integer, millis bigint, "right" boolean,
                                caption text, "rightCaption" text))
             WITH ORDINALITY AS a(line, point, choices, millis, "right", caption, "rightCaption", seq)
        RETURNING line, point, choices, is_right, caption, right_caption)
    INSERT INTO vezezude.pupil_questions AS q
    SELECT pupil, type_number, file_name, n.line, n.point, ended, n.choices, n.caption, n.right_caption, n.is_right,
           ended, n.right_caption, 1, CASE WHEN n.is_right THEN 0 ELSE 1 END
    FROM n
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
$$;

-- Programs of schema versions 2 and 3 send no aids: their games are
-- kept as not recorded.
CREATE OR REPLACE FUNCTION vezezude.record_attempt(
    client_version integer, attempt_id uuid, player_name text, player_key text, type_number integer, file_name text,
    question_lines integer, right_answers integer, wrong_answers integer, steps_answered integer,
    started timestamptz, ended timestamptz, played_to_end boolean, answer_list jsonb)
RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT vezezude.record_attempt(client_version, attempt_id, player_name, player_key, type_number, file_name,
                                   question_lines, right_answers, wrong_answers, steps_answered, started, ended,
                                   played_to_end, answer_list, NULL)
$$;

-- Programs of the first schema version send no key: lower() stands
-- in for it until the next init puts the program's own in.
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
$$;

CREATE OR REPLACE FUNCTION vezezude.define_class(class_name text)
RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    INSERT INTO vezezude.classes (name) VALUES (class_name) ON CONFLICT (name) DO NOTHING
$$;

-- A pupil may join a class before sending anything; a forgotten one
-- may not, since the server would then hold their name again. The
-- refusal names nobody: the server's log keeps what it says.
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
$$;

DROP FUNCTION IF EXISTS vezezude.add_to_class(text, text, text);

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
$$;

CREATE OR REPLACE FUNCTION vezezude.remove_class(class_name text)
RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    DELETE FROM vezezude.classes WHERE name = class_name;
    RETURN FOUND;
END
$$;

-- Deletes every row of the pupil (every spelling of the name with
-- that key: the answers, then the pupil's rows, which the attempts,
-- sums, first answers and class places follow) and keeps the digest
-- that makes record_attempt drop whatever of theirs still arrives.
-- Holds the pupil's lock, so no game of theirs is half recorded.
DROP FUNCTION IF EXISTS vezezude.forget_pupil(text, text);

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
$$;

-- Refuses what cannot be an assigned game, with a reason that names
-- nothing stored (SQLSTATE VZ2..). The program checks a game's lines
-- before it sends it; this holds the limits for whatever else calls:
-- a plain file name (no folder, no control character, ending in
-- .vesk) of at most 255 characters, a game type of the program, and
-- at least one byte and at most the 64 MiB the program reads of a
-- game file.
CREATE OR REPLACE FUNCTION vezezude.check_assigned_game(game_bytes bytea, type_number integer, file_name text,
                                                        file_key text)
RETURNS void
LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    IF game_bytes IS NULL OR type_number IS NULL OR file_name IS NULL OR file_key IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ211', MESSAGE = 'The game was refused: a part of it is missing';
    END IF;
    IF type_number NOT BETWEEN 0 AND 5 THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ212', MESSAGE = 'The game was refused: it names no game type of this program';
    END IF;
    IF char_length(file_name) NOT BETWEEN 1 AND 255 OR char_length(file_key) NOT BETWEEN 1 AND 1020
       OR file_name ~ '[/\\[:cntrl:]]' OR file_name ~ '^\.' OR file_name !~* '\.vesk$' THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ213', MESSAGE = 'The game was refused: its name is not a plain game file '
            'name (at most 255 characters ending in .vesk, without a folder)';
    END IF;
    IF octet_length(game_bytes) = 0 THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ214', MESSAGE = 'The game was refused: its file is empty';
    END IF;
    IF octet_length(game_bytes) > 64 * 1024 * 1024 THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ215', MESSAGE = 'The game was refused: its file is larger than 64 MiB';
    END IF;
END
$$;

-- Assigns a game to a class until the end of the day last_day (NULL:
-- until withdrawn). Other bytes than the newest version's become the
-- game's next version, which every class holding the game gets; the
-- same bytes again change nothing but the class's end date. Returns
-- the version the class now gets.
CREATE OR REPLACE FUNCTION vezezude.assign_game(game_bytes bytea, type_number integer, file_name text,
                                                file_key text, class_name text, last_day date)
RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    sender text := session_user;
    the_class integer;
    game_digest bytea;
    newest record;
    assigned_version integer;
BEGIN
    PERFORM vezezude.check_assigned_game(game_bytes, type_number, file_name, file_key);
    IF last_day < current_date THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ103', MESSAGE = format(
            'The end date %s has passed; give today or a later day', last_day);
    END IF;
    SELECT c.class_no INTO the_class FROM vezezude.classes c WHERE c.name = class_name;
    IF the_class IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'VZ102', MESSAGE = format(
            'There is no class "%s"; define it with "vezezude-class class add" first', class_name);
    END IF;

    -- Two teachers sending the same game at once take turns.
    PERFORM pg_advisory_xact_lock(hashtextextended(assign_game.file_key, 7626137003));
    game_digest := sha256(game_bytes);
    SELECT g.version, g.digest, g.game_type INTO newest
    FROM vezezude.games g WHERE g.name_key = assign_game.file_key ORDER BY g.version DESC LIMIT 1;
    IF newest.version IS NOT NULL AND newest.digest = game_digest AND newest.game_type = type_number THEN
        assigned_version := newest.version;
    ELSE
        assigned_version := coalesce(newest.version, 0) + 1;
        INSERT INTO vezezude.games (name, name_key, version, game_type, bytes, digest, assigned_by)
        VALUES (file_name, assign_game.file_key, assigned_version, type_number, game_bytes, game_digest, sender);
    END IF;

    INSERT INTO vezezude.assignments AS a (class_no, name_key, until, assigned_by)
    VALUES (the_class, assign_game.file_key, assign_game.last_day, sender)
    ON CONFLICT (class_no, name_key) WHERE withdrawn_at IS NULL DO UPDATE SET until = excluded.until;
    RETURN assigned_version;
END
$$;

-- Withdraws a game (by its name's key) from a class; whether the
-- class held it.
CREATE OR REPLACE FUNCTION vezezude.withdraw_game(file_key text, class_name text)
RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    UPDATE vezezude.assignments a SET withdrawn_at = now()
    FROM vezezude.classes c
    WHERE a.class_no = c.class_no AND c.name = class_name AND a.name_key = withdraw_game.file_key
      AND a.withdrawn_at IS NULL;
    RETURN FOUND;
END
$$;

-- What the pupils' role may read: the newest version of each game
-- assigned now (not withdrawn, its end date not passed) to a class
-- that the player of this login is in. The set is known by its stamp,
-- a digest of the games' numbers; where the caller holds the set of
-- that stamp nothing is returned, so that asking again costs a few
-- index reads and no bytes. Otherwise every game of the set comes
-- with the new stamp, or, for an empty set, one row with the stamp
-- alone.
CREATE OR REPLACE FUNCTION vezezude.assigned_games(client_version integer, player_key text, known_stamp text)
RETURNS TABLE (set_stamp text, game_name text, game_type integer, game_version integer, game_bytes bytea)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    held integer[];
    stamp text;
BEGIN
    IF NOT EXISTS (SELECT FROM vezezude.schema_version s WHERE client_version BETWEEN s.oldest_client AND s.version) THEN
        PERFORM vezezude.check_client(client_version);
    END IF;
    SELECT array_agg(newest.game_no ORDER BY newest.game_no),
           md5(coalesce(string_agg(newest.game_no::text, ',' ORDER BY newest.game_no), ''))
    INTO held, stamp
    FROM (SELECT DISTINCT a.name_key
          FROM vezezude.pupils p
          JOIN vezezude.class_members m ON m.pupil_no = p.pupil_no
          JOIN vezezude.assignments a ON a.class_no = m.class_no AND a.withdrawn_at IS NULL
          WHERE p.player_key = assigned_games.player_key AND p.account = session_user
            AND (a.until IS NULL OR a.until >= current_date)) AS mine
    CROSS JOIN LATERAL (SELECT g.game_no FROM vezezude.games g WHERE g.name_key = mine.name_key
                        ORDER BY g.version DESC LIMIT 1) AS newest;
    IF stamp = known_stamp THEN
        RETURN;
    END IF;
    IF held IS NULL THEN
        RETURN QUERY SELECT stamp, NULL::text, NULL::integer, NULL::integer, NULL::bytea;
        RETURN;
    END IF;
    RETURN QUERY SELECT stamp, g.name, g.game_type::integer, g.version, g.bytes
                 FROM vezezude.games g WHERE g.game_no = ANY (held) ORDER BY g.name_key;
END
$$;
