// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Attempt.h"

#include <QUuid>

// Builds the attempts that tests keep, send and count. It starts from a
// finished Pictures game of "game.vesk" with a new id, played now without
// aids, and no answers; each answer added counts as a step, right or wrong
// as it says.
//
//     const Attempt game = AttemptBuilder().type(GameType::OneWord).lines(3)
//                              .answer({1, 1, "rain", "rain", 8, true, 900});
class AttemptBuilder
{
public:
    AttemptBuilder()
    {
        m_attempt.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_attempt.gameFile = QStringLiteral("game.vesk");
        m_attempt.startedAt = m_attempt.endedAt = QDateTime::currentDateTimeUtc();
        m_attempt.finished = true;
        m_attempt.aids = QString(); // played without aids, as this program records it
    }

    AttemptBuilder &type(GameType type)
    {
        m_attempt.type = type;
        return *this;
    }
    AttemptBuilder &gameFile(const QString &name)
    {
        m_attempt.gameFile = name;
        return *this;
    }
    AttemptBuilder &lines(int lines)
    {
        m_attempt.lines = lines;
        return *this;
    }
    AttemptBuilder &played(const QDateTime &started, const QDateTime &ended)
    {
        m_attempt.startedAt = started;
        m_attempt.endedAt = ended;
        return *this;
    }
    // A game left before its end.
    AttemptBuilder &finished(bool finished)
    {
        m_attempt.finished = finished;
        return *this;
    }
    // The aids in their stored words; nothing for "not recorded".
    AttemptBuilder &aids(const std::optional<QString> &stored)
    {
        m_attempt.aids = stored;
        return *this;
    }
    AttemptBuilder &answer(const AttemptAnswer &given)
    {
        m_attempt.answers.append(given);
        ++(given.right ? m_attempt.right : m_attempt.wrong);
        ++m_attempt.steps;
        return *this;
    }
    AttemptBuilder &answers(const QVector<AttemptAnswer> &given)
    {
        for (const AttemptAnswer &one : given)
            answer(one);
        return *this;
    }

    operator Attempt() const { return m_attempt; }

private:
    Attempt m_attempt;
};
