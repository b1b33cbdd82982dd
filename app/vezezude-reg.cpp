// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// vezezude-reg: reads and writes the registry hives of VESK Voda, for the
// installation (which writes the installation folder) and for teachers and
// admins who look at, check or back up the records.
#include "HistoryStore.h"
#include "Hive.h"
#include "RegistryUnit.h"
#include "ResultsExport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTextStream>

#include <cstdio>

namespace {

// NotFound and Damaged share the value 1. A caller tells them apart only by the command: check
// exits 1 for damage, every other command for a missing key, value or game.
enum ExitCode { Success = 0, NotFound = 1, Damaged = 1, Failure = 2 };

const char *const Usage = "Usage: vezezude-reg [--user-hive FILE] [--machine-hive FILE] COMMAND\n"
                          "\n"
                          "Reads and writes the registry hives of VESK Voda.\n"
                          "\n"
                          "Commands:\n"
                          "  query  HKCU|HKLM KEY [VALUE]          print the key's values (or one of them),\n"
                          "                                        one a line: NAME<TAB>REG_SZ|REG_DWORD<TAB>DATA\n"
                          "  keys   HKCU|HKLM KEY                  print the names of the key's subkeys, one a line\n"
                          "  set    HKCU|HKLM KEY VALUE sz|dword DATA\n"
                          "                                        write a string or a 32-bit integer value,\n"
                          "                                        creating the key and the hive file as needed\n"
                          "  delete HKCU|HKLM KEY [VALUE]          delete the value, or the key with all below it\n"
                          "  backup HKCU|HKLM FILE                 copy the hive, as it stands between two writes,\n"
                          "                                        into FILE (replaced whole, or left as it was)\n"
                          "  check  HKCU|HKLM                      read every page of the hive and print the\n"
                          "                                        damage found, one problem a line\n"
                          "  history HKCU PLAYER [--csv FILE]      print every game the player played, oldest\n"
                          "                                        first, one a line: DATE<TAB>TYPE<TAB>GAME<TAB>\n"
                          "                                        RIGHT<TAB>WRONG<TAB>TIME<TAB>finished|left<TAB>\n"
                          "                                        AIDS (\"none\", \"not recorded\" or the aids\n"
                          "                                        it was played with), and for a game the\n"
                          "                                        school's server refused,\n"
                          "                                        <TAB>refused: REASON; with --csv, save them to\n"
                          "                                        FILE as CSV instead\n"
                          "  outbox                                print how many games of the user's hive wait\n"
                          "                                        to be sent to the school's server, then the\n"
                          "                                        games it refused, one a line: DATE<TAB>PLAYER\n"
                          "                                        <TAB>GAME<TAB>REASON\n"
                          "  outbox retry                          put the refused games back in the outbox, once\n"
                          "                                        the cause is mended; the program sends them at\n"
                          "                                        its next start or after its next game\n"
                          "\n"
                          "HKCU is the user's hive (players and results), HKLM the machine's (the\n"
                          "installation folder). KEY is a path such as Software\\vezezude\\results\\Anna;\n"
                          "names of keys and values match without regard to case.\n"
                          "\n"
                          "A pupil's size, colours and reading aids are the values of\n"
                          "Software\\vezezude\\settings\\PLAYER in HKCU; the same values of\n"
                          "Software\\vezezude\\settings in HKLM are the machine's defaults, for every\n"
                          "value a pupil has not set: Size dword 100, 150 or 200 (per cent); Colours sz\n"
                          "program, high-contrast or desktop; ReadingFont sz a font family, \"\" for the\n"
                          "program's own; WideSpacing and ReadAloud dword 0 or 1. HKLM alone holds\n"
                          "ReadQuestionText dword 0 or 1: whether reading aloud reads the question's\n"
                          "text as well as its instruction (0 unless set). For example:\n"
                          "  vezezude-reg set HKLM 'Software\\vezezude\\settings' Size dword 150\n"
                          "  vezezude-reg set HKLM 'Software\\vezezude\\settings' ReadQuestionText dword 1\n"
                          "  vezezude-reg set HKCU 'Software\\vezezude\\settings\\Anna' ReadingFont sz Andika\n"
                          "  vezezude-reg query HKCU 'Software\\vezezude\\settings\\Anna'\n"
                          "\n"
                          "Options:\n"
                          "  --user-hive FILE     the user's hive file instead of the program's own\n"
                          "  --machine-hive FILE  the machine's hive file instead of the program's own\n"
                          "  --help               show this text\n"
                          "\n"
                          "Exit status: 0 done, 1 the key or value (for history: any game) does not\n"
                          "exist, 2 bad usage or an error of the hive file. For check: 0 the hive is\n"
                          "sound, 1 it is damaged, 2 it cannot be read.\n";

// A fault in the command line; the message says what is wrong.
struct UsageError
{
    // Written to stderr after "vezezude-reg: " with " (see vezezude-reg --help)" appended by main,
    // which then exits with 2.
    QString message;
};

// A key or value that does not exist.
struct Missing
{
    // Leads to exit status 1; the message names the key, value or player that was looked for.
    QString message;
};

// A hive that the full check found damaged.
struct Damage
{
    // Printed after the problem lines, which check has already written to stdout; the exit status
    // is 1.
    QString message;
};

// The name is compared in upper case, so "hkcu" and "Hkey_Current_User" match as well. It is used
// both to pick the hive and to restrict history to the user's hive.
bool isUserRoot(const QString &root)
{
    const QString upper = root.toUpper();
    return upper == u"HKCU" || upper == u"HKEY_CURRENT_USER";
}

// Only the two short and two long root names are accepted; anything else is a usage error (status
// 2) before any hive file is opened.
Hive hiveOf(const QString &root, const HivePaths &hives)
{
    const QString upper = root.toUpper();
    if (isUserRoot(root))
        return Hive(hives.user);
    if (upper == u"HKLM" || upper == u"HKEY_LOCAL_MACHINE")
        return Hive(hives.machine);
    throw UsageError{QStringLiteral("unknown root \"%1\" (HKCU or HKLM)").arg(root)};
}

// Each name from SplitKeyPath is checked with KeyNameFault, and the first non-empty fault is
// thrown as a usage error. An empty list stands for the root key, which remove refuses to delete.
QStringList keyNames(const QString &path)
{
    const QStringList names = SplitKeyPath(path);
    for (const QString &name : names) {
        const QString fault = KeyNameFault(name);
        if (!fault.isEmpty())
            throw UsageError{fault};
    }
    return names;
}

// arguments[0] is the command itself, so size()-1 counts the root and what follows it. For
// example, "query HKCU KEY" has size 3, giving a count of 2, which lies within 2..3.
void requireArguments(const QStringList &arguments, int least, int most)
{
    if (arguments.size() - 1 < least || arguments.size() - 1 > most)
        throw UsageError{QStringLiteral("wrong number of arguments for \"%1\"").arg(arguments.first())};
}

// A linear, case-insensitive search that returns the first match. The pointer points into values,
// so it is valid only while that list lives.
const HiveValue *findValue(const QList<HiveValue> &values, const QString &name)
{
    for (const HiveValue &value : values) {
        if (value.name.compare(name, Qt::CaseInsensitive) == 0)
            return &value;
    }
    return nullptr;
}

// A dword prints in signed decimal, so a stored -1 shows as "-1". Any data that is not a qint32 is
// read as a string.
QString valueLine(const HiveValue &value)
{
    if (const auto *number = std::get_if<qint32>(&value.data))
        return value.name + "\tREG_DWORD\t" + QString::number(*number);
    return value.name + "\tREG_SZ\t" + std::get<QString>(value.data);
}

QList<HiveValue> existingValues(const Hive &hive, const QString &key)
{
    // values() is empty only when the key is absent. A key that exists but has no values yields an
    // empty list, so query prints nothing and exits 0.
    const auto values = hive.values(keyNames(key));
    if (!values)
        throw Missing{QStringLiteral("the key \"%1\" does not exist").arg(key)};
    return *values;
}

void query(const Hive &hive, const QStringList &arguments, QTextStream &out)
{
    requireArguments(arguments, 2, 3);
    const QList<HiveValue> values = existingValues(hive, arguments[2]);
    // Size 3 means no VALUE was given: every value is printed, in the order the hive returns them.
    if (arguments.size() == 3) {
        for (const HiveValue &value : values)
            out << valueLine(value) << '\n';
        return;
    }
    const HiveValue *value = findValue(values, arguments[3]);
    if (!value)
        throw Missing{QStringLiteral("the value \"%1\" does not exist").arg(arguments[3])};
    out << valueLine(*value) << '\n';
}

void keys(const Hive &hive, const QStringList &arguments, QTextStream &out)
{
    // Exactly a root and a key; the subkey names are printed as the hive returns them.
    requireArguments(arguments, 2, 2);
    const auto names = hive.subkeys(keyNames(arguments[2]));
    if (!names)
        throw Missing{QStringLiteral("the key \"%1\" does not exist").arg(arguments[2])};
    for (const QString &name : *names)
        out << name << '\n';
}

HiveData parseData(const QString &type, const QString &data)
{
    // The type is matched case-sensitively, so "SZ" or "DWORD" is rejected.
    if (type == u"sz")
        return data;
    if (type != u"dword")
        throw UsageError{QStringLiteral("unknown value type \"%1\" (sz or dword)").arg(type)};
    bool ok = false;
    // toInt fails outside the qint32 range, so 4294967295 is refused rather than wrapped. A
    // negative number such as "-5" reaches here as data because main treats everything after the
    // command as positional.
    const qint32 number = data.toInt(&ok, 10);
    if (!ok)
        throw UsageError{QStringLiteral("\"%1\" is not a 32-bit decimal integer").arg(data)};
    return number;
}

void set(Hive &hive, const QStringList &arguments)
{
    requireArguments(arguments, 5, 5);
    const QStringList key = keyNames(arguments[2]);
    // parseData runs before setValues is called, so a bad type or number throws before the hive is
    // touched.
    hive.setValues(key, {{arguments[3], parseData(arguments[4], arguments[5])}});
}

void remove(Hive &hive, const QStringList &arguments)
{
    requireArguments(arguments, 2, 3);
    const QStringList key = keyNames(arguments[2]);
    // Size 4 means a VALUE was named: only that value goes, and the key stays even if it is left
    // empty.
    if (arguments.size() == 4) {
        if (!hive.deleteValue(key, arguments[3]))
            throw Missing{QStringLiteral("the value \"%1\" does not exist").arg(arguments[3])};
        return;
    }
    // An empty name list is the root; deleting it is refused as bad usage rather than passed to
    // the hive.
    if (key.isEmpty())
        throw UsageError{QStringLiteral("the root key cannot be deleted")};
    if (!hive.deleteKey(key))
        throw Missing{QStringLiteral("the key \"%1\" does not exist").arg(arguments[2])};
}

void backUp(const Hive &hive, const QStringList &arguments)
{
    requireArguments(arguments, 2, 2);
    hive.backUp(arguments[2]);
}

// check takes only the root. Every problem goes to stdout, and the Damage thrown afterwards turns
// into exit status 1 in main.
void check(const Hive &hive, const QStringList &arguments, QTextStream &out)
{
    requireArguments(arguments, 1, 1);
    const QStringList problems = hive.check();
    const QString file = u'"' + QDir::toNativeSeparators(hive.fileName()) + u'"';
    if (problems.isEmpty()) {
        out << "The registry file " << file << " shows no damage.\n";
        return;
    }
    for (const QString &problem : problems)
        out << problem << '\n';
    throw Damage{QStringLiteral("The registry file %1 is damaged.").arg(file)};
}

void history(const Hive &hive, const QStringList &arguments, QTextStream &out)
{
    requireArguments(arguments, 2, 4);
    if (!isUserRoot(arguments[1]))
        throw UsageError{QStringLiteral("the history is kept in the user's hive (HKCU)")};
    const bool toCsv = arguments.size() == 5 && arguments[3] == u"--csv";
    if (arguments.size() != 3 && !toCsv)
        throw UsageError{QStringLiteral("history takes a player and, optionally, --csv FILE")};
    const QString &player = arguments[2];
    // The history is read through the hive's own file name, so --user-hive applies to it. No game
    // at all is reported as Missing, with status 1, even when --csv was asked for.
    const QVector<AttemptSummary> games = HistoryStore(hive.fileName()).progress(player).attempts;
    if (games.isEmpty())
        throw Missing{QStringLiteral("no game of \"%1\" is kept").arg(player)};
    if (toCsv) {
        // The CSV is built from the games alone, so refusal reasons appear only in the text
        // output.
        WriteExportFile(arguments[4], HistoryCsv(games));
        return;
    }
    // Refusals are indexed by attempt id so each game is looked up once. If two refusals share an
    // id, the later one replaces the earlier.
    QHash<QString, QString> refusals;
    for (const RefusedAttempt &refused : HistoryStore(hive.fileName()).refused())
        refusals.insert(refused.attempt.id, refused.reason);
    for (const AttemptSummary &game : games) {
        QStringList cells = HistoryCells(game);
        // A refused game gets one more cell at the end of its line; other games keep their usual
        // cells.
        if (const auto refused = refusals.constFind(game.id); refused != refusals.cend())
            cells.append(QStringLiteral("refused: ") + *refused);
        out << cells.join(u'\t') << '\n';
    }
}

// The outbox is the user's; the command's arguments follow "outbox".
void outbox(const HivePaths &hives, const QStringList &arguments, QTextStream &out)
{
    // outbox takes no root: it always works on the user hive, whichever path --user-hive gave it.
    HistoryStore history(hives.user);
    // Only the exact word "retry" as the one argument after "outbox" retries. The message
    // distinguishes one game from several, e.g. "Put 3 refused games back in the outbox".
    if (arguments.size() == 2 && arguments[1] == u"retry") {
        const int retried = history.retryRefused();
        if (retried == 0)
            out << "No refused game is set aside.\n";
        else
            out << "Put " << retried << (retried == 1 ? " refused game" : " refused games")
                << " back in the outbox; the program sends " << (retried == 1 ? "it" : "them")
                << " at its next start or after its next game.\n";
        return;
    }
    // Any other extra argument is bad usage, so "outbox list" exits with 2.
    if (arguments.size() != 1)
        throw UsageError{QStringLiteral("outbox takes nothing or \"retry\"")};
    out << "Waiting to be sent: " << history.queuedCount() << '\n';
    for (const RefusedAttempt &refused : history.refused()) {
        // The end time is shown in local time, to the minute.
        out << refused.attempt.endedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) << '\t'
            << refused.player << '\t' << refused.attempt.gameFile << '\t' << refused.reason << '\n';
    }
}

