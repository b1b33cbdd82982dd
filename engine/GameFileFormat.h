// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "GameType.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// How a game file was written, so that the editor writes it back the same
// way: its encoding, its line break and whether its last line ends with one.
struct GameFileFormat
{
    enum class Encoding { Utf8, Utf8WithBom, Windows1252 };

    Encoding encoding = Encoding::Utf8;
    QString lineBreak = QStringLiteral("\r\n");
    bool endsWithLineBreak = true;
    // The file was rich text (RTF); it is written back as plain text.
    bool wasRichText = false;
};

// A game file's question lines, whole (not cut as the game reads them), and
// how it was written.
struct EditedGameFile
{
    QStringList lines;
    GameFileFormat format;
};

// Reads a game file's bytes as the game does (rich text when it reads as
// such, else UTF-8 or Windows-1252) and notes how it was written. A file
// whose line breaks are mixed keeps the first one found.
EditedGameFile ReadEditedGameFile(const QByteArray &bytes);

// The bytes of the lines written in the format. Throws VeskError when a
// character cannot be written in Windows-1252, naming it and its line.
QByteArray GameFileBytes(const QStringList &lines, const GameFileFormat &format);

// The first line (counted from 1) holding a character that Windows-1252
// cannot hold, or 0.
int FirstLineOutsideWindows1252(const QStringList &lines);

// Replaces the file at path with bytes, or leaves it as it was: the bytes
// go to a new file beside it that then takes its place. Throws VeskError
// naming the file and the reason.
void SaveFileAtomically(const QString &path, const QByteArray &bytes);

// The first letters of a game type's file names ("pic", "one", "five",
// "syn", "emo", "style"); the results window tells a result's game type by
// the first two of them.
QString GameFilePrefix(GameType type);

// The file name with the game type's prefix: kept when it starts with the
// prefix's first two letters, else the prefix and a blank put before it;
// ".vesk" is added when missing.
QString WithGameFilePrefix(GameType type, const QString &fileName);

// The games folder of a teacher whose program folder is read-only:
// ~/.local/share/vezezude followed by the game type's folder
// ("/exams/pictures/tests", "/exams/one", ...).
QString TeacherGamesFolder(GameType type);

// The game type of a game file: by the type folder it lies in ("exams/one",
// ...), else by the first two letters of its name; nothing when neither
// tells.
std::optional<GameType> GameTypeOfFile(const QString &path);
