// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// vezezude-class: the school's results server for admins and teachers:
// creating and upgrading its schema, defining classes, reports, forgetting
// a pupil, assigning games to classes, and the state of the server and of
// this account's sending.
#include "AssignedGameRows.h"
#include "ClassReport.h"
#include "ClassServer.h"
#include "ClassWindow.h"
#include "GameToAssign.h"
#include "HistoryStore.h"
#include "Hive.h"
#include "QtDialogs.h"
#include "RegistryUnit.h"
#include "ResultsExport.h"
#include "ServerSql.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

// NotFound answers a thrown Missing and Failure answers usage, server and other errors; main maps
// each exception to one of them.
enum ExitCode { Success = 0, NotFound = 1, Failure = 2 };

// --help prints this text unchanged to stdout; no option carries its own description.
const char *const Usage = "Usage: vezezude-class [--server CONN] [--machine-hive FILE] [--user-hive FILE] [COMMAND]\n"
                          "\n"
                          "Keeps the class results of VESK Voda on the school's PostgreSQL server.\n"
                          "Without a command, opens the teachers' window over the class results.\n"
                          "\n"
                          "Commands:\n"
                          "  init [--pupils-role ROLE] [--teachers-role ROLE] [--pupil-connections N]\n"
                          "        create the schema on the server, or upgrade it to this program's\n"
                          "        version, and give the pupils' role (default vezezude_pupils) and the\n"
                          "        teachers' role (default vezezude_teachers) their rights; run by the\n"
                          "        login that is to own the schema. ROLE is written in lower-case letters\n"
                          "        a-z, digits and \"_\", starts with a letter or \"_\" and is at most 63\n"
                          "        bytes long, as PostgreSQL keeps names without quotes. Each login in the\n"
                          "        pupils' role may hold N sessions at once (default 20, or as the last\n"
                          "        init set it), none running a statement or an open transaction longer\n"
                          "        than 10 seconds; run init again after adding pupils' logins\n"
                          "  status\n"
                          "        the server's and the schema's versions and the results stored\n"
                          "  class add CLASS [--player PLAYER --account ACCOUNT]...\n"
                          "        define a class, and add pupils to it\n"
                          "  class remove CLASS [--player PLAYER --account ACCOUNT]...\n"
                          "        remove pupils from a class, or without pupils the class itself\n"
                          "        (its pupils' results stay)\n"
                          "  class list [CLASS]\n"
                          "        the classes and their numbers of pupils (NAME<TAB>PUPILS), or the\n"
                          "        pupils of one class (PLAYER<TAB>ACCOUNT)\n"
                          "  report [--class CLASS] [--player PLAYER] [--type TYPE] [--since DATE] [--csv FILE]\n"
                          "        per pupil and game type the games, right and wrong answers, success\n"
                          "        rate and last game, with each class's sums; to FILE as CSV\n"
                          "  forget --player PLAYER --account ACCOUNT\n"
                          "        delete everything the server holds of a pupil; whatever of theirs\n"
                          "        still arrives later is dropped\n"
                          "  game assign FILE --class CLASS [--until DATE]\n"
                          "        check the game file as vezezude-check does (with the word list and\n"
                          "        pictures of the program folder that the machine hive names), then\n"
                          "        assign it to a class until the end of DATE, or until withdrawn; the\n"
                          "        pupils' programs fetch it from the server. The file's name starts as\n"
                          "        its game type's names do (\"pic\", \"one\", \"five\", \"syn\", \"emo\",\n"
                          "        \"style\") and is no installed game's name. Assigned again with\n"
                          "        changes, a game becomes its next version, for every class holding it\n"
                          "  game list [--class CLASS]\n"
                          "        the games the classes hold, ended ones too: CLASS<TAB>GAME<TAB>TYPE\n"
                          "        <TAB>VERSION<TAB>LAST DAY (- for none)<TAB>ASSIGNED BY<TAB>ASSIGNED AT\n"
                          "  game withdraw GAME --class CLASS\n"
                          "        take a game (by its file name) from a class; its results stay\n"
                          "  game results GAME --class CLASS\n"
                          "        whether a game the class holds helped: per pupil PUPIL<TAB>STATE<TAB>\n"
                          "        BEST<TAB>LAST since it was assigned, then the class's facility (the\n"
                          "        share of first attempts right) on its questions before and since\n"
                          "\n"
                          "A pupil is a player name together with the database login that sent the\n"
                          "player's results (ACCOUNT). TYPE is a game type as its tab names it\n"
                          "(\"One Word\"); DATE is YYYY-MM-DD: --since counts the games played from the\n"
                          "start of that day on, whenever they reached the server, and --until is the\n"
                          "last day on which a class holds a game.\n"
                          "\n"
                          "Options:\n"
                          "  --server CONN        the server as a libpq connection string (\"host=… dbname=…\n"
                          "                       user=…\" or \"service=…\"); without it, the machine hive's\n"
                          "                       value Software\\vezezude\\ResultsServer. Put no password in\n"
                          "                       it: every account on this machine can read a command's\n"
                          "                       arguments while it runs. The password comes from\n"
                          "                       PGPASSWORD, ~/.pgpass, or is asked for at the terminal\n"
                          "  --machine-hive FILE  the machine's hive file instead of the program's own\n"
                          "  --user-hive FILE     the user's hive file instead of the program's own\n"
                          "  --help               show this text\n"
                          "\n"
                          "Exit status: 0 done, 1 nothing found, 2 bad usage or an error.\n";

