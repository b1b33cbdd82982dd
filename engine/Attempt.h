// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "GameType.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

// One answer of a game, as the pupil gave it.
struct AttemptAnswer
{
    int line = 0; // question line, counted from 1 as a text editor counts
    int point = 0; // blank or choice point of the line, from 1; 1 where a line asks once
    QString caption; // the caption of the box clicked
    QString rightCaption; // the caption of the right box
    int choices = 0; // how many boxes were offered
    bool right = false;
    qint64 millis = 0; // from the question's showing to the click

    bool operator==(const AttemptAnswer &other) const
    {
        return line == other.line && point == other.point && caption == other.caption
            && rightCaption == other.rightCaption && choices == other.choices && right == other.right
            && millis == other.millis;
    }
};

// One game as it ended: played to its end, or left before it (another tab,
// another Start Game, Exit, a fault in the file).
struct Attempt
{
    QString id; // random UUID, the attempt's key wherever it is kept
    GameType type = GameType::Pictures;
    QString gameFile; // the game file's name with its extension
    int lines = 0; // question lines of the game file
    int right = 0;
    int wrong = 0;
    int steps = 0; // steps answered
    QDateTime startedAt; // UTC
    QDateTime endedAt; // UTC
    bool finished = false;
    QVector<AttemptAnswer> answers;
    // The aids the game was played with, in their stored words ("" for
    // none); nothing where they were not recorded, as by an older program.
    std::optional<QString> aids = std::nullopt;
};
