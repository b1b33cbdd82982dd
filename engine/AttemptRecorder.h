// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Attempt.h"

#include <functional>
#include <optional>

// The clocks an attempt is timed with: the date and time of day in UTC for
// when a game was played, and a steady count of milliseconds for how long an
// answer took, which a change of the system clock does not disturb.
struct AttemptClock
{
    std::function<QDateTime()> utcNow;
    std::function<qint64()> steadyMillis;

    static AttemptClock system();
};

// Gathers the attempt of the game being played, in memory, so that an answer
// costs no more than appending to a list; the attempt is handed over whole
// when the game ends, to be written in one go.
class AttemptRecorder
{
public:
    explicit AttemptRecorder(AttemptClock clock = AttemptClock::system());

    // A new game begins with its first question on screen; an attempt not
    // ended before is dropped.
    void start(GameType type, const QString &gameFile, int lines);
    bool isRunning() const { return m_running; }
    // An answer to the question on screen; its time runs from the showing of
    // that question, which is the previous answer or the start. The next
    // question is on screen at once.
    void answered(AttemptAnswer answer);
    // The game ended, played to its end or left; gives its attempt, or
    // nothing when no game was being recorded.
    std::optional<Attempt> end(bool finished, int right, int wrong);

private:
    AttemptClock m_clock;
    Attempt m_attempt;
    qint64 m_questionShownAt = 0;
    bool m_running = false;
};