// A fault in the command line; the message says what is wrong.
struct UsageError
{
    // Main adds a pointer to --help after the message and exits with Failure.
    QString message;
};

// Nothing matched: no games for a report, no such class or pupil.
struct Missing
{
    // Main flushes stdout before printing this on stderr and exits with NotFound, so any output
    // already written still appears.
    QString message;
};

// Each option exists once here, so parser.isSet can be asked about the very objects main
// registered, and requireShape can tell them apart by address.
struct Options
{
    // The descriptions are left empty because the Usage text is written by hand.
    QCommandLineOption server{QStringLiteral("server"), QString(), QStringLiteral("CONN")};
    QCommandLineOption machineHive{QStringLiteral("machine-hive"), QString(), QStringLiteral("FILE")};
    QCommandLineOption userHive{QStringLiteral("user-hive"), QString(), QStringLiteral("FILE")};
    QCommandLineOption help{QStringLiteral("help")};
    QCommandLineOption pupilsRole{QStringLiteral("pupils-role"), QString(), QStringLiteral("ROLE")};
    QCommandLineOption teachersRole{QStringLiteral("teachers-role"), QString(), QStringLiteral("ROLE")};
    QCommandLineOption pupilConnections{QStringLiteral("pupil-connections"), QString(), QStringLiteral("N")};
    QCommandLineOption player{QStringLiteral("player"), QString(), QStringLiteral("PLAYER")};
    QCommandLineOption account{QStringLiteral("account"), QString(), QStringLiteral("ACCOUNT")};
    QCommandLineOption className{QStringLiteral("class"), QString(), QStringLiteral("CLASS")};
    QCommandLineOption type{QStringLiteral("type"), QString(), QStringLiteral("TYPE")};
    QCommandLineOption since{QStringLiteral("since"), QString(), QStringLiteral("DATE")};
    QCommandLineOption csv{QStringLiteral("csv"), QString(), QStringLiteral("FILE")};
    QCommandLineOption until{QStringLiteral("until"), QString(), QStringLiteral("DATE")};

    // The options that belong to one command or another.
    QList<const QCommandLineOption *> commandOptions() const
    {
        // --server, the hive files and --help are left out: they go with any command and so are
        // never refused by requireShape.
        return {&pupilsRole, &teachersRole, &pupilConnections, &player, &account, &className, &type, &since,
                &csv,        &until};
    }
};

// Holds references to the parser, the options and the output stream, so it must not outlive them;
// run builds it on the stack.
struct Command
{
    const QCommandLineParser &parser;
    const Options &options;
    // For "class add 7a" this holds "class", "add" and "7a"; the options are not among them.
    QStringList arguments; // the positional ones: the command and its own
    QTextStream &out;
};

