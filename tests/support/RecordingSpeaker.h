// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Speaker.h"

#include <QStringList>

// A speaker that says nothing and remembers what it was asked to say; it
// can speak unless given a reason why not.
class RecordingSpeaker : public Speaker
{
public:
    QStringList said;
    int stops = 0;
    QString reason;

    QString unavailableReason() const override { return reason; }
    void say(const QString &text) override { said << text; }
    void stop() override { ++stops; }
};
