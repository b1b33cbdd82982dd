// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// True when the bytes start like a rich-text document ("{\rtf").
bool LooksLikeRtf(const QByteArray &bytes);

// The plain text of a rich-text document: its paragraphs joined by "\n".
// Keeps text, \'hh and \uN escapes; drops control words and skipped
// destinations (font and colour tables, pictures, \* groups and the like).
// Gives nothing when the document is malformed (unbalanced braces, an
// escape cut off at the end), so the caller can fall back to plain text.
std::optional<QString> RtfPlainText(const QByteArray &rtf);