// Refuses options of other commands and a wrong number of arguments.
void requireShape(const Command &command, int arguments, int mostArguments,
                  const QList<const QCommandLineOption *> &allowed)
{
    // Any command option that is set but not in allowed is refused, and the message names it by
    // its first name, such as "--until does not go with \"init\"".
    for (const QCommandLineOption *option : command.options.commandOptions()) {
        if (command.parser.isSet(*option) && !allowed.contains(option))
            throw UsageError{QStringLiteral("--%1 does not go with \"%2\"")
                                 .arg(option->names().first(), command.arguments.mid(0, arguments).join(u' '))};
    }
    // arguments counts the words a command needs and mostArguments how many more it may take.
    // "class list 7a" with 2 and 1 gives 3 - 2 = 1, which is accepted; "class add" with 3 gives
    // -1, which is refused.
    const int given = int(command.arguments.size()) - arguments;
    if (given < 0 || given > mostArguments)
        throw UsageError{
            QStringLiteral("wrong number of arguments for \"%1\"").arg(command.arguments.mid(0, arguments).join(u' '))};
}

// The --player and --account options, paired in the order given.
QVector<ClassPupil> pupilsOf(const Command &command)
{
    // values() keeps the order of the command line, and pairing goes by index. "--player A
    // --player B --account x --account y" pairs A with x and B with y, however the options are
    // interleaved.
    const QStringList players = command.parser.values(command.options.player);
    const QStringList accounts = command.parser.values(command.options.account);
    if (players.size() != accounts.size())
        throw UsageError{QStringLiteral("each --player needs its --account")};
    QVector<ClassPupil> pupils;
    for (qsizetype i = 0; i < players.size(); ++i) {
        // An option given as an empty string, such as --player "", is refused rather than stored
        // as a blank pupil.
        if (players[i].isEmpty() || accounts[i].isEmpty())
            throw UsageError{QStringLiteral("a pupil needs a player name and an account")};
        pupils.append({players[i], accounts[i]});
    }
    return pupils;
}

// "1 class", "3 classes", "2 pupils".
QString counted(qint64 count, const char *noun)
{
    const QString name = QString::fromLatin1(noun);
    // A count of 1 keeps the noun as it is, and every other count, 0 included, adds "es" after a
    // final s or "s" otherwise: "1 class", "0 classes", "2 pupils".
    return QString::number(count) + u' ' + (count == 1 ? name : name + (name.endsWith(u's') ? "es" : "s"));
}

QString pupilText(const ClassPupil &pupil)
{
    return QStringLiteral("%1 (%2)").arg(pupil.player, pupil.account);
}

// Accepts a game type by its tab's caption, without regard to case or
// blanks: "One Word", "one word", "oneword".
GameType parseGameType(const QString &text)
{
    // Only spaces are removed before the case is folded, so "oneword" and "ONE WORD" both match a
    // caption "One Word".
    const auto squeezed = [](QString name) { return name.remove(u' ').toLower(); };
    QStringList captions;
    // The first caption that matches wins. If none does, all captions are collected so that the
    // error can list the accepted ones.
    for (int type = 0; type < GameTypeCount; ++type) {
        const QString caption = GameTypeCaption(GameType(type));
        if (squeezed(caption) == squeezed(text))
            return GameType(type);
        captions.append(caption);
    }
    throw UsageError{QStringLiteral("unknown game type \"%1\" (%2)").arg(text, captions.join(QStringLiteral(", ")))};
}

QDate parseDate(const QString &text)
{
    // A text that is not a valid ISO date, a day that does not exist included, gives an invalid
    // QDate and is refused.
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        throw UsageError{QStringLiteral("\"%1\" is not a date (YYYY-MM-DD)").arg(text)};
    return date;
}

// The start of the day in this machine's time zone.
QDateTime parseSince(const QString &text)
{
    // Midnight local time is used, so --since counts games from the start of that day on this
    // machine's clock.
    return parseDate(text).startOfDay();
}

