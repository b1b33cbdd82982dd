-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 The VEZEZude developers
--
-- The schema's first version: the schema "vezezude" on the school's server
-- and its tables. Its owner (the login that ran "vezezude-class init") owns
-- every object in it.
--
-- A pupil is a player name together with the database login (session user)
-- that sent the results. Each attempt keeps both times: when it was played,
-- by the pupil's machine, and when the server received it. Reports count a
-- game on the day it was played.
--
-- A migration is never changed once released: init runs, on a schema of an
-- older version, the migrations after it.
--
-- The statements run one at a time, in this order. Each ends with a semicolon
-- at the end of a line; the semicolons within a function body, between its
-- $$ marks, are the body's own. Comment lines before a statement are not sent.

CREATE SCHEMA vezezude;

ALTER DEFAULT PRIVILEGES IN SCHEMA vezezude REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

-- One row. Its columns keep their names and meaning in every
-- version, so that any program can tell whether it can use the
-- schema: programs speaking versions oldest_client to version.
CREATE TABLE vezezude.schema_version (
    only_row      boolean PRIMARY KEY DEFAULT true CHECK (only_row),
    version       integer NOT NULL,
    oldest_client integer NOT NULL,
    pupils_role   text NOT NULL,
    teachers_role text NOT NULL,
    upgraded_at   timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE vezezude.pupils (
    pupil_no integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    player   text NOT NULL CHECK (char_length(player) BETWEEN 1 AND 255),
    account  text NOT NULL, -- the database login that sent the results
    UNIQUE (player, account)
);

-- started_at and ended_at come from the pupil's machine: when
-- the game was played; received_at is the server's own.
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
);

-- A pupil's games in the order played, carrying what a report
-- over a period sums, so that it never reads the table itself.
CREATE INDEX attempts_by_pupil ON vezezude.attempts (pupil_no, ended_at)
    INCLUDE (game_type, right_count, wrong_count);

-- No foreign key to the attempts: checking one for every
-- answer took half of what the server spends on a sent game.
-- record_attempt and forget_pupil, the only ones that write
-- here, keep the answers with their attempts.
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
);

-- Each pupil's sums per game type, kept by record_attempt, so a
-- report over all time reads one row per pupil and type.
CREATE TABLE vezezude.totals (
    pupil_no    integer NOT NULL REFERENCES vezezude.pupils ON DELETE CASCADE,
    game_type   smallint NOT NULL,
    games       integer NOT NULL,
    right_count bigint NOT NULL,
    wrong_count bigint NOT NULL,
    last_played timestamptz NOT NULL,
    PRIMARY KEY (pupil_no, game_type)
);

CREATE TABLE vezezude.classes (
    class_no integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    name     text NOT NULL UNIQUE CHECK (char_length(name) BETWEEN 1 AND 100)
);

CREATE TABLE vezezude.class_members (
    class_no integer NOT NULL REFERENCES vezezude.classes ON DELETE CASCADE,
    pupil_no integer NOT NULL REFERENCES vezezude.pupils ON DELETE CASCADE,
    PRIMARY KEY (class_no, pupil_no)
);

CREATE INDEX class_members_by_pupil ON vezezude.class_members (pupil_no);

-- Pupils whose results the server no longer takes, by a digest
-- of player and login rather than the names themselves.
CREATE TABLE vezezude.forgotten (
    digest       bytea PRIMARY KEY,
    forgotten_at timestamptz NOT NULL DEFAULT now()
);
