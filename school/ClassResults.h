// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassServer.h"

#include <QDate>
#include <QLocale>
#include <array>

// The rules of the teachers' class window, kept apart from its widgets: the
// period chosen, the overview table with its average row and colour bands,
// the class's hard questions and their flags, and the exports of both.

enum class PeriodChoice { ThisWeek, ThisMonth, All, Dates };

// The period's bounds in local time: this week from Monday, this month from
// its first day, both up to now; Dates from the start of first to the end of
// last. All has no bounds.
ClassPeriod PeriodOf(PeriodChoice choice, const QDate &today, const QDate &first = {}, const QDate &last = {});
// The period with both its ends in the four-digit short date of locale, for
// headings: "12/7/2026 to 12/13/2026" in en_US; an open end is today, and
// no start "from the first game to 12/13/2026".
QString PeriodText(const ClassPeriod &period, const QDate &today = QDate::currentDate(),
                   const QLocale &locale = QLocale::system());

// One pupil's games of one game type, or a sum over several.
struct OverviewCell
{
    qint64 games = 0;
    qint64 right = 0;
    qint64 wrong = 0;
    // Right answers in percent of the answers; for the average row the mean
    // of the pupils' rates, so that one busy pupil does not stand for all.
    std::optional<double> rate;
};

// Which of a pupil's games (or a class's) were played with aids.
struct AidsSeen
{
    qint64 games = 0; // every game
    qint64 aided = 0; // played with aids
    qint64 unrecorded = 0; // sent by an older program, which kept no aids
    QString aids = {}; // the aids used, merged (MergedAids)
};

// The aids of a row of the server's overview, and two such counts as one.
AidsSeen AidsOf(const PupilTypeRow &row);
void AddAids(AidsSeen &sum, const AidsSeen &more);

struct OverviewRow
{
    ClassPupil pupil; // empty on the average row
    std::array<OverviewCell, GameTypeCount> cells;
    AidsSeen aids = {}; // over every game type
};

struct ClassOverview
{
    QVector<OverviewRow> pupils; // every member, games or not, by player
    OverviewRow average; // per type: mean rate of the pupils who played it, all games
};

// One class's overview over a period, as printed on a page of its own.
struct PrintedClass
{
    QString name;
    ClassPeriod period;
    ClassOverview overview;
};

// The rows of ClassServer::classOverview as the window's table.
ClassOverview BuildOverview(const QVector<PupilTypeRow> &rows);

// How a success rate is coloured; the value is always written beside it.
enum class RateBand { None, Low, Middle, High };
constexpr double MiddleRateFrom = 50;
constexpr double HighRateFrom = 80;
RateBand BandOf(std::optional<double> rate);

// "85% · 12 games", "no games"; the average row says "mean" and its games.
QString CellText(const OverviewCell &cell);

// What the overview's Aids column says at a glance: "none", "2 of 5 games:
// 150 %, read aloud", with "· 1 not recorded" where some games' aids are
// unknown ("not recorded" where all are); empty without games.
QString AidsCellText(const AidsSeen &aids);
// The same in sentences, for the cell's tooltip and screen readers.
QString AidsDescription(const AidsSeen &aids);

// The overview's columns: the pupil, one per game type, then the aids.
constexpr int AidsColumn = 1 + GameTypeCount;

// What the class average row is called wherever it is shown, saying how it
// is counted: its rate is the mean of the pupils' rates, not the share of
// all the class's answers, so that one busy pupil does not stand for all.
QString ClassAverageCaption();

// The overview as CSV: a byte order mark, a header of Player, Account, per
// type its rate and games, and Aids (AidsCellText); a line per pupil and the
// average last.
QString OverviewCsv(const ClassOverview &overview);

// One choice of a question as the class answered it first.
struct ChoiceShare
{
    QString caption;
    bool right = false;
    int picks = 0;
    double share = 0; // of the pupils who answered the question, 0 to 1
    QStringList players;
};

struct HardQuestion
{
    GameType type = GameType::Pictures;
    QString gameFile;
    int line = 0;
    int point = 0;
    int choices = 0; // k, the boxes offered
    int pupils = 0; // n, pupils who answered it
    int right = 0; // of them, right on the first attempt
    double facility = 0; // right / n, 0 to 1
    double guessing = 0; // 1 / k: what a class picking at random reaches
    // The right answers first, then the wrong choices, the most picked first;
    // a right answer nobody picked is there at 0.
    QVector<ChoiceShare> choiceShares;
    // The right answers the pupils were shown: one, or one per blank drawn
    // where the game draws the blank anew each time (One Word).
    QStringList rightCaptions;
    // The two flags on the choices are raised only from
    // MinFirstAttemptsToFlagChoices pupils on.
    // The class's stronger half picked a wrong choice more often than the
    // right one: the game file may mark the wrong answer right.
    bool likelyMiskeyed = false;
    // Boxes offered that no pupil ever picked first; counted only where every
    // pupil was offered the same boxes.
    int unusedChoices = 0;
};

// Guessing is what a facility within this of 1/k looks like.
constexpr double GuessingMargin = 0.1;
bool NearGuessing(const HardQuestion &question);

// The choices of a question are judged (likely mis-keyed, never picked)
// only from this many first attempts on: with fewer, one pupil's click
// turns the figures round.
constexpr int MinFirstAttemptsToFlagChoices = 20;
bool EnoughToFlagChoices(const HardQuestion &question);

// Whether every pupil was offered the same boxes for a question of the type:
// Pictures, Synonyms and Phrase Style take them all from the line, while One
// Word, Five Words and Emotive Word draw the wrong ones anew for each pupil.
bool ChoicesFixedByLine(GameType type);

// Adds each choice offered that is not among the question's shares yet, at
// 0 and after the others, so that the teacher sees every box the pupils had.
void AddUnpickedChoices(HardQuestion &question, const QStringList &offered);

// What stands out about a question, in words: near guessing, likely
// mis-keyed, choices never picked, or that there were too few first attempts
// to judge the choices. The notes compare the pupils of a class, so a
// question of one pupil (ofTheClass false) has none.
QStringList HardQuestionNotes(const HardQuestion &question, bool ofTheClass);

// The questions of the first answers, grouped per game file (by type and
// file) and ranked hardest first within it (facility, then more pupils,
// then line and point). A pupil's strength is the share of their first
// answers that were right; the stronger half are those at or above the
// median.
QVector<HardQuestion> RankHardQuestions(const QVector<PupilFirstAnswer> &answers);

// The questions one pupil answered wrong at the first attempt, ranked as
// the class's are: what that pupil could practise. The flags compare pupils
// and stay off.
QVector<HardQuestion> MissedQuestions(const QVector<PupilFirstAnswer> &answers, const ClassPupil &pupil);

// The hard questions as CSV after a byte order mark: one line per choice, its
// question's figures repeated so that each line stands alone in a
// spreadsheet, and the pupils who picked it separated by "; " (a name may
// hold a comma). The last column is the question in words, from
// questionTexts (one per question, in their order); it comes last so that
// sheets made from the earlier columns keep working.
QString HardQuestionsCsv(const QVector<HardQuestion> &questions, const QStringList &questionTexts);

// Orders the pupils by column 0 (player), by column 1 + type's success
// rate, pupils without a rate last either way, or by AidsColumn's games
// played with aids; ties keep the player order.
void SortPupils(QVector<OverviewRow> &pupils, int column, Qt::SortOrder order);