void init(ClassServer &server, const Command &command)
{
    // Only the word "init" is allowed, with no further arguments and only the role and connection
    // options.
    requireShape(command, 1, 0,
                 {&command.options.pupilsRole, &command.options.teachersRole, &command.options.pupilConnections});
    std::optional<int> pupilConnections;
    if (command.parser.isSet(command.options.pupilConnections)) {
        bool number = false;
        // toInt sets number to false for text such as "abc"; "0" passes the parse but fails the
        // check of 1 or more.
        pupilConnections = command.parser.value(command.options.pupilConnections).toInt(&number);
        if (!number || *pupilConnections < 1)
            throw UsageError{QStringLiteral("--pupil-connections takes a number of 1 or more")};
    }
    // This stays nullopt unless a role option is given. When only one is given, the other keeps
    // the value that ServerRoles{} starts with.
    std::optional<ServerRoles> roles;
    if (command.parser.isSet(command.options.pupilsRole) || command.parser.isSet(command.options.teachersRole)) {
        roles = ServerRoles{};
        if (command.parser.isSet(command.options.pupilsRole))
            roles->pupils = command.parser.value(command.options.pupilsRole);
        if (command.parser.isSet(command.options.teachersRole))
            roles->teachers = command.parser.value(command.options.teachersRole);
    }
    // init returns the schema version found before it ran. 0 means there was none, a lower number
    // means an upgrade was made, and anything else means nothing changed.
    const int before = server.init(roles, pupilConnections);
    if (before == 0)
        command.out << "Created the schema, version " << ServerSchemaVersion << ".\n";
    else if (before < ServerSchemaVersion)
        command.out << "Upgraded the schema from version " << before << " to " << ServerSchemaVersion << ".\n";
    else
        command.out << "The schema is up to date, version " << ServerSchemaVersion << ".\n";
}

void status(ClassServer &server, const Command &command, const QString &userHive)
{
    requireShape(command, 1, 0, {});
    // The games this account played here that wait in its outbox.
    command.out << "Waiting to be sent from this account: " << HistoryStore(userHive).queuedCount() << '\n';
    const ServerStatus state = server.status();
    command.out << "Server: PostgreSQL " << state.serverVersion << ", database \"" << state.database << "\", login \""
                << state.login << "\"\n";
    // Each early return stops before fields whose values would mean nothing: an unreadable schema,
    // a missing one, or one with a problem.
    if (!state.readable) {
        command.out << "Schema: not readable by this login\n";
        return;
    }
    if (state.schemaVersion == 0) {
        command.out << "Schema: none (run \"vezezude-class init\")\n";
        return;
    }
    command.out << "Schema: version " << state.schemaVersion << '\n';
    if (!state.schemaProblem.isEmpty()) {
        command.out << "Problem: " << state.schemaProblem << '\n';
        return;
    }
    command.out << "Attempts stored: " << state.attempts << " (" << counted(state.pupils, "pupil") << ", "
                << counted(state.classes, "class") << ")\n";
}

void classAdd(ClassServer &server, const Command &command)
{
    // The shape is "class add CLASS", with only --player and --account allowed.
    requireShape(command, 3, 0, {&command.options.player, &command.options.account});
    const QString &name = command.arguments[2];
    if (name.isEmpty())
        throw UsageError{QStringLiteral("a class needs a name")};
    // Pupils are parsed before the class is defined, so an unpaired --player changes nothing on
    // the server.
    const QVector<ClassPupil> pupils = pupilsOf(command);
    server.defineClass(name);
    for (const ClassPupil &pupil : pupils)
        server.addToClass(name, pupil);
}

void classRemove(ClassServer &server, const Command &command)
{
    requireShape(command, 3, 0, {&command.options.player, &command.options.account});
    const QString &name = command.arguments[2];
    const QVector<ClassPupil> pupils = pupilsOf(command);
    // Without pupils the whole class is removed; removeClass returning false means no such class
    // existed.
    if (pupils.isEmpty()) {
        if (!server.removeClass(name))
            throw Missing{QStringLiteral("there is no class \"%1\"").arg(name)};
        return;
    }
    QStringList notMembers;
    // Every pupil is tried and the ones that fail are collected, so a single Missing names them
    // all while the others are still removed.
    for (const ClassPupil &pupil : pupils) {
        if (!server.removeFromClass(name, pupil))
            notMembers.append(pupilText(pupil));
    }
    if (!notMembers.isEmpty())
        throw Missing{QStringLiteral("not in class \"%1\": %2").arg(name, notMembers.join(QStringLiteral(", ")))};
}

