// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ContentChecks.h"
#include "GameType.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class GameText;
struct TFields;

// One problem found in a program folder.
struct ContentProblem
{
    QString file; // relative to the program folder, with "/" between folders
    int line = 0; // the question line, counted from 1; 0 for the file as a whole
    QString text;

    // "FILE:LINE: TEXT", or "FILE: TEXT" for the file as a whole.
    QString toString() const;
};

// One problem of a question line and the field it stands at.
struct LineProblem
{
    int field = WholeLine; // counted from 0, or WholeLine
    QString text;
};

struct ContentReport
{
    int files = 0; // game files and the word list that were found
    int lines = 0; // question lines of the game files
    QVector<ContentProblem> problems;

    // "Checked 21 files, 187 lines: 3 problems."
    QString summary() const;
};

// Checks the content of a program folder the way the program reads it, so
// that the fault of a hand-written game file is found by its teacher and not
// by a pupil in the middle of a game: lines the question builder cannot
// build, pictures that cannot be shown, words and phrases that would be
// marked in the wrong place or offered twice, text that would be cut or
// misread, and missing files without which the program does not run.
class ContentChecker
{
public:
    // Reads the word list, which the checks of One Word and Five Words lines
    // use. Throws VeskError when programFolder is missing, not a folder or
    // cannot be read.
    explicit ContentChecker(const QString &programFolder);

    // Checks the word list, the sample game file and every game file of the
    // six game type folders, in that order; the problems of a file come in
    // the order of its lines, those of the whole file first.
    ContentReport check() const;
    // A checker of another folder laid out like the program folder (the
    // school's or the user's games folder) with this one's word list: its
    // check() reads the game files alone, their pictures from root, and
    // names the files by their full path.
    ContentChecker forGamesFolder(const QString &root) const;

    // Checks the bytes of a game file of the given type as check() checks
    // each game file (text that is no text, no question lines, each line's
    // problems), naming it file in the report.
    ContentReport checkGameBytes(GameType type, const QByteArray &bytes, const QString &file) const;

    // The problems of line index of a game file of the given type.
    QStringList lineProblems(GameType type, const GameText &text, int index) const;
    // The same problems, each with the field it stands at, for showing them
    // beside the field where a teacher types it.
    QVector<LineProblem> lineProblemsAtFields(GameType type, const GameText &text, int index) const;

private:
    void checkGameFile(GameType type, const QString &relativePath, ContentReport &report) const;
    QVector<LineProblem> picturesProblems(const TFields &fields) const;
    // Why a picture of the images folder cannot be shown, or an empty string.
    QString pictureFault(const QString &picture) const;
    // The bytes of a text file, or nothing when it cannot be read; adds the
    // reason it cannot be read, or the first sign that it is not text.
    std::optional<QByteArray> readText(const QString &relativePath, QVector<ContentProblem> &problems) const;
    QString path(const QString &relativePath) const;
    // The engine's messages name files by their full path; the report names
    // them relative to the program folder.
    QString withRelativePaths(const QString &message) const;

    QString m_folder;
    QStringList m_wordList;
    QVector<ContentProblem> m_wordListProblems;
    bool m_wordListFound = false;
    bool m_gamesFolderOnly = false;

    struct PictureVerdict
    {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        QString fault;
    };
    mutable QHash<QString, PictureVerdict> m_pictures;
};
