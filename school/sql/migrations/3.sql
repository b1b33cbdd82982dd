-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 The VEZEZude developers
--
-- The schema's third version: the games teachers assign to classes, which
-- the pupils' machines fetch.
--
-- The statements run one at a time, in this order. Each ends with a semicolon
-- at the end of a line; the semicolons within a function body, between its
-- $$ marks, are the body's own. Comment lines before a statement are not sent.

-- Every version of every assigned game. A game is known by its
-- file name, matched without regard to case on the key the program
-- computes (its own case folding, as for players); a game assigned
-- again with other bytes becomes its next version, and the pupils
-- get the newest. Results are kept by the file name, so every
-- version counts as the same game.
CREATE TABLE vezezude.games (
    game_no     integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    name        text NOT NULL CHECK (char_length(name) BETWEEN 1 AND 255),
    name_key    text NOT NULL CHECK (char_length(name_key) BETWEEN 1 AND 1020),
    version     integer NOT NULL CHECK (version >= 1),
    game_type   smallint NOT NULL CHECK (game_type BETWEEN 0 AND 5),
    bytes       bytea NOT NULL,
    digest      bytea NOT NULL, -- sha256 of the bytes: the same bytes again make no new version
    assigned_by text NOT NULL,  -- the login that sent this version
    assigned_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (name_key, version) INCLUDE (game_no)
);

-- A game given to a class from assigned_at to the end of the day
-- until (open without), unless withdrawn before. A class holds
-- each game once at a time; a withdrawn assignment stays as the
-- record of when the class had the game.
CREATE TABLE vezezude.assignments (
    assignment_no integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    class_no      integer NOT NULL REFERENCES vezezude.classes ON DELETE CASCADE,
    name_key      text NOT NULL,
    until         date,
    assigned_by   text NOT NULL,
    assigned_at   timestamptz NOT NULL DEFAULT now(),
    withdrawn_at  timestamptz
);

-- A pupil's ask reads the class's games that are not withdrawn,
-- from the index alone.
CREATE UNIQUE INDEX assignments_held ON vezezude.assignments (class_no, name_key)
    INCLUDE (until, assigned_at) WHERE withdrawn_at IS NULL;