void classList(ClassServer &server, const Command &command)
{
    // The shape is "class list" with at most one class name after it.
    requireShape(command, 2, 1, {});
    if (command.arguments.size() == 2) {
        const QVector<ClassSummary> classes = server.classes();
        if (classes.isEmpty())
            throw Missing{QStringLiteral("no classes are defined")};
        for (const ClassSummary &summary : classes)
            command.out << summary.name << '\t' << summary.members << '\n';
        return;
    }
    const QString &name = command.arguments[2];
    const auto members = server.members(name);
    // An empty optional means there is no such class. A class with no pupils prints nothing and
    // still succeeds.
    if (!members)
        throw Missing{QStringLiteral("there is no class \"%1\"").arg(name)};
    for (const ClassPupil &pupil : *members)
        command.out << pupil.player << '\t' << pupil.account << '\n';
}

void classCommand(ClassServer &server, const Command &command)
{
    // value(1) is empty when "class" stands alone, and then the final else refuses it.
    const QString action = command.arguments.value(1);
    if (action == u"add")
        classAdd(server, command);
    else if (action == u"remove")
        classRemove(server, command);
    else if (action == u"list")
        classList(server, command);
    else
        throw UsageError{QStringLiteral("\"class\" takes add, remove or list")};
}

void report(ClassServer &server, const Command &command)
{
    const Options &options = command.options;
    requireShape(command, 1, 0, {&options.className, &options.player, &options.type, &options.since, &options.csv});
    ReportFilter filter;
    // value() returns an empty string when an option is absent, so an empty className or player is
    // what the filter gets for "no filter".
    filter.className = command.parser.value(options.className);
    filter.player = command.parser.value(options.player);
    if (command.parser.isSet(options.type))
        filter.type = parseGameType(command.parser.value(options.type));
    if (command.parser.isSet(options.since))
        filter.since = parseSince(command.parser.value(options.since));

    const QVector<PupilTypeRow> rows = server.overview(filter);
    const QVector<ReportLine> lines = ClassReportLines(rows);
    // The CSV file is written even when no games match; text is printed only when there are lines.
    if (command.parser.isSet(options.csv))
        WriteExportFile(command.parser.value(options.csv), ClassReportCsv(lines));
    else if (!lines.isEmpty())
        command.out << ClassReportText(lines);
    // Missing is thrown only after output or the file is written, so a report with no games still
    // leaves its file but exits with NotFound.
    if (!HasGames(rows))
        throw Missing{QStringLiteral("no games match")};
}

void forget(ClassServer &server, const Command &command)
{
    requireShape(command, 1, 0, {&command.options.player, &command.options.account});
    const QVector<ClassPupil> pupils = pupilsOf(command);
    // pupilsOf accepts any number of pairs, so exactly one is required here.
    if (pupils.size() != 1)
        throw UsageError{QStringLiteral("\"forget\" takes one --player with its --account")};
    const qint64 held = server.forget(pupils.first());
    // No deleted games gives NotFound, yet the message still says that later arrivals are dropped,
    // as the success line does.
    if (held == 0)
        throw Missing{QStringLiteral("the server held no games of %1; whatever of theirs still arrives is dropped")
                          .arg(pupilText(pupils.first()))};
    command.out << "Deleted " << counted(held, "game") << " of " << pupilText(pupils.first())
                << "; whatever of theirs still arrives is dropped.\n";
}

QString requiredClass(const Command &command)
{
    // The check cannot tell a missing --class from --class "", so both are refused; arguments[1]
    // is the action, such as "withdraw".
    const QString name = command.parser.value(command.options.className);
    if (name.isEmpty())
        throw UsageError{QStringLiteral("\"game %1\" needs --class").arg(command.arguments[1])};
    return name;
}

// The game file read and checked against the program folder that the
// machine hive names, before anything is sent.
GameToAssign gameToAssign(const QString &path, const HivePaths &hives)
{
    TRegOptions options(hives);
    // The game is checked with the word list and pictures of the hive's program folder. The same
    // hive's school games folder goes along to ReadGameToAssign.
    const QString programFolder = options.GetLocation();
    if (programFolder.isEmpty())
        throw VeskError(QStringLiteral("the machine hive \"%1\" names no program folder, whose word list and "
                                       "pictures a game is checked with")
                            .arg(hives.machine));
    return ReadGameToAssign(path, programFolder, options.GetGamesFolder());
}

