-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 The VEZEZude developers
--
-- The views the teachers read, made again at every init after the functions.
--
-- The statements run one at a time, in this order. Each ends with a semicolon
-- at the end of a line; the semicolons within a function body, between its
-- $$ marks, are the body's own. Comment lines before a statement are not sent.

-- The teachers' views, made again at every init.
DROP VIEW IF EXISTS vezezude.pupil_list, vezezude.class_list, vezezude.pupil_type_totals,
                    vezezude.attempt_list, vezezude.answer_list, vezezude.first_answer_list, vezezude.question_list,
                    vezezude.stored_counts, vezezude.assignment_list;

CREATE VIEW vezezude.pupil_list AS
SELECT c.name AS class_name, p.player, p.account
FROM vezezude.pupils p
LEFT JOIN vezezude.class_members m USING (pupil_no)
LEFT JOIN vezezude.classes c USING (class_no);

COMMENT ON VIEW vezezude.pupil_list IS
    'Every pupil (player and login) with each class; class_name is NULL for a pupil in none';

CREATE VIEW vezezude.class_list AS
SELECT c.name AS class_name, p.player, p.account
FROM vezezude.classes c
LEFT JOIN vezezude.class_members m USING (class_no)
LEFT JOIN vezezude.pupils p USING (pupil_no);

COMMENT ON VIEW vezezude.class_list IS
    'Every class with its members; a class without members has one row with NULL player';

CREATE VIEW vezezude.pupil_type_totals AS
SELECT p.player, p.account, t.game_type, t.games, t.right_count, t.wrong_count, t.last_played
FROM vezezude.totals t
JOIN vezezude.pupils p USING (pupil_no);

COMMENT ON VIEW vezezude.pupil_type_totals IS
    'Games, right and wrong answers and the last game of each pupil per game type (0 Pictures … 5 Phrase Style)';

CREATE VIEW vezezude.attempt_list AS
SELECT a.id, p.player, p.account, a.game_type, a.game_file, a.lines, a.right_count, a.wrong_count, a.steps,
       a.started_at, a.ended_at, a.received_at, a.finished, a.median_millis, a.aids
FROM vezezude.attempts a
JOIN vezezude.pupils p USING (pupil_no);

COMMENT ON VIEW vezezude.attempt_list IS
    'Every game: started_at and ended_at by the pupil''s machine, received_at by the server; aids in the program''s '
    'stored words ("" for none, NULL where not recorded)';

CREATE VIEW vezezude.answer_list AS
SELECT a.id AS attempt_id, p.player, p.account, a.game_type, a.game_file, a.ended_at,
       n.seq, n.line, n.point, n.caption, n.right_caption, n.choices, n.is_right, n.millis
FROM vezezude.answers n
JOIN vezezude.attempts a USING (attempt_no)
JOIN vezezude.pupils p USING (pupil_no);

COMMENT ON VIEW vezezude.answer_list IS
    'Every answer of every game, in the order given (seq)';

CREATE VIEW vezezude.first_answer_list AS
SELECT p.player, p.account, q.game_type, q.game_file, q.line, q.point, q.first_ended_at AS ended_at,
       q.first_choices AS choices, q.first_caption AS caption, q.first_right_caption AS right_caption,
       q.first_is_right AS is_right
FROM vezezude.pupil_questions q
JOIN vezezude.pupils p USING (pupil_no);

COMMENT ON VIEW vezezude.first_answer_list IS
    'Each pupil''s first answer to each question (game type, file, line, point), from the game that ended first';

CREATE VIEW vezezude.question_list AS
SELECT p.player, p.account, q.game_type, q.game_file, q.line, q.point, q.asked, q.wrong, q.last_right_caption
FROM vezezude.pupil_questions q
JOIN vezezude.pupils p USING (pupil_no);

COMMENT ON VIEW vezezude.question_list IS
    'How often each pupil was asked each question and answered it wrong, with the right answer of the latest game';

CREATE VIEW vezezude.stored_counts AS
SELECT (SELECT count(*) FROM vezezude.pupils) AS pupils,
       (SELECT coalesce(sum(games), 0) FROM vezezude.totals) AS attempts,
       (SELECT count(*) FROM vezezude.classes) AS classes;

CREATE VIEW vezezude.assignment_list AS
SELECT g.name, g.game_type, g.version, c.name AS class_name, a.until, a.assigned_by, a.assigned_at
FROM vezezude.assignments a
JOIN vezezude.classes c USING (class_no)
CROSS JOIN LATERAL (SELECT n.name, n.game_type, n.version FROM vezezude.games n WHERE n.name_key = a.name_key
                    ORDER BY n.version DESC LIMIT 1) AS g
WHERE a.withdrawn_at IS NULL;

COMMENT ON VIEW vezezude.assignment_list IS
    'The games the classes hold (withdrawn ones left out, ended ones kept), each in its newest version; until is the last day, NULL for open';
