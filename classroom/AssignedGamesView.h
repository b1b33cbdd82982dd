// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassServer.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

// The class window's assigned games sheet: the games the class holds, and
// for the one chosen who of the class has played it and whether the class
// answers its questions better since it was assigned. Assigning and
// withdrawing are the window's; this sheet asks for them.
class AssignedGamesView : public QWidget
{
    Q_OBJECT

public:
    explicit AssignedGamesView(QWidget *parent = nullptr);

    // The class's games; the game chosen stays chosen while it is among
    // them, else the first is. Its results are asked for by resultsWanted.
    void showAssignments(const QVector<GameAssignment> &assignments);
    // The results of a game, shown while that game is the one chosen.
    void showResults(const QString &gameName, const AssignedGameResults &results);
    void clear();

    // The game of the current row.
    std::optional<GameAssignment> chosenGame() const;

    QTreeWidget *GamesList = nullptr; // a row per game the class holds
    QPushButton *AssignButton = nullptr;
    QPushButton *WithdrawButton = nullptr;
    QLabel *PlayedLabel = nullptr; // how many of the class have played it
    QLabel *BeforeLabel = nullptr; // the class's facility before it was assigned
    QLabel *SinceLabel = nullptr; // and since
    QLabel *ExplanationLabel = nullptr; // what facility is, and how it is counted
    QTreeWidget *PupilsList = nullptr; // a row per pupil of the class

Q_SIGNALS:
    void resultsWanted(const GameAssignment &game);
    void assignWanted();
    void withdrawWanted(const GameAssignment &game);

private:
    void chooseGame();
    void clearResults();

    QVector<GameAssignment> m_assignments;
};
