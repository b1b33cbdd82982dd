// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "GameToAssign.h"

#include <QDialog>

class Dialogs;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Assign to class": a game file, the class and an optional last day. The
// game is read and checked here, as vezezude-class checks it, before it is
// handed on by assignWanted; a game with problems lists them, one a line
// ("file:line: problem"), and goes nowhere. What the server made of it
// comes back through showAssigned or showRefused.
class AssignGameDialog : public QDialog
{
    Q_OBJECT

public:
    // The folders a game's name must not clash with (ReadGameToAssign).
    AssignGameDialog(Dialogs &dialogs, QString programFolder, QString schoolFolder, QWidget *parent = nullptr);

    // The classes offered, className chosen where it is among them.
    void setClasses(const QStringList &classes, const QString &className);
    void setGameFile(const QString &path);

    // Asks for the game file in an open dialog.
    void chooseFile();
    // Reads and checks the game, then asks for it to be assigned.
    void assign();
    // The server took the game: the class gets version.
    void showAssigned(const QString &gameName, const QString &className, int version);
    // The server refused the assignment, or could not be reached.
    void showRefused(const QString &message);

    QLineEdit *FileEdit = nullptr;
    QPushButton *ChooseButton = nullptr;
    QComboBox *ClassCombo = nullptr;
    QCheckBox *UntilCheck = nullptr; // without it: until withdrawn
    QDateEdit *UntilEdit = nullptr;
    QLabel *OutcomeLabel = nullptr; // assigned, or why not
    QListWidget *ProblemsList = nullptr; // a refused game's problems
    QPushButton *AssignButton = nullptr;
    QPushButton *CloseButton = nullptr;

Q_SIGNALS:
    void assignWanted(const GameToAssign &game, const QString &className, const QDate &until);

private:
    void showOutcome(const QString &text, const QStringList &problems = {});

    Dialogs &m_dialogs;
    QString m_programFolder;
    QString m_schoolFolder;
};