// Runs the command in arguments (command, root, its arguments).
void run(const QStringList &arguments, const HivePaths &hives, QTextStream &out)
{
    if (arguments.isEmpty())
        throw UsageError{QStringLiteral("no command given")};
    const QString &command = arguments.first();
    // outbox is dispatched before the root check because its second argument, if any, is "retry"
    // and not a root.
    if (command == u"outbox") {
        outbox(hives, arguments, out);
        return;
    }
    if (arguments.size() < 2)
        throw UsageError{QStringLiteral("wrong number of arguments for \"%1\"").arg(command)};
    // The root is resolved before the command is recognised. So "frob XX" reports an unknown root,
    // while "frob HKCU" reports an unknown command.
    Hive hive = hiveOf(arguments[1], hives);
    if (command == u"query")
        query(hive, arguments, out);
    else if (command == u"keys")
        keys(hive, arguments, out);
    else if (command == u"set")
        set(hive, arguments);
    else if (command == u"delete")
        remove(hive, arguments);
    else if (command == u"backup")
        backUp(hive, arguments);
    else if (command == u"check")
        check(hive, arguments, out);
    else if (command == u"history")
        history(hive, arguments, out);
    else
        throw UsageError{QStringLiteral("unknown command \"%1\"").arg(command)};
}

