// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassResults.h"
#include "QuestionAsShown.h"

#include <QSet>

// What the class window's two sheets show, row by row, kept apart from
// their widgets so that it can be checked without a window.

// "Anna (anna)": a pupil as the sheets name them.
QString PupilCaption(const ClassPupil &pupil);
// The overview's pupils by player, then account: the pupils whose questions
// the hard questions sheet offers after the whole class.
QVector<ClassPupil> PupilsByName(const ClassOverview &overview);

// "67%" for 2/3.
QString PercentText(double share);

// One game file's row of the hard questions sheet: "One Word: animals.vesk",
// and the indexes of its questions in the list shown, in their order.
struct GameFileRow
{
    QString caption;
    QVector<int> questions;
};
// The questions under their game files. The list is ranked per game file, so
// a file's questions follow one another; a file met again later gets a row of
// its own rather than reordering the ranking.
QVector<GameFileRow> GameFileRows(const QVector<HardQuestion> &questions);

// A question's row: the question as the pupils were shown it (where its
// game file on this machine has it, else where it is in its file, said so),
// right first time, pupils, the guessing line and the notes (none for one
// pupil's questions).
QStringList QuestionRowTexts(const HardQuestion &question, const std::optional<ShownQuestion> &shown, bool ofTheClass);
// What a question's row tells on hovering: where the question is, and which
// boxes are listed below it.
QString QuestionRowToolTip(const HardQuestion &question, const std::optional<ShownQuestion> &shown);
// A choice's row below its question: marked right or wrong, its share, how
// often it was picked first, and by whom.
QStringList ChoiceRowTexts(const ChoiceShare &choice);

// The questions at the chosen indexes of the list shown, each once and in
// the order shown, whatever order they were chosen in.
QVector<HardQuestion> QuestionsChosen(const QVector<HardQuestion> &shown, const QSet<int> &chosen);
