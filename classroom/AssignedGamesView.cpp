// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AssignedGamesView.h"

#include "AssignedGameRows.h"
#include "ColumnsSizedWhenFilled.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A flat list: no tree decoration, whole-row focus, and columns sized to their contents.
QTreeWidget *newList(const QString &name, const QStringList &headers)
{
    auto *list = new QTreeWidget;
    list->setAccessibleName(name);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

// Each cell's text is also its tooltip, so a cut-off cell can still be read whole. The item is
// created as the list's own.
void addRow(QTreeWidget *list, const QStringList &texts)
{
    auto *item = new QTreeWidgetItem(list, texts);
    for (int column = 0; column < texts.size(); ++column)
        item->setToolTip(column, texts[column]);
}

QLabel *newFigureLabel()
{
    auto *label = new QLabel;
    label->setWordWrap(true);
    // Selectable so that a teacher can copy a figure.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

AssignedGamesView::AssignedGamesView(QWidget *parent) : QWidget(parent)
{
    // The headers follow the order of AssignmentRowTexts.
    GamesList = newList(QStringLiteral("Games assigned to the class"),
                        {QStringLiteral("Game"), QStringLiteral("Type"), QStringLiteral("Version"),
                         QStringLiteral("Last day"), QStringLiteral("Assigned by"), QStringLiteral("Assigned on")});
    AssignButton = new QPushButton(QStringLiteral("&Assign to class…"));
    AssignButton->setAccessibleDescription(QStringLiteral("Sends a game file to a class's machines"));
    WithdrawButton = new QPushButton(QStringLiteral("&Withdraw"));
    WithdrawButton->setAccessibleDescription(QStringLiteral("Takes the chosen game off the class's machines; "
                                                            "its results stay"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AssignButton);
    buttons->addWidget(WithdrawButton);
    buttons->addStretch();

    PlayedLabel = newFigureLabel();
    BeforeLabel = newFigureLabel();
    SinceLabel = newFigureLabel();
    ExplanationLabel = newFigureLabel();
    ExplanationLabel->setText(FacilityExplanation());
    PupilsList =
        newList(QStringLiteral("Pupils' games of the chosen game"),
                {QStringLiteral("Pupil"), QStringLiteral("State"), QStringLiteral("Best"), QStringLiteral("Last")});
    auto *helped = new QGroupBox(QStringLiteral("Did it help?"));
    auto *helpedLayout = new QVBoxLayout(helped);
    helpedLayout->addWidget(PlayedLabel);
    helpedLayout->addWidget(BeforeLabel);
    helpedLayout->addWidget(SinceLabel);
    helpedLayout->addWidget(ExplanationLabel);
    helpedLayout->addWidget(PupilsList, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GamesList, 1);
    layout->addLayout(buttons);
    layout->addWidget(helped, 2);

    // Each change of row clears the figures and asks for the new game's results.
    connect(GamesList, &QTreeWidget::currentItemChanged, this, &AssignedGamesView::chooseGame);
    connect(AssignButton, &QPushButton::clicked, this, &AssignedGamesView::assignWanted);
    // With no current row, Withdraw does nothing.
    connect(WithdrawButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<GameAssignment> game = chosenGame())
            Q_EMIT withdrawWanted(*game);
    });
    // Starts empty, with Withdraw off.
    clear();
}

void AssignedGamesView::showAssignments(const QVector<GameAssignment> &assignments)
{
    // Read before the list is cleared, since chosenGame depends on the current row and on
    // m_assignments.
    const std::optional<GameAssignment> chosen = chosenGame();
    {
        // Blocked so that clearing and refilling do not fire currentItemChanged and call
        // chooseGame halfway through; the sizing object lasts to the end of this block.
        const QSignalBlocker blocker(GamesList);
        const ColumnsSizedWhenFilled sizing(GamesList->header());
        GamesList->clear();
        m_assignments = assignments;
        for (const GameAssignment &assignment : assignments)
            addRow(GamesList, AssignmentRowTexts(assignment));
    }
    // Row 0 is the fallback when nothing was chosen or the chosen game is gone; matching is by
    // name, and with two of one name the later wins.
    int row = 0;
    for (int index = 0; chosen && index < assignments.size(); ++index) {
        if (assignments[index].name == chosen->name)
            row = index;
    }
    WithdrawButton->setEnabled(!assignments.isEmpty());
    if (assignments.isEmpty()) {
        clearResults();
        PlayedLabel->setText(QStringLiteral("The class holds no assigned games."));
        return;
    }
    {
        const QSignalBlocker blocker(GamesList);
        // Set with signals blocked, so chooseGame is not called here; the lines below choose
        // between keeping the figures and clearing them.
        GamesList->setCurrentItem(GamesList->topLevelItem(row));
    }
    // The same game read again keeps its figures until the new ones come.
    if (chosen && chosen->name == assignments[row].name && chosen->className == assignments[row].className)
        Q_EMIT resultsWanted(assignments[row]);
    else
        chooseGame();
}

void AssignedGamesView::chooseGame()
{
    // Cleared first, so the figures of the game chosen before never stand under the new one.
    clearResults();
    if (const std::optional<GameAssignment> game = chosenGame()) {
        PlayedLabel->setText(QStringLiteral("Reading who has played \"%1\"…").arg(game->name));
        Q_EMIT resultsWanted(*game);
    }
}

void AssignedGamesView::showResults(const QString &gameName, const AssignedGameResults &results)
{
    const std::optional<GameAssignment> game = chosenGame();
    // Results arriving for a game that is no longer chosen are dropped.
    if (!game || game->name != gameName)
        return;
    clearResults();
    PlayedLabel->setText(PlayedSummary(results.pupils));
    BeforeLabel->setText(QStringLiteral("Facility before it was assigned: ") + FacilityText(results.before));
    SinceLabel->setText(QStringLiteral("Facility since: ") + FacilityText(results.since));
    // PupilsList was emptied by clearResults above, so the rows are not doubled.
    const ColumnsSizedWhenFilled sizing(PupilsList->header());
    for (const AssignedGamePlays &plays : results.pupils)
        addRow(PupilsList, PlaysRowTexts(plays));
}

void AssignedGamesView::clearResults()
{
    PlayedLabel->clear();
    BeforeLabel->clear();
    SinceLabel->clear();
    PupilsList->clear();
}

void AssignedGamesView::clear()
{
    {
        // Blocked so that emptying the list does not call chooseGame.
        const QSignalBlocker blocker(GamesList);
        GamesList->clear();
    }
    m_assignments.clear();
    WithdrawButton->setEnabled(false);
    clearResults();
}

std::optional<GameAssignment> AssignedGamesView::chosenGame() const
{
    // No current item gives -1; the upper bound covers a list out of step with m_assignments.
    const int row = GamesList->indexOfTopLevelItem(GamesList->currentItem());
    if (row < 0 || row >= m_assignments.size())
        return std::nullopt;
    return m_assignments[row];
}
