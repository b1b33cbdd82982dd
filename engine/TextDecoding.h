// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QByteArray>
#include <QString>

// Content files come from new editors (UTF-8) and old Windows machines
// (Windows-1252). Valid UTF-8 is read as UTF-8 without its byte order mark;
// anything else is read as Windows-1252.
QString DecodeContentText(const QByteArray &bytes);

// One Windows-1252 byte as a character.
QChar Windows1252Char(unsigned char byte);

// Where the bytes stop being text an editor wrote: -1 when they are valid
// UTF-8, or when every byte is a printable Windows-1252 character, a tab or
// a line break; otherwise the offset of the first control character or
// unassigned Windows-1252 byte (a sign of another encoding, or of a file
// that is not text at all).
qsizetype FirstNonTextByte(const QByteArray &bytes);
