// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "TextMarks.h"

#include <QString>
#include <QStringList>

// What the read-aloud aid says when a question appears, and again when the
// pupil asks for it: the instruction, and the question's text only where
// the machine allows it (textAllowed). The exam tests reading, so the
// choices are never said: not as a list, and not where they stand in the
// text either (a Phrase Style text holds its phrases, an Emotive Word text
// its words), where each is said as HiddenWord. choices are every choice
// of the question, also those of its later blanks or choice points.
QString ReadAloudText(const QString &instruction, const QString &text, const TextMarks &marks,
                      const QStringList &choices, bool textAllowed);
