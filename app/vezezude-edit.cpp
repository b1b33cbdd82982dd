// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// vezezude-edit: the teachers' game editor. Without a file it starts a new
// Pictures game; with one it opens that game file.
#include "GameEditor.h"
#include "QtDialogs.h"
#include "VeskApplication.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

namespace {

const char *const Usage = "Usage: vezezude-edit [--machine-hive FILE] [GAME_FILE]\n"
                          "\n"
                          "Opens the VESK Voda game editor, with GAME_FILE when one is given. Questions\n"
                          "are checked against the word list and pictures of the installed program\n"
                          "folder (the value \"location\" of the machine hive, see vezezude-reg).\n"
                          "\n"
                          "Options:\n"
                          "  --machine-hive FILE  read the installed program folder from this hive file\n"
                          "  --help               show this text\n";

} // namespace

int main(int argc, char *argv[])
{
    VeskApplication app(argc, argv);
    app.setDesktopFileName(QStringLiteral("org.example.vezezude.edit"));
    QtDialogs dialogs;
    app.setDialogs(&dialogs);

    QCommandLineParser parser;
    const QCommandLineOption machineHive(QStringLiteral("machine-hive"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption help(QStringLiteral("help"));
    parser.addOptions({machineHive, help});
    // Parsing fails on an unknown option or a --machine-hive without a value, and errorText() then
    // says why. Two or more files parse fine but leave errorText() empty, hence the fallback
    // message. Both cases exit with 2, the bad-usage status vezezude-reg uses too.
    if (!parser.parse(QCoreApplication::arguments()) || parser.positionalArguments().size() > 1) {
        QTextStream(stderr) << "vezezude-edit: "
                            << (parser.errorText().isEmpty() ? QStringLiteral("give one game file at most")
                                                             : parser.errorText())
                            << " (see vezezude-edit --help)\n";
        return 2;
    }
    // --help is honoured only after the arguments parsed cleanly, so "--help a b" still fails with
    // status 2.
    if (parser.isSet(help)) {
        std::fputs(Usage, stdout);
        return 0;
    }

    AppServices services;
    // Only the machine hive can be replaced here; the user hive keeps its default path.
    services.hives = HivePaths::defaults();
    if (parser.isSet(machineHive))
        services.hives.machine = parser.value(machineHive);
    services.dialogs = &dialogs;
    GameEditor editor(services);
    if (!parser.positionalArguments().isEmpty())
        editor.openFile(parser.positionalArguments().constFirst());
    editor.show();
    return QApplication::exec();
}
