// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassResults.h"

// A game file made of questions that a class or a pupil found hard, to be
// practised again: the questions' lines as they stand in their game files.
struct PracticeGame
{
    GameType type = GameType::Pictures;
    // "one practice 4B 2026-12-13.vesk": a game file name the game list
    // offers, with no folder in it, beginning with the type's word so that
    // the results window counts its results for the type.
    QString fileName;
    QStringList lines;
};

// The practice games of the chosen questions, one per game type among them:
// the line of each chosen question once, in the order chosen, read from its
// game file as the game list of its type shows it from roots (GameRoots).
// forWhom (a class or a
// player) and day name the file. Raises VeskError naming the game file, and
// the line where it is one line, when a file cannot be read or a line no
// longer holds the question the class answered (the file was changed since).
QVector<PracticeGame> MakePracticeGames(const QStringList &roots, const QVector<HardQuestion> &chosen,
                                        const QString &forWhom, const QDate &day);

// The game file's text: the lines, each ended by CR LF as in the shipped games.
QString PracticeGameText(const PracticeGame &game);

// Where a practice game saved in savedIn goes for the pupils to play it, in
// the teacher's words: the type's folder below programFolder, which the
// game list reads, and whether the game is there already.
QString WherePracticeGameIsPlayed(const QString &programFolder, const QString &savedIn, const PracticeGame &game);