void gameAssign(ClassServer &server, const Command &command, const GameToAssign &game)
{
    const QString className = requiredClass(command);
    // When --until is absent the date stays invalid, which the message below prints as "until
    // withdrawn".
    QDate until;
    if (command.parser.isSet(command.options.until))
        until = parseDate(command.parser.value(command.options.until));
    // assignGame returns the version under which the game is now held; the message reports it.
    const int version = server.assignGame(game, className, until);
    command.out << "Assigned \"" << game.name << "\" (version " << version << ") to class \"" << className << "\" "
                << (until.isValid() ? QStringLiteral("until the end of %1").arg(until.toString(Qt::ISODate))
                                    : QStringLiteral("until withdrawn"))
                << ".\n";
}

void gameList(ClassServer &server, const Command &command)
{
    const QString className = command.parser.value(command.options.className);
    // An empty className, given when --class is absent, is passed as it is, and the message then
    // speaks of all assignments rather than one class's.
    const QVector<GameAssignment> assignments = server.assignments(className);
    if (assignments.isEmpty())
        throw Missing{className.isEmpty() ? QStringLiteral("no games are assigned")
                                          : QStringLiteral("class \"%1\" holds no games").arg(className)};
    for (const GameAssignment &assignment : assignments) {
        // The output is tab-separated, with "-" standing for no last day, so scripts can split
        // each line on tabs.
        command.out << assignment.className << '\t' << assignment.name << '\t' << GameTypeCaption(assignment.type)
                    << '\t' << assignment.version << '\t'
                    << (assignment.until.isValid() ? assignment.until.toString(Qt::ISODate) : QStringLiteral("-"))
                    << '\t' << assignment.assignedBy << '\t' << PlayedAtText(assignment.assignedAt) << '\n';
    }
}

void gameWithdraw(ClassServer &server, const Command &command)
{
    // The name is passed exactly as typed; withdrawGame returning false means the class does not
    // hold it.
    const QString &name = command.arguments[2];
    const QString className = requiredClass(command);
    if (!server.withdrawGame(name, className))
        throw Missing{QStringLiteral("class \"%1\" holds no game \"%2\"").arg(className, name)};
    command.out << "Withdrew \"" << name << "\" from class \"" << className << "\"; its results stay.\n";
}

void gameResults(ClassServer &server, const Command &command)
{
    const QString className = requiredClass(command);
    // Both sides are compared through GameNameKey, so the typed name only has to match by that
    // key; the stored name found is what is sent on to assignedGameResults.
    const QString key = GameNameKey(command.arguments[2]);
    const QVector<GameAssignment> held = server.assignments(className);
    const auto game = std::find_if(held.cbegin(), held.cend(), [&](const GameAssignment &assignment) {
        return GameNameKey(assignment.name) == key;
    });
    if (game == held.cend())
        throw Missing{QStringLiteral("class \"%1\" holds no game \"%2\"").arg(className, command.arguments[2])};
    const AssignedGameResults results = server.assignedGameResults(className, game->name);
    for (const AssignedGamePlays &plays : results.pupils)
        command.out << PlaysRowTexts(plays).join(u'\t') << '\n';
    command.out << "Facility before it was assigned: " << FacilityText(results.before) << '\n'
                << "Facility since: " << FacilityText(results.since) << '\n';
}

// Declared ahead because gameCommand below calls connect, which is defined after it.
std::unique_ptr<ClassServer> connect(const QString &server, ServerTimeouts timeouts);

