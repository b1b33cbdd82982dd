// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassResults.h"

#include <QWidget>

class QAction;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The class window's hard questions sheet: the questions of the whole class
// or of one pupil, under their game files, each with the choices the pupils
// picked first below it. The teacher selects questions here; what is done
// with them (a practice game, an export, the editor) is the window's.
class HardQuestionsView : public QWidget
{
    Q_OBJECT

public:
    explicit HardQuestionsView(QWidget *parent = nullptr);

    // The pupils offered besides the whole class; the pupil chosen stays
    // chosen while they are among them.
    void showPupils(const QVector<ClassPupil> &pupils);
    // The class's questions ranked, and the first answers they were ranked
    // from, which give one pupil's questions.
    void showQuestions(const QVector<HardQuestion> &classQuestions, const QVector<PupilFirstAnswer> &answers);
    void clear();

    const QVector<HardQuestion> &shownQuestions() const { return m_shown; }
    // None while the whole class is shown.
    std::optional<ClassPupil> chosenPupil() const;
    // A selected game file stands for all its questions, a selected choice
    // for its question; each question once, in the order shown.
    QVector<HardQuestion> selectedQuestions() const;
    // The question of the current row, or of the choice there; none on a
    // game file's row or when no row is current.
    std::optional<HardQuestion> currentQuestion() const;

    QComboBox *WhoCombo = nullptr; // the class first, then each pupil by name
    QTreeWidget *Tree = nullptr; // a row per question, its choices below it
    QPushButton *PracticeButton = nullptr;
    QPushButton *CsvButton = nullptr;
    QPushButton *EditButton = nullptr;
    // "Edit this question": the button, the tree's context menu and its key
    // anywhere in the sheet.
    QAction *EditAction = nullptr;

private:
    void showChosen();
    // The index in the questions shown of the question an item stands for;
    // -1 for a game file's row.
    static int questionIndex(const QTreeWidgetItem *item);

    QVector<HardQuestion> m_classQuestions;
    QVector<PupilFirstAnswer> m_firstAnswers;
    QVector<HardQuestion> m_shown; // the class's, or one pupil's
};
