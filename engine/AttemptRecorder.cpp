// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AttemptRecorder.h"

#include <QUuid>

#include <chrono>

AttemptClock AttemptClock::system()
{
    // utcNow stamps startedAt and endedAt with wall-clock time; steadyMillis reads
    // std::chrono::steady_clock, which never runs backwards, so an answer's duration cannot turn
    // negative when the system clock is set.
    return {[] { return QDateTime::currentDateTimeUtc(); },
            [] {
                return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count());
            }};
}

AttemptRecorder::AttemptRecorder(AttemptClock clock) : m_clock(std::move(clock))
{}

void AttemptRecorder::start(GameType type, const QString &gameFile, int lines)
{
    // Rebuilding the attempt from scratch drops the answers of any game that was started but never
    // ended.
    m_attempt = Attempt();
    m_attempt.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_attempt.type = type;
    m_attempt.gameFile = gameFile;
    m_attempt.lines = lines;
    m_attempt.startedAt = m_clock.utcNow();
    m_questionShownAt = m_clock.steadyMillis();
    m_running = true;
}

void AttemptRecorder::answered(AttemptAnswer answer)
{
    if (!m_running)
        return;
    const qint64 now = m_clock.steadyMillis();
    // The time runs from the last answer, or from the start: a question shown at 1000 ms and
    // clicked at 3500 ms records 2500.
    answer.millis = now - m_questionShownAt;
    m_questionShownAt = now;
    m_attempt.answers.append(std::move(answer));
}

std::optional<Attempt> AttemptRecorder::end(bool finished, int right, int wrong)
{
    if (!m_running)
        return std::nullopt;
    // Clearing the flag first means a second end() gives nothing; start() rebuilds the attempt
    // that is moved out here.
    m_running = false;
    m_attempt.finished = finished;
    m_attempt.right = right;
    m_attempt.wrong = wrong;
    m_attempt.steps = int(m_attempt.answers.size());
    m_attempt.endedAt = m_clock.utcNow();
    return std::move(m_attempt);
}