// Returns the code so that main can return fail(...) in one step.
int fail(ExitCode code, const QString &message)
{
    QTextStream(stderr) << "vezezude-reg: " << message << '\n';
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    // Everything after the command belongs to it, even "-5" as data.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption userHive(QStringLiteral("user-hive"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption machineHive(QStringLiteral("machine-hive"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption help(QStringLiteral("help"));
    parser.addOptions({userHive, machineHive, help});
    // An unknown option before the command, or an option missing its value, exits with 2.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(Failure, parser.errorText() + " (see vezezude-reg --help)");
    if (parser.isSet(help)) {
        std::fputs(Usage, stdout);
        return Success;
    }

    // Each hive path starts from the program's defaults and can be replaced on its own.
    HivePaths hives = HivePaths::defaults();
    if (parser.isSet(userHive))
        hives.user = parser.value(userHive);
    if (parser.isSet(machineHive))
        hives.machine = parser.value(machineHive);

    QTextStream out(stdout);
    try {
        run(parser.positionalArguments(), hives, out);
    } catch (const UsageError &error) {
        return fail(Failure, error.message + " (see vezezude-reg --help)");
    } catch (const Missing &missing) {
        return fail(NotFound, missing.message);
    } catch (const Damage &damage) {
        // stdout is flushed first so the problem lines printed by check come before the summary on
        // stderr.
        out.flush();
        return fail(Damaged, damage.message);
    } catch (const VeskError &error) {
        // Errors raised by the hive or history code, such as an unreadable file, exit with 2 and
        // print their own message.
        return fail(Failure, error.message());
    }
    return Success;
}
