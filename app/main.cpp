// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "QtDialogs.h"
#include "VeskApplication.h"
#include "VeskProgram.h"

int main(int argc, char *argv[])
{
    VeskApplication app(argc, argv);
    QtDialogs dialogs;
    return RunProgram(app, dialogs);
}
