// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// vezezude-check: checks the game files and the word list of a program
// folder, for teachers who write games by hand, so that a faulty line is
// found before a pupil meets it in the middle of a game.
#include "ContentChecker.h"
#include "GameFolders.h"
#include "RegistryUnit.h"
#include "VeskError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

// Main returns these as the process status: Clean when the report lists no problem, ProblemsFound
// when it lists any, and Failure for bad usage or for a VeskError that stops the check.
enum ExitCode { Clean = 0, ProblemsFound = 1, Failure = 2 };

// --help prints this text unchanged to stdout. Its promises about exit codes and the FILE:LINE
// format rest on report, fail and ContentProblem::toString, so change them together.
const char *const Usage = "Usage: vezezude-check [--machine-hive FILE] [--games-folder FOLDER] [PROGRAM_FOLDER]\n"
                          "\n"
                          "Checks the game files (*.vesk in the six game type folders below exams)\n"
                          "and the word list (exams/words.txt) of a VESK Voda program folder, reading\n"
                          "them as the program does, and reports every problem that a pupil would\n"
                          "otherwise meet in the middle of a game: lines that cannot be turned into a\n"
                          "question, pictures that are missing or not JPEG data, fields missing or\n"
                          "empty, words and phrases missing from their text or that would be\n"
                          "underlined in the wrong place, choices shown twice, lines too long or with\n"
                          "too many fields, text in an unknown encoding, files that cannot be read or\n"
                          "hold no questions, and a missing word list or sample game file\n"
                          "(\"pic animals 1.vesk\").\n"
                          "\n"
                          "Each problem is one line:\n"
                          "  FILE:LINE: PROBLEM   a problem of question line LINE, counted from 1\n"
                          "  FILE: PROBLEM        a problem of the file as a whole\n"
                          "FILE is relative to the program folder, such as exams/one/one animals 1.vesk.\n"
                          "Fields are counted from 0, as in the help page. In a game file saved as\n"
                          "rich text (RTF), LINE counts its paragraphs. A closing line counts the files\n"
                          "checked (game files and the word list), their question lines and the\n"
                          "problems.\n"
                          "\n"
                          "PROGRAM_FOLDER defaults to the installed program folder, the value\n"
                          "\"location\" of the machine hive (see vezezude-reg).\n"
                          "\n"
                          "The game lists also show the games of the school's games folder (the value\n"
                          "\"GamesFolder\" of the machine hive) and of the user's own games folder\n"
                          "(~/.local/share/vezezude), both laid out like the program folder; they are\n"
                          "checked too, their files named by full path. Results are kept by the game\n"
                          "file's name, so where two folders hold a game of the same name (in any\n"
                          "case) the program folder's is shown, then the school's, and the hidden one\n"
                          "is reported.\n"
                          "\n"
                          "Options:\n"
                          "  --machine-hive FILE     read the installed program folder and the school's\n"
                          "                          games folder from this hive file\n"
                          "  --games-folder FOLDER   check this school's games folder instead of the\n"
                          "                          machine hive's\n"
                          "  --help                  show this text\n"
                          "\n"
                          "Exit status: 0 no problems, 1 problems found, 2 the program folder cannot be\n"
                          "read (missing, not a folder, or none given and none installed) or bad usage.\n";

// Always returns Failure, so a caller can end with "return fail(...)". The message goes to stderr,
// which keeps stdout for the report alone.
int fail(const QString &message)
{
    QTextStream(stderr) << "vezezude-check: " << message << '\n';
    return Failure;
}

// Where a game file of a listing stands in the report: relative to the
// program folder, elsewhere by its full path.
QString reportedName(const QString &programFolder, const ListedGame &game, GameType type)
{
    // The match is an exact string comparison of roots. With programFolder "/p" and path
    // "/p/exams/one/x.vesk", mid(2 + 1) drops the folder and its separator, leaving
    // "exams/one/x.vesk". A game under any other root keeps its full path.
    const QString path = game.path(type);
    return game.root == programFolder ? path.mid(programFolder.size() + 1) : path;
}

