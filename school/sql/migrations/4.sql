-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 The VEZEZude developers
--
-- The schema's fourth version: the aids each game was played with.
--
-- The statements run one at a time, in this order. Each ends with a semicolon
-- at the end of a line; the semicolons within a function body, between its
-- $$ marks, are the body's own. Comment lines before a statement are not sent.

-- The aids in the program's stored words: a line of words
-- separated by single spaces ("size-150 high-contrast
-- font:Andika wide-spacing read-aloud"), "" for none. NULL where
-- they were not recorded: the games of programs that speak
-- versions 1 to 3, and every game held before this version.
ALTER TABLE vezezude.attempts ADD COLUMN aids text CHECK (char_length(aids) <= 400);

-- The progress index, now covering the aids too, so that a
-- pupil's games are still read from the index alone.
CREATE INDEX attempts_progress_aids ON vezezude.attempts (pupil_no, ended_at, id)
    INCLUDE (game_type, game_file, lines, right_count, wrong_count, steps, started_at, finished, median_millis, aids);

DROP INDEX vezezude.attempts_progress;

ALTER INDEX vezezude.attempts_progress_aids RENAME TO attempts_progress;