// The game to assign is checked before the server is reached, so that a
// faulty one costs no login.
void gameCommand(const QString &server, const Command &command, const HivePaths &hives)
{
    const Options &options = command.options;
    const QString action = command.arguments.value(1);
    // The lambda delays logging in until the command's shape and the game file have passed their
    // checks. Its timeouts match those run uses for the other commands.
    const auto connection = [&] { return connect(server, ServerTimeouts{10, 120}); };
    if (action == u"assign") {
        // The shape is checked before the file is read, so a wrong command line never opens the
        // game file.
        requireShape(command, 3, 0, {&options.className, &options.until});
        const GameToAssign game = gameToAssign(command.arguments[2], hives);
        gameAssign(*connection(), command, game);
    } else if (action == u"list") {
        requireShape(command, 2, 0, {&options.className});
        gameList(*connection(), command);
    } else if (action == u"withdraw") {
        requireShape(command, 3, 0, {&options.className});
        gameWithdraw(*connection(), command);
    } else if (action == u"results") {
        requireShape(command, 3, 0, {&options.className});
        gameResults(*connection(), command);
    } else {
        throw UsageError{QStringLiteral("\"game\" takes assign, list, withdraw or results")};
    }
}

// The server named by --server, or by the machine hive.
QString connectionString(const QCommandLineParser &parser, const Options &options, const QString &machineHive)
{
    // An explicit --server that is blank is refused rather than falling back to the hive.
    if (parser.isSet(options.server)) {
        if (parser.value(options.server).trimmed().isEmpty())
            throw UsageError{QStringLiteral("--server needs a connection string")};
        return parser.value(options.server);
    }
    const QString configured = ResultsServerOf(machineHive);
    if (!configured.isEmpty())
        return configured;
    // A missing server is treated as a usage fault, so the message points to --help and the exit
    // code is Failure.
    throw UsageError{QStringLiteral("no results server: give --server, or set ResultsServer in the machine hive's "
                                    "key Software\\vezezude")};
}

// A line typed at the terminal without showing it; nothing when the
// standard input is no terminal (a script, CI).
std::optional<QString> askPasswordAtTerminal()
{
    // When standard input is not a terminal, nullopt makes connect rethrow the original login
    // error instead of waiting for input.
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    termios shown{};
    if (::tcgetattr(STDIN_FILENO, &shown) != 0)
        return std::nullopt;
    termios hidden = shown;
    // Only echo is turned off; line editing and the Enter key still work as usual.
    hidden.c_lflag &= ~tcflag_t(ECHO);
    // The prompt goes to stderr, so stdout still holds only the command's output.
    std::fputs("Password for the results server: ", stderr);
    std::fflush(stderr);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    std::string line;
    // Reading stops at a newline or at EOF. The newline is not kept, and an EOF right away yields
    // an empty password that is still tried.
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        line += char(c);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &shown);
    // The Enter key was not echoed, so a newline is written to end the prompt's line.
    std::fputs("\n", stderr);
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

// Logs in, asking once at the terminal for the password where the server
// refuses the login without one (or with the one PGPASSWORD or ~/.pgpass
// gave).
std::unique_ptr<ClassServer> connect(const QString &server, ServerTimeouts timeouts)
{
    // The first try uses no password of its own. Only a login refusal leads to asking, and only
    // once: a refusal with the typed password propagates from the second make_unique.
    try {
        return std::make_unique<ClassServer>(server, timeouts);
    } catch (const ServerError &error) {
        if (error.cause() != ServerError::Cause::Login)
            throw;
        const std::optional<QString> password = askPasswordAtTerminal();
        if (!password)
            throw;
        return std::make_unique<ClassServer>(server, timeouts, *password);
    }
}

// The defaults are used unless --user-hive or --machine-hive replace a path; the other path keeps
// its default.
HivePaths hivePaths(const QCommandLineParser &parser, const Options &options)
{
    HivePaths hives = HivePaths::defaults();
    if (parser.isSet(options.userHive))
        hives.user = parser.value(options.userHive);
    if (parser.isSet(options.machineHive))
        hives.machine = parser.value(options.machineHive);
    return hives;
}

// The teachers' window; the password, where libpq needs one, is asked in it.
int runWindow(int argc, char *argv[], const QCommandLineParser &parser, const Options &options)
{
    // Only this path creates a QApplication, and main creates a QCoreApplication only when there
    // is a command, so exactly one application object exists.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VESK Voda"));
    QtDialogs dialogs;
    const HivePaths hives = hivePaths(parser, options);
    QString server;
    try {
        // Errors are shown in a dialog, because the window may be started with no terminal to read
        // stderr.
        server = connectionString(parser, options, hives.machine);
    } catch (const UsageError &error) {
        dialogs.showMessage(error.message);
        return Failure;
    } catch (const VeskError &error) {
        dialogs.showMessage(error.message());
        return Failure;
    }
    // Practice games are made of the game files installed on this machine,
    // the folder its machine hive names; the game editor opened from the
    // window reads the same hive.
    AppServices services;
    services.hives = hives;
    services.dialogs = &dialogs;
    // The window receives the connection string rather than a connection, and logs in itself.
    TClassForm window(server, services);
    window.show();
    return QApplication::exec();
}

