// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassServer.h"

#include <QLocale>

// What the class window's assigned games sheet shows, row by row, kept apart
// from its widgets so that it can be checked without a window.

// A share of first attempts right is given only from this many first
// attempts on: with fewer, one pupil's click moves it by a fifth or more.
constexpr int MinFirstAttemptsForFacility = 10;

// A game the class holds: name, type, version, the last day ("until
// withdrawn" without one), who assigned it and on which day, dates in the
// program's four-digit short date of locale.
QStringList AssignmentRowTexts(const GameAssignment &assignment, const QLocale &locale = QLocale::system());

// A pupil's games of the assigned game: pupil, state ("not started",
// "played once", "played 3 times"), best and last rate ("–" without).
QStringList PlaysRowTexts(const AssignedGamePlays &plays);

// "5 of 8 pupils have played it."
QString PlayedSummary(const QVector<AssignedGamePlays> &pupils);

// One facility figure with what it rests on: "40% right (of 15 first
// attempts)", or, below MinFirstAttemptsForFacility, that there are too
// few to tell, and how many there are.
QString FacilityText(const FirstAttempts &firsts);

// What facility means and how the two figures are counted, for the teacher
// to read beside them.
QString FacilityExplanation();
