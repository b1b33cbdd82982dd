// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ReadAloud.h"

#include "SpokenText.h"

QString ReadAloudText(const QString &instruction, const QString &text, const TextMarks &marks,
                      const QStringList &choices, bool textAllowed)
{
    const QString said = SpokenSentence(instruction);
    // A blank text, or one the machine forbids, leaves the instruction alone; otherwise the text
    // follows it as its own sentence with every choice hidden.
    if (!textAllowed || text.trimmed().isEmpty())
        return said;
    return said + u' ' + SpokenSentence(SpokenTextHiding(text, marks, choices));
}
