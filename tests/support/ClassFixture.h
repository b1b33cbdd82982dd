// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

// The classes and the game the class window's suites read.

#include "ClassServer.h"
#include "support/SchoolServer.h"

#include <QByteArray>

// A One Word game of three questions: "cat" on line 1, "red" on line 2,
// "sun" on line 3.
inline const QByteArray AnimalsGame = "The|black|cat|slept|on|the|garden|wall|all|afternoon.\r\n"
                                      "She|painted|the|old|front|door|bright|red|last|summer.\r\n"
                                      "The|sun|rose|slowly|over|the|quiet|green|hills|today.\r\n";

// Class 5A: Anna and Ben, each on a login of their own, and Cleo and Dan on
// the shared pupils' login; class 5B: Eve, on the shared login. Enrolled by
// the school's teacher; returns the server's error, "" when all went in.
inline QString enrolClasses(const SchoolServer &school)
{
    return errorOf([&] {
        ClassServer teacher(school.connectionAs(QStringLiteral("teacher")));
        teacher.addToClass("5A", {"Anna", "anna"});
        teacher.addToClass("5A", {"Ben", "ben"});
        teacher.addToClass("5A", {"Cleo", "pupils"});
        teacher.addToClass("5A", {"Dan", "pupils"});
        teacher.addToClass("5B", {"Eve", "pupils"});
    });
}
