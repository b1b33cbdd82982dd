// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "VeskApplication.h"

#include <QTemporaryDir>
#include <QTest>

// The program runs a command once the mouse press, click or key that asked
// for it has been delivered, so window tests turn the event loop
// (QCoreApplication::processEvents) after each simulated input.
//
// The main of a window test suite: runs the suite inside the program's own
// application class, so errors escaping event handlers reach the general
// error handler as they do in the program. Each suite has data, settings
// and cache folders of its own: the game lists read the user's games
// folder, which the editor's suite writes while the others run beside it.
#define VESK_GUI_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        const QTemporaryDir home;                                                                                      \
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})                                \
            qputenv(name, home.filePath(QString::fromLatin1(name)).toLocal8Bit());                                     \
        VeskApplication app(argc, argv);                                                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
