-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 The VEZEZude developers
--
-- The rights of the two group roles that use the schema, by default
-- "vezezude_pupils" and "vezezude_teachers", given at every init after the
-- functions and views:
--
-- - the pupils' role may only execute record_attempt and assigned_games. It
--   reads, changes and deletes nothing, its own rows included; both run
--   with the owner's rights (SECURITY DEFINER) on a search path that a
--   caller's own objects cannot enter, and assigned_games gives a login
--   the games of its own player's classes alone.
-- - the teachers' role reads through the views, defines classes through
--   the class functions and assigns games through assign_game and
--   withdraw_game.
-- - forget_pupil is the owner's alone.
--
-- The statements run one at a time, in this order. Each ends with a semicolon
-- at the end of a line; the semicolons within a function body, between its
-- $$ marks, are the body's own. Comment lines before a statement are not sent.

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA vezezude FROM PUBLIC;

REVOKE ALL ON ALL TABLES IN SCHEMA vezezude FROM PUBLIC;

-- Role names are identifiers, which no query parameter can carry:
-- they are read from the version table and quoted by format's %I.
--
-- A pupils' login may keep only so many sessions, and none of them
-- may run a statement long or sit in an open transaction: a login
-- whose password is on every pupil machine must not be able to take
-- the server's connections, or hold a pupil's lock, for long. The
-- settings of a login are its own (a group role's are not passed
-- on), so they are given to each login in the pupils' role; init
-- run again after new logins gives them theirs.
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
                   'integer, integer, integer, integer, timestamptz, timestamptz, boolean, jsonb, text), '
                   'vezezude.record_attempt(integer, uuid, text, text, integer, text, '
                   'integer, integer, integer, integer, timestamptz, timestamptz, boolean, jsonb), '
                   'vezezude.record_attempt(integer, uuid, text, integer, text, integer, '
                   'integer, integer, integer, timestamptz, timestamptz, boolean, jsonb), '
                   'vezezude.assigned_games(integer, text, text) TO %I', pupils);
    EXECUTE format('GRANT SELECT ON vezezude.schema_version, vezezude.pupil_list, vezezude.class_list, '
                   'vezezude.pupil_type_totals, vezezude.attempt_list, vezezude.answer_list, '
                   'vezezude.first_answer_list, vezezude.question_list, vezezude.stored_counts, '
                   'vezezude.assignment_list TO %I', teachers);
    EXECUTE format('GRANT EXECUTE ON FUNCTION vezezude.check_client(integer), vezezude.define_class(text), '
                   'vezezude.add_to_class(text, text, text, text), vezezude.remove_from_class(text, text, text), '
                   'vezezude.remove_class(text), vezezude.epoch_millis(timestamptz), '
                   'vezezude.assign_game(bytea, integer, text, text, text, date), '
                   'vezezude.withdraw_game(text, text) TO %I', teachers);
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
$$;
