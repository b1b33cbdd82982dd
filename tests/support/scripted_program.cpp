// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// The program as its main runs it, with scripted dialogs in place of real
// boxes, so that a test can start it as a process of its own and see it end
// without anyone pressing OK. Prints every box shown, one a line with its
// line feeds written as "\n", once the program has ended.
#include "VeskApplication.h"
#include "VeskProgram.h"
#include "support/ScriptedDialogs.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    VeskApplication app(argc, argv);
    ScriptedDialogs dialogs;
    const int status = RunProgram(app, dialogs);
    for (const ScriptedDialogs::Box &box : dialogs.boxes) {
        char *const line = toString(box);
        std::printf("%s\n", QByteArray(line).replace('\n', "\\n").constData());
        delete[] line;
    }
    return status;
}
