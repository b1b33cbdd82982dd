// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ContentChecker.h"
#include "GameType.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class QUndoStack;

// The questions of a game being edited, one row each, in the columns of the
// game type's form. The question lines as stored are what the model holds;
// the cells are read from them and written back into them, so the form and
// the line as stored never disagree. Every change goes through the undo
// stack, and each changed line is checked again at once by the same checker
// as the command's.
class GameTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // checker may be null: then nothing is checked.
    GameTableModel(GameType type, const ContentChecker *checker, QUndoStack *undo, QObject *parent = nullptr);

    GameType type() const { return m_type; }
    const QStringList &lines() const { return m_lines; }
    // Replaces every line, without undo (a file just opened). The lines are
    // checked in slices from the event loop, so that a large game opens at
    // once; a line that is changed is checked straight away.
    void resetLines(const QStringList &lines);
    // Whether some lines are still waiting for their first check.
    bool checking() const { return m_unchecked > 0; }

    // Changes through the undo stack.
    void setLine(int row, const QString &line);
    void insertLines(int row, const QStringList &lines);
    void removeLines(int row, int count);
    // Takes a question from its row to another, the others closing up.
    void moveLine(int from, int to);

    // Whether a row's line can be edited in the form's cells; a line the form
    // cannot show exactly is edited as stored only.
    bool fitsTheForm(int row) const;
    // The problems of a row as a teacher reads them: "Column: problem".
    QStringList problemTexts(int row) const;
    int problemCount() const { return m_problemCount; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

Q_SIGNALS:
    void problemCountChanged(int count);
    // A cell's text was refused (a "|" or a line break in it).
    void cellRefused(const QString &reason);

private:
    friend class LineCommand;
    friend class RowsCommand;
    friend class MoveCommand;
    // The changes themselves, done and undone by the commands.
    void replaceLine(int row, const QString &line);
    void addLines(int row, const QStringList &lines);
    void dropLines(int row, int count);
    void shiftLine(int from, int to);

    void check(int row);
    void checkSlice();
    void setProblems(int row, QVector<LineProblem> problems);
    QString columnName(int field) const;

    GameType m_type;
    const ContentChecker *m_checker;
    QUndoStack *m_undo;
    int m_columns;
    QStringList m_lines;
    QVector<QVector<LineProblem>> m_problems;
    QVector<bool> m_checked;
    // Whether each line fits the form, found when first asked (every cell
    // painted asks): 1 yes, 0 no, -1 not known yet.
    mutable QVector<signed char> m_fits;
    int m_unchecked = 0;
    int m_problemCount = 0;
};
