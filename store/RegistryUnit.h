// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "HistoryStore.h"

#include <QString>
#include <QStringList>

class QDate;
class QLocale;

// A date in a locale's short date format, with the year always in four
// digits ("12/13/2026" in en_US, "13.12.2026" in de_DE): a two-digit year
// cannot tell 1926 from 2026 in a record kept for years.
QString ShortDateText(const QDate &date, const QLocale &locale);
// The format of that text in the locale, for a date box that shows the same.
QString ShortDateFormat(const QLocale &locale);
// Today's date so, in the user's locale: the date stored with a result and
// shown by the windows.
QString TodayShortDate();

// The libpq connection string of the school's results server, the machine
// hive's value "ResultsServer" of Software\vezezude, read without write
// access; "" when none is set (the results stay on this machine) or the hive
// cannot be read.
QString ResultsServerOf(const QString &machineHive);

// The two hive files: the user's (HKEY_CURRENT_USER: players and results)
// and the machine's (HKEY_LOCAL_MACHINE: the installation folder).
struct HivePaths
{
    QString user;
    QString machine;

    // The user hive "vezezude/registry.sqlite" in the user's data folder
    // (~/.local/share); the machine hive "../etc/vezezude/machine.sqlite"
    // beside the folder of the running executable, so that an installation
    // into any prefix finds its own.
    static HivePaths defaults();
};

// The store of players and results. A caller creates one, calls one
// operation and drops it; every operation is one transaction on the hive
// files and nothing is kept between operations. Errors are raised as
// VeskError with the message for the user.
class TRegOptions
{
public:
    explicit TRegOptions(const HivePaths &hives);

    const QString BaseKey;

    // Adds the string value Name = Name to the players key; adding a name
    // again (in any case) leaves one entry.
    void AddPlayer(const QString &Name);
    // Replaces List by the players in the order they were added and returns
    // their count; creates the players key if it is missing. When the key
    // cannot be created, returns 0 and leaves List as it was.
    int GetPlayers(QStringList &List);
    // Stores the result of Player for the file name of GameFile (the text
    // after its last "/") with today's date, replacing all five values of an
    // earlier result, or none of them if it fails.
    void WriteResult(const QString &Player, const QString &GameFile, const QString &Time, int Lines, int Right,
                     int Wrong);
    // The same, and the game's attempt into Player's history (and, to be
    // sent, the outbox) in the same transaction: all are stored, or nothing.
    void WriteResult(const QString &Player, const QString &GameFile, const QString &Time, int Lines, int Right,
                     int Wrong, const Attempt &attempt, HistoryStore::Sending sending);
    // Reads the result of Player for GameFile; false, with the out-arguments
    // untouched, when there is none.
    bool ReadResult(const QString &Player, const QString &GameFile, QString &Time, QString &Date, int &Lines,
                    int &Right, int &Wrong);
    // Replaces List by the names of the games Player has a result for,
    // ascending without regard to case, and returns their count; returns 0
    // and leaves List as it was when the player has no results key.
    int GetResults(const QString &Player, QStringList &List);
    // Deletes the name (blanks and controls around it trimmed), the results,
    // the history of attempts and the settings in one transaction. True if any of them was
    // deleted.
    bool DeletePlayer(const QString &Name);
    // The installation folder from the machine hive, read without write
    // access; "" when the hive or the value is missing or cannot be read.
    QString GetLocation();
    // The school's games folder, laid out like the program folder, from the
    // machine hive (value "GamesFolder", read as GetLocation reads its
    // value); "" when none is named.
    QString GetGamesFolder();
    // ResultsServerOf the machine hive.
    QString GetResultsServer();

private:
    HivePaths m_hives;
};
