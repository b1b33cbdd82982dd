// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QString>

// What reads text aloud. The program's own speaker lives in a module of its
// own (SpeechModule.h), loaded the first time speech is needed, so that a
// pupil who does not have the instructions read aloud never loads speech.
class Speaker
{
public:
    virtual ~Speaker() = default;

    // "" when the speaker can speak; otherwise why not, in words a pupil's
    // teacher understands.
    virtual QString unavailableReason() const = 0;
    bool available() const { return unavailableReason().isEmpty(); }

    // Says text, cutting short whatever is still being said.
    virtual void say(const QString &text) = 0;
    // Stops saying anything.
    virtual void stop() = 0;
};

// The function of the speech module that makes its speaker; the caller owns
// what it returns.
using MakeSpeaker = Speaker *(*)();
inline constexpr char MakeSpeakerName[] = "vezezudeMakeSpeaker";
