// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "TextMarks.h"

#include <QString>
#include <QStringList>

// What a screen reader is given to say while a game runs. A reader cannot
// see the blue marks, so the question text is spoken with the asked blank
// said as "blank", the other blanks as "gap" and each underlined run as
// "underlined: words, end underlined".

// What a word that is not said is said as instead.
inline const QString HiddenWord = QStringLiteral(" choice ");

// text said as one line, ending with a full stop unless it has a mark of
// its own.
QString SpokenSentence(const QString &text);

// The text of a question, its marks said as SpokenQuestion says them, with
// each place where one of words stands (whole words, in any case) said as
// HiddenWord.
QString SpokenTextHiding(const QString &text, const TextMarks &marks, const QStringList &words);

// One answer box as it is named: its number and its caption ("3: cat"), the
// number alone while the box is empty.
QString SpokenChoice(int box, const QString &caption);

// A question as it appears: the instruction, the text with its marks (marks
// applied in order, a later one over an earlier one, as the text box does)
// and the choices, captions[0] being box 1; empty boxes are left out.
QString SpokenQuestion(const QString &instruction, const QString &text, const TextMarks &marks,
                       const QStringList &captions);

// An answer just judged, with the counters it left.
QString SpokenAnswer(bool right, const QString &step, const QString &rightCount, const QString &wrongCount);

// The end of a game.
QString SpokenResult(const QString &rightCount, const QString &wrongCount, const QString &time);
