// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassResults.h"
#include "GameText.h"

#include <QHash>

// What the pupils were shown of a hard question, rebuilt from its game line
// with the game's own field rules, for the teacher to read instead of a
// line number.
struct ShownQuestion
{
    // One Word and Five Words: the sentence with the word asked as the
    // game's blank (every word asked, where the pupils were asked different
    // ones). Synonyms: the sentence with the underlined word in [brackets].
    // Phrase Style: the text around the choice point, its phrases in
    // [brackets]. Emotive Word: the passage. Pictures: the picture's name.
    QString text;
    // Pictures: the picture file, where the game looks for it; empty for the
    // other types and for a name the game would refuse.
    QString picturePath;
    // Every box the pupils were offered, where the line alone fixes them
    // (ChoicesFixedByLine); empty where the wrong ones were drawn for each.
    QStringList choices;
};

// The question as the game built it from line, or nothing when the line no
// longer holds it: a right answer the pupils were shown is not where the
// game takes it from (the game file has been changed since).
std::optional<ShownQuestion> QuestionOfLine(const HardQuestion &question, const QString &line);

// The game files of the hard questions as this machine has them, each read
// once: a list of questions often holds many of one file.
class QuestionGameFiles
{
public:
    // roots: GameRoots, the program folder first.
    explicit QuestionGameFiles(QStringList roots) : m_roots(std::move(roots)) {}

    // What the pupils were shown, or nothing when no games folder here
    // holds the question's game file, the file cannot be read, or its line
    // no longer holds the question.
    std::optional<ShownQuestion> shown(const HardQuestion &question);

private:
    const GameText *gameText(const QString &path);

    QStringList m_roots;
    QHash<QString, std::optional<GameText>> m_texts; // by path; nothing when unreadable
};
