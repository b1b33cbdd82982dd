// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "GameType.h"
#include "VeskError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A game file as a teacher assigns it to a class through the school's
// server: read whole and checked the way vezezude-check checks it, since
// every pupil of the class will play it as it stands.
struct GameToAssign
{
    QString name; // the file name, which the pupils' results are kept by
    GameType type = GameType::Pictures;
    QByteArray bytes;
};

// A game that cannot be assigned, with every problem found, each one line
// as vezezude-check prints it ("FILE:LINE: PROBLEM", "FILE: PROBLEM"). The
// message is a line saying so, then the problems, one a line.
class GameRefused : public VeskError
{
public:
    GameRefused(const QString &path, QStringList problems);
    const QStringList &problems() const { return m_problems; }

private:
    QStringList m_problems;
};

// Why a file name cannot be an assigned game's, or an empty string: it is
// written to the pupils' games folders as it stands, so it must be a plain
// file name ending in ".vesk", of at most 255 characters, without control
// characters, folder separators or a leading dot; a name fetched from the
// server is held to it too before a file is written under it.
QString GameFileNameFault(const QString &name);

// Reads the game file at path and checks it: a plain game file name whose
// first two letters give its game type ("pic", "one", ...), no game
// installed under that name (in the program folder or the school's games
// folder, names compared without regard to case: results are kept by the
// name, so the two would be one game), and the contents as vezezude-check
// checks a game file, with the program folder's word list and pictures.
// The installed file itself may be assigned.
//
// Raises GameRefused listing the problems, or VeskError when the file or
// the program folder cannot be read (missing, larger than the program reads
// of a game file, not text).
GameToAssign ReadGameToAssign(const QString &path, const QString &programFolder, const QString &schoolFolder);
