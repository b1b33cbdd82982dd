-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 The VEZEZude developers
--
-- The schema's second version: the program's own key of each player's name,
-- a limit on the pupils' sessions, and each pupil's questions kept as they
-- are answered.
--
-- The statements run one at a time, in this order. Each ends with a semicolon
-- at the end of a line; the semicolons within a function body, between its
-- $$ marks, are the body's own. Comment lines before a statement are not sent.

-- The key a player's name is matched on without regard to
-- case, computed by the program with its own case folding (the
-- server's lower() follows the database's locale). Until init
-- puts the program's keys in, lower() stands in for them.
ALTER TABLE vezezude.pupils ADD COLUMN player_key text;

UPDATE vezezude.pupils SET player_key = lower(player);

ALTER TABLE vezezude.pupils ALTER COLUMN player_key SET NOT NULL;

CREATE INDEX pupils_by_key ON vezezude.pupils (player_key, account);

ALTER TABLE vezezude.schema_version
    ADD COLUMN pupils_connection_limit integer NOT NULL DEFAULT 20 CHECK (pupils_connection_limit > 0);

-- How each pupil did at each question, kept by record_attempt:
-- the first answer, so that the hard questions of a class over
-- all time read a row per pupil and question rather than every
-- answer ever given; and how often it was asked and answered
-- wrong, with the right answer of the latest game, so that a
-- pupil's progress reads as many rows as the pupil met
-- questions, not one per answer spread over the whole table.
-- Every game rewrites its questions' rows: room on their pages
-- lets it do so in place.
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
) WITH (fillfactor = 70);

-- The first answers and counts of the games already held.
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

-- A pupil's games as the progress window reads them, from the
-- index alone; a report over a period reads it too.
CREATE INDEX attempts_progress ON vezezude.attempts (pupil_no, ended_at, id)
    INCLUDE (game_type, game_file, lines, right_count, wrong_count, steps, started_at, finished, median_millis);

DROP INDEX vezezude.attempts_by_pupil;