void run(const QCommandLineParser &parser, const Options &options, QTextStream &out)
{
    const QStringList arguments = parser.positionalArguments();
    // main calls run only when there are positional arguments, so first() always has an element.
    const QString &name = arguments.first();
    static const QStringList commands = {QStringLiteral("init"),   QStringLiteral("status"), QStringLiteral("class"),
                                         QStringLiteral("report"), QStringLiteral("forget"), QStringLiteral("game")};
    // An unknown command is refused before the hives or the server are read, so a typo does not
    // first need a configured server.
    if (!commands.contains(name))
        throw UsageError{QStringLiteral("unknown command \"%1\"").arg(name)};

    const HivePaths hives = hivePaths(parser, options);
    const QString server = connectionString(parser, options, hives.machine);
    const Command command{parser, options, arguments, out};
    if (name == u"init") {
        // An upgrade of a large school's schema may take long: no request
        // timeout, the administrator is watching.
        init(*connect(server, ServerTimeouts{10, 0}), command);
        return;
    }
    if (name == u"game") {
        // gameCommand makes its own connection, and only after its checks, so no connection is
        // opened here.
        gameCommand(server, command, hives);
        return;
    }
    // The remaining commands share one connection, which is released when run returns or throws.
    const std::unique_ptr<ClassServer> connection = connect(server, ServerTimeouts{10, 120});
    if (name == u"status")
        status(*connection, command, hives.user);
    else if (name == u"class")
        classCommand(*connection, command);
    else if (name == u"report")
        report(*connection, command);
    else
        forget(*connection, command);
}

// Returns the code it is given, so callers can write "return fail(...)" with NotFound or Failure.
int fail(ExitCode code, const QString &message)
{
    QTextStream(stderr) << "vezezude-class: " << message << '\n';
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    // The arguments are decoded by hand because no application object exists yet: which kind to
    // create depends on whether a command is given.
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    QCommandLineParser parser;
    const Options options;
    parser.addOptions({options.server, options.machineHive, options.userHive, options.help, options.pupilsRole,
                       options.teachersRole, options.pupilConnections, options.player, options.account,
                       options.className, options.type, options.since, options.csv, options.until});
    // Parsing fails on an unknown option or an option missing its value, before any application
    // object exists.
    if (!parser.parse(arguments))
        return fail(Failure, parser.errorText() + " (see vezezude-class --help)");
    if (parser.isSet(options.help)) {
        std::fputs(Usage, stdout);
        return Success;
    }
    // With no command the window opens; --server and the hive options still apply to it.
    if (parser.positionalArguments().isEmpty())
        return runWindow(argc, argv, parser, options);

    // A QCoreApplication is enough for the command line, which shows no window.
    QCoreApplication app(argc, argv);

    QTextStream out(stdout);
    try {
        run(parser, options, out);
    } catch (const UsageError &error) {
        return fail(Failure, error.message + " (see vezezude-class --help)");
    } catch (const Missing &missing) {
        // Flushing stdout first means lines already printed, such as the rows of a listing, are
        // written before the message on stderr.
        out.flush();
        return fail(NotFound, missing.message);
    } catch (const ServerError &error) {
        // The admin at the command line may see libpq's own words on the
        // connection string; nobody else is shown them.
        if (error.adminDetail().isEmpty())
            return fail(Failure, error.message());
        // The message's last character is dropped, then libpq's detail and a closing period are
        // added.
        return fail(Failure, error.message().chopped(1) + QStringLiteral(": ") + error.adminDetail() + u'.');
    } catch (const VeskError &error) {
        return fail(Failure, error.message());
    }
    // Every command that returns without throwing exits with Success.
    return Success;
}