// The games that no list shows because a folder of more precedence holds
// one of the same name.
QVector<ContentProblem> hiddenGames(const QStringList &roots)
{
    QVector<ContentProblem> problems;
    // Each game type has its own listing, so hidden games are looked up type by type over all
    // roots at once.
    for (int index = 0; index < GameTypeCount; ++index) {
        const GameType type = GameType(index);
        for (const HiddenGame &hidden : ListGames(roots, type).hidden)
            problems.append({reportedName(roots.first(), hidden.game, type), 0,
                             QStringLiteral("hidden by the game of the same name in %1; results are kept by the "
                                            "file name, so pupils see only that one: rename one of them")
                                 .arg(hidden.shownRoot)});
    }
    return problems;
}

// Roots must not be empty: the first one is taken as the program folder, and the rest are games
// folders checked with the same checker.
ContentReport checkAll(const QStringList &roots)
{
    // The other roots are checked by checkers derived from this one through forGamesFolder, so
    // they share whatever it holds of the program folder.
    const ContentChecker checker(roots.first());
    ContentReport report = checker.check();
    for (const QString &root : roots.mid(1)) {
        // A root that is not a folder is skipped. The user's own folder is skipped without a word,
        // because it only appears once a game is saved.
        if (!QFileInfo(root).isDir()) {
            // The user's own folder is there once the editor saved a game;
            // the school's should always be.
            if (root != UserGamesRoot())
                report.problems.append(
                    {root, 0, QStringLiteral("the school's games folder is missing or not a folder")});
            continue;
        }
        // The counts and problems are added into the one report, so the closing summary covers
        // every folder checked.
        const ContentReport games = checker.forGamesFolder(root).check();
        report.files += games.files;
        report.lines += games.lines;
        report.problems += games.problems;
    }
    // Hidden games are appended last, since finding them needs all roots together rather than one
    // folder at a time.
    report.problems += hiddenGames(roots);
    return report;
}

int report(const ContentReport &report)
{
    QTextStream out(stdout);
    for (const ContentProblem &problem : report.problems)
        out << problem.toString() << '\n';
    out << report.summary() << '\n';
    // The exit code depends only on whether any problem was listed; the summary line is printed in
    // either case.
    return report.problems.isEmpty() ? Clean : ProblemsFound;
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object gives QCoreApplication::arguments() to the parser below.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption machineHive(QStringLiteral("machine-hive"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption gamesFolder(QStringLiteral("games-folder"), QString(), QStringLiteral("FOLDER"));
    // --help is a plain option rather than addHelpOption, so the hand-written Usage text is shown
    // instead of Qt's generated one.
    const QCommandLineOption help(QStringLiteral("help"));
    parser.addOptions({machineHive, gamesFolder, help});
    // Parsing fails on an unknown option or an option missing its value; both end as Failure.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText() + " (see vezezude-check --help)");
    if (parser.isSet(help)) {
        std::fputs(Usage, stdout);
        return Clean;
    }
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() > 1)
        return fail(QStringLiteral("give one program folder at most (see vezezude-check --help)"));

    // The defaults are used unless --machine-hive names another file; the hive then gives both the
    // program folder and the school's games folder.
    HivePaths hives = HivePaths::defaults();
    if (parser.isSet(machineHive))
        hives.machine = parser.value(machineHive);
    // value(0) gives an empty string when no folder was given; that case is handled just below.
    QString folder = arguments.value(0);
    if (arguments.isEmpty()) {
        folder = TRegOptions(hives).GetLocation();
        if (folder.isEmpty())
            return fail(QStringLiteral("no program folder given, and the machine hive \"%1\" records none; "
                                       "give one: vezezude-check PROGRAM_FOLDER")
                            .arg(hives.machine));
    }
    // --games-folder replaces the hive's value outright; the hive is read only when the option is
    // absent.
    const QString school = parser.isSet(gamesFolder) ? parser.value(gamesFolder) : TRegOptions(hives).GetGamesFolder();
    try {
        // A VeskError raised anywhere in the check ends it with Failure and no report.
        return report(checkAll(GameRoots(folder, school)));
    } catch (const VeskError &error) {
        return fail(error.message());
    }
}
