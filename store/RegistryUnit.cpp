// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "RegistryUnit.h"

#include "Fields.h"
#include "HistoryStore.h"
#include "Hive.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>

namespace {

// The names of the five values of a result key and of the machine hive's settings; findValue
// matches names without regard to case, so a value stored as "Time" still reads as "time".
const QString TimeValue = QStringLiteral("time");
const QString DateValue = QStringLiteral("date");
const QString LinesValue = QStringLiteral("lines");
const QString RightValue = QStringLiteral("right");
const QString WrongValue = QStringLiteral("wrong");
const QString LocationValue = QStringLiteral("location");
const QString ResultsServerValue = QStringLiteral("ResultsServer");
const QString GamesFolderValue = QStringLiteral("GamesFolder");

// The game file's name with its extension: the text after the last "/".
// "\" and ":" are ordinary characters of Linux file names, so cutting there
// too would store two games ("one: weather.vesk", "five: weather.vesk")
// under one key.
QString gameKeyName(const QString &gameFile)
{
    // lastIndexOf gives -1 when there is no "/", so mid(0) keeps the whole name; "games/one:
    // weather.vesk" gives "one: weather.vesk".
    return gameFile.mid(gameFile.lastIndexOf(u'/') + 1);
}

// The pointer points into values and is good only while that list lives; of two names that differ
// only in case, the first one in the list wins.
const HiveValue *findValue(const QList<HiveValue> &values, const QString &name)
{
    for (const HiveValue &value : values) {
        if (value.name.compare(name, Qt::CaseInsensitive) == 0)
            return &value;
    }
    return nullptr;
}

[[noreturn]] void failDataType(const QString &name)
{
    throw VeskError(QStringLiteral("Invalid data type for '%1'").arg(name));
}

// A missing string value reads as "".
QString readString(const QList<HiveValue> &values, const QString &name)
{
    const HiveValue *value = findValue(values, name);
    if (!value)
        return {};
    // A value that is present but holds another type (a number) is an error rather than "", so a
    // damaged result is reported and not shown blank.
    const auto *text = std::get_if<QString>(&value->data);
    if (!text)
        failDataType(name);
    return *text;
}

int readInteger(const QList<HiveValue> &values, const QString &name)
{
    const HiveValue *value = findValue(values, name);
    // Unlike readString, a missing number is an error: a result key without its counts cannot be
    // shown.
    if (!value)
        throw VeskError(QStringLiteral("Failed to get data for '%1'").arg(name));
    // Only a 32-bit integer is accepted; a string "5" fails with the data type message.
    const auto *number = std::get_if<qint32>(&value->data);
    if (!number)
        failDataType(name);
    return *number;
}

// Runs a write; a hive that cannot be written fails with the store's
// message naming the first value the write was to set, and the cause (a
// read-only file, a full disk) on a second line, so that the user can act.
template<typename Write>
void writeOrFail(const QString &firstValue, Write write)
{
    try {
        // Only HiveWriteError is turned into the store's message; a VeskError raised inside the
        // write passes on unchanged.
        write();
    } catch (const HiveWriteError &error) {
        throw VeskError(QStringLiteral("Failed to set data for '%1'\n%2").arg(firstValue, error.message()));
    }
}

// A string value of the machine hive's Software\vezezude key, read without
// write access; "" when it cannot be had.
QString machineString(const QString &machineHive, const QString &name)
{
    try {
        // Each call opens the machine hive anew and reads the whole key, to pick out one value.
        const auto values =
            Hive(machineHive, Hive::Access::ReadOnly).values(SplitKeyPath(QStringLiteral("Software\\vezezude")));
        // values is empty when the key is missing; a missing value, or one that is not a string,
        // falls through to "".
        const HiveValue *value = values ? findValue(*values, name) : nullptr;
        if (const auto *text = value ? std::get_if<QString>(&value->data) : nullptr)
            return *text;
    } catch (const VeskError &) {
        // An unreadable or damaged machine hive holds no settings: start-up
        // reports the missing installation folder.
    }
    return {};
}

} // namespace

QString ShortDateFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A format that already has "yyyy" is kept; otherwise every "yy" becomes "yyyy", so "M/d/yy"
    // gives "M/d/yyyy".
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString ShortDateText(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, ShortDateFormat(locale));
}

QString TodayShortDate()
{
    return ShortDateText(QDate::currentDate(), QLocale::system());
}

HivePaths HivePaths::defaults()
{
    // cleanPath folds the ".." of the relative part, so "/usr/bin" and
    // "../etc/vezezude/machine.sqlite" give "/usr/etc/vezezude/machine.sqlite".
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/vezezude/registry.sqlite",
            QDir::cleanPath(QCoreApplication::applicationDirPath()
                            + QStringLiteral("/" VESK_BIN_TO_SYSCONF "/vezezude/machine.sqlite"))};
}

// BaseKey ends in "\", so BaseKey + "players" names the subkey without a separator of its own.
TRegOptions::TRegOptions(const HivePaths &hives) : BaseKey(QStringLiteral("Software\\vezezude\\")), m_hives(hives)
{}

