// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassResults.h"
#include "QuestionAsShown.h"

#include <QHash>
#include <QIcon>
#include <QWidget>

class QAction;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The class window's hard questions sheet: the questions of the whole class
// or of one pupil, under their game files, each as the pupils were shown it
// (read from its game file on this machine) with its choices below it, the
// right answer first. The teacher selects questions here; what is done with
// them (a practice game, an export, the editor) is the window's.
class HardQuestionsView : public QWidget
{
    Q_OBJECT

public:
    // gameRoots: where the questions' game files are found (GameRoots).
    explicit HardQuestionsView(QStringList gameRoots, QWidget *parent = nullptr);

    // The pupils offered besides the whole class; the pupil chosen stays
    // chosen while they are among them.
    void showPupils(const QVector<ClassPupil> &pupils);
    // The class's questions ranked, and the first answers they were ranked
    // from, which give one pupil's questions.
    void showQuestions(const QVector<HardQuestion> &classQuestions, const QVector<PupilFirstAnswer> &answers);
    void clear();

    // With every box of the line at 0 where the game file here gives them.
    const QVector<HardQuestion> &shownQuestions() const { return m_shown; }
    // Each of them as its row shows it: as the pupils saw it, or where it
    // is in its file when this machine does not hold it.
    const QStringList &shownQuestionTexts() const { return m_shownTexts; }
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
    // A picture decoded once for all the readings of the window.
    QIcon thumbnailOf(const QString &picturePath);
    void addQuestionRow(QTreeWidgetItem *file, int index, const std::optional<ShownQuestion> &shown, bool ofTheClass);
    // The index in the questions shown of the question an item stands for;
    // -1 for a game file's row.
    static int questionIndex(const QTreeWidgetItem *item);

    QStringList m_gameRoots;
    QVector<HardQuestion> m_classQuestions;
    QVector<PupilFirstAnswer> m_firstAnswers;
    QVector<HardQuestion> m_shown; // the class's, or one pupil's
    QStringList m_shownTexts; // of m_shown, in its order
    QHash<QString, QIcon> m_thumbnails; // by picture file
};
