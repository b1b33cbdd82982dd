// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "QtDialogs.h"
#include "VeskApplication.h"
#include "VeskProgram.h"
#include "VeskUnit.h"

int main(int argc, char *argv[])
{
    VeskApplication app(argc, argv);
    QtDialogs dialogs;
    app.setDialogs(&dialogs);

    VeskProgram program;
    if (!program.create(AppServices{HivePaths::defaults(), &dialogs, {}}))
        return 1;
    program.mainWindow()->show();
    return app.exec();
}