void TRegOptions::AddPlayer(const QString &Name)
{
    // The value's name and data are both Name as given; no trimming happens here.
    writeOrFail(Name, [&] { Hive(m_hives.user).setValues(SplitKeyPath(BaseKey + "players"), {{Name, Name}}); });
}

int TRegOptions::GetPlayers(QStringList &List)
{
    Hive hive(m_hives.user);
    const QStringList key = SplitKeyPath(BaseKey + "players");
    auto values = hive.values(key);
    // A missing players key is created on the first read; the new key is empty, so
    // values.emplace() gives an empty list and List is cleared to no names.
    if (!values) {
        try {
            hive.createKey(key);
        } catch (const HiveWriteError &) {
            return 0;
        }
        values.emplace();
    }
    List.clear();
    // The value names, not their data, make the list; std::as_const keeps the loop from detaching
    // the list.
    for (const HiveValue &value : std::as_const(*values))
        List.append(value.name);
    return int(List.size());
}

namespace {

QStringList resultKey(const QString &baseKey, const QString &player, const QString &gameFile)
{
    // The player and the file name are appended as single path elements, not split, so a "\" in
    // either stays part of that one key name.
    return SplitKeyPath(baseKey + "results") << player << gameKeyName(gameFile);
}

QList<HiveValue> resultValues(const QString &time, int lines, int right, int wrong)
{
    // The date is taken at the moment of the write, not from the game.
    return {{TimeValue, time},
            {DateValue, TodayShortDate()},
            {LinesValue, lines},
            {RightValue, right},
            {WrongValue, wrong}};
}

} // namespace

void TRegOptions::WriteResult(const QString &Player, const QString &GameFile, const QString &Time, int Lines, int Right,
                              int Wrong)
{
    const QStringList key = resultKey(BaseKey, Player, GameFile);
    // A failed write names "time", the first value resultValues sets.
    writeOrFail(TimeValue, [&] { Hive(m_hives.user).setValues(key, resultValues(Time, Lines, Right, Wrong)); });
}

void TRegOptions::WriteResult(const QString &Player, const QString &GameFile, const QString &Time, int Lines, int Right,
                              int Wrong, const Attempt &attempt, HistoryStore::Sending sending)
{
    const QStringList key = resultKey(BaseKey, Player, GameFile);
    writeOrFail(TimeValue, [&] {
        // A HiveWriteError from either the result or keepIn surfaces with the same "time" message.
        Hive(m_hives.user).change([&](HiveChange &change) {
            change.setValues(key, resultValues(Time, Lines, Right, Wrong));
            HistoryStore::keepIn(change, Player, attempt, sending);
        });
    });
}

bool TRegOptions::ReadResult(const QString &Player, const QString &GameFile, QString &Time, QString &Date, int &Lines,
                             int &Right, int &Wrong)
{
    const auto values = Hive(m_hives.user).values(resultKey(BaseKey, Player, GameFile));
    if (!values)
        return false;
    // All five values are read into locals first, so a read that throws leaves the out-arguments
    // as they were.
    const QString time = readString(*values, TimeValue);
    const QString date = readString(*values, DateValue);
    const int lines = readInteger(*values, LinesValue);
    const int right = readInteger(*values, RightValue);
    const int wrong = readInteger(*values, WrongValue);
    Time = time;
    Date = date;
    Lines = lines;
    Right = right;
    Wrong = wrong;
    return true;
}

int TRegOptions::GetResults(const QString &Player, QStringList &List)
{
    // The subkeys of results\<player>; a missing key returns 0 before List is touched.
    const auto games = Hive(m_hives.user).subkeys(SplitKeyPath(BaseKey + "results") << Player);
    if (!games)
        return 0;
    List = *games;
    return int(List.size());
}

bool TRegOptions::DeletePlayer(const QString &Name)
{
    // The trimmed name is used for all three deletions.
    const QString name = TrimBlanksAndControls(Name);
    bool deleted = false;
    Hive(m_hives.user).changeExisting([&](HiveChange &change) {
        const bool nameDeleted = change.deleteValue(SplitKeyPath(BaseKey + "players"), name);
        const bool resultsDeleted = change.deleteKey(SplitKeyPath(BaseKey + "results") << name);
        const bool historyDeleted = HistoryStore::forgetIn(change, name);
        // The three deletes all run before they are joined, so results and history go even when
        // the name was already gone; an unknown name returns false.
        deleted = nameDeleted || resultsDeleted || historyDeleted;
    });
    return deleted;
}

QString TRegOptions::GetLocation()
{
    return machineString(m_hives.machine, LocationValue);
}

QString TRegOptions::GetGamesFolder()
{
    // GamesFolder is trimmed, while GetLocation returns its value as stored, blanks included.
    return machineString(m_hives.machine, GamesFolderValue).trimmed();
}

QString TRegOptions::GetResultsServer()
{
    return ResultsServerOf(m_hives.machine);
}

QString ResultsServerOf(const QString &machineHive)
{
    return machineString(machineHive, ResultsServerValue).trimmed();
}
