// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "HardQuestionsView.h"

#include "ClassSheetRows.h"
#include "ColumnsSizedWhenFilled.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

HardQuestionsView::HardQuestionsView(QWidget *parent) : QWidget(parent)
{
    WhoCombo = new QComboBox;
    WhoCombo->setAccessibleName(QStringLiteral("Questions of"));
    WhoCombo->setMinimumContentsLength(16);
    auto *choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Questions of:")));
    choice->addWidget(WhoCombo);
    choice->addStretch();

    Tree = new QTreeWidget;
    Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Tree->setToolTip(QStringLiteral("Select the questions to practise again (Ctrl+click for several, a game file for "
                                    "all its questions); right-click a question to edit it"));
    Tree->setColumnCount(5);
    Tree->setHeaderLabels({QStringLiteral("Question / choice"), QStringLiteral("Right first time"),
                           QStringLiteral("Pupils"), QStringLiteral("Guessing line"), QStringLiteral("Notes")});
    Tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    EditAction = new QAction(QStringLiteral("&Edit this question…"), this);
    EditAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    EditAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    EditAction->setToolTip(QStringLiteral("Open the question's game file in the game editor, at its line"));
    addAction(EditAction);
    Tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    Tree->addAction(EditAction);

    EditButton = new QPushButton(QStringLiteral("&Edit this question…"));
    EditButton->setToolTip(EditAction->toolTip());
    PracticeButton = new QPushButton(QStringLiteral("&Make a practice game…"));
    CsvButton = new QPushButton(QStringLiteral("Export C&SV…"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(EditButton);
    buttons->addWidget(PracticeButton);
    buttons->addWidget(CsvButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(Tree);
    layout->addLayout(buttons);

    connect(EditButton, &QPushButton::clicked, EditAction, &QAction::trigger);
    connect(WhoCombo, &QComboBox::currentIndexChanged, this, &HardQuestionsView::showChosen);
}

void HardQuestionsView::showPupils(const QVector<ClassPupil> &pupils)
{
    const QString chosen = WhoCombo->currentText();
    const QSignalBlocker blocker(WhoCombo);
    WhoCombo->clear();
    WhoCombo->addItem(QStringLiteral("The whole class"));
    for (const ClassPupil &pupil : pupils)
        WhoCombo->addItem(PupilCaption(pupil), QVariant::fromValue(pupil));
    WhoCombo->setCurrentIndex(std::max(0, WhoCombo->findText(chosen)));
}

void HardQuestionsView::showQuestions(const QVector<HardQuestion> &classQuestions,
                                      const QVector<PupilFirstAnswer> &answers)
{
    m_classQuestions = classQuestions;
    m_firstAnswers = answers;
    showChosen();
}

void HardQuestionsView::clear()
{
    m_classQuestions.clear();
    m_firstAnswers.clear();
    m_shown.clear();
    Tree->clear();
}

std::optional<ClassPupil> HardQuestionsView::chosenPupil() const
{
    const QVariant pupil = WhoCombo->currentData();
    if (!pupil.isValid())
        return std::nullopt;
    return pupil.value<ClassPupil>();
}

void HardQuestionsView::showChosen()
{
    const std::optional<ClassPupil> pupil = chosenPupil();
    m_shown = pupil ? MissedQuestions(m_firstAnswers, *pupil) : m_classQuestions;
    const ColumnsSizedWhenFilled sizing(Tree->header());
    Tree->clear();
    for (const GameFileRow &fileRow : GameFileRows(m_shown)) {
        auto *file = new QTreeWidgetItem(Tree, {fileRow.caption});
        file->setExpanded(true);
        for (const int index : fileRow.questions) {
            const HardQuestion &question = m_shown[index];
            auto *item = new QTreeWidgetItem(file, QuestionRowTexts(question, !pupil));
            item->setData(0, Qt::UserRole, index);
            for (const ChoiceShare &choice : question.choiceShares)
                new QTreeWidgetItem(item, ChoiceRowTexts(choice));
        }
    }
}

int HardQuestionsView::questionIndex(const QTreeWidgetItem *item)
{
    if (!item->parent())
        return -1;
    const QTreeWidgetItem *question = item->parent()->parent() ? item->parent() : item;
    return question->data(0, Qt::UserRole).toInt();
}

QVector<HardQuestion> HardQuestionsView::selectedQuestions() const
{
    QSet<int> chosen;
    for (const QTreeWidgetItem *item : Tree->selectedItems()) {
        if (const int index = questionIndex(item); index >= 0) {
            chosen.insert(index);
            continue;
        }
        for (int child = 0; child < item->childCount(); ++child)
            chosen.insert(questionIndex(item->child(child)));
    }
    return QuestionsChosen(m_shown, chosen);
}

std::optional<HardQuestion> HardQuestionsView::currentQuestion() const
{
    const QTreeWidgetItem *item = Tree->currentItem();
    const int index = item ? questionIndex(item) : -1;
    if (index < 0)
        return std::nullopt;
    return m_shown[index];
}
