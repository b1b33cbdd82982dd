// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "AppServices.h"
#include "ClassLoader.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class AssignGameDialog;
class AssignedGamesView;
class ClassOverviewView;
class Dialogs;
class GameEditor;
class HardQuestionsView;
class ProgressView;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;

// The teachers' window over the school's server: a class and a period
// chosen, the overview of its pupils per game type, one pupil's progress on
// a double click, and the hard questions of the class or of one pupil, of
// which a practice game can be made and which open in the game editor.
// Everything is read by a ClassLoader on its own thread; the window only
// shows what comes back, and a failed read as one line above the sheets.
class TClassForm : public QWidget
{
    Q_OBJECT

public:
    // How often the window reads again while it is visible, also after the
    // server could not be reached.
    static constexpr int RefreshMs = 60 * 1000;

    // The machine hive of services names the program's installation folder,
    // whose game files practice games are made from and the editor opens.
    TClassForm(const QString &connectionString, const AppServices &services, QWidget *parent = nullptr);
    ~TClassForm() override;

    // Reads the chosen class and period again (the Refresh button).
    void Refresh();
    ClassPeriod ChosenPeriod() const;
    // What the window shows now.
    const QString &ShownClass() const { return m_shownClass; }
    ClassLoader &Loader() { return m_loader; }

    void ExportOverviewCsv();
    void ExportOverviewPdf();
    // Asks for the file, then reads every class's overview over the chosen
    // period and prints them, a page each, once they have come.
    void ExportEveryClassPdf();
    void ExportHardQuestionsCsv();
    // Writes the questions selected in the hard questions sheet as practice
    // games, one per game type, into a folder the teacher chooses.
    void MakePracticeGame();
    // Opens the game editor on the game file of the hard question of the
    // current row, at its line.
    void EditQuestion();
    // Opens "Assign to class" for the class shown, with gameFile chosen
    // where one is given.
    void AssignToClass(const QString &gameFile = {});
    // Withdraws the game chosen in the assigned games sheet from the class
    // shown, once the teacher has confirmed it.
    void WithdrawChosenGame();

    QComboBox *ClassCombo = nullptr;
    QComboBox *PeriodCombo = nullptr; // in PeriodChoice order
    QDateEdit *FromEdit = nullptr;
    QDateEdit *ToEdit = nullptr;
    QPushButton *RefreshButton = nullptr;
    QLabel *StatusLabel = nullptr; // a failed read, or when the data was read
    // Beside the status when there is more to it: what the server said.
    QPushButton *StatusDetailsButton = nullptr;
    QTabWidget *Tabs = nullptr; // the two sheets
    ClassOverviewView *Overview = nullptr;
    HardQuestionsView *HardQuestions = nullptr;
    AssignedGamesView *AssignedGames = nullptr;
    // "Assign to class" while it is open.
    QPointer<AssignGameDialog> AssignDialog;
    // The pupil's progress opened by a double click, a window of its own.
    ProgressView *PupilView = nullptr;
    // The game editor of the last "Edit this question", while it is open.
    QPointer<GameEditor> Editor;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildLayout();
    void connectParts();
    void showClasses(const QVector<ClassSummary> &classes);
    void showOverview(const QString &className, const ClassPeriod &period, const ClassOverview &overview);
    void showHardQuestions(const QString &className, const ClassPeriod &period, const QVector<HardQuestion> &questions,
                           const QVector<PupilFirstAnswer> &answers);
    void showFailure(ServerError::Cause cause, const QString &message);
    void showAssignments(const QString &className, const QVector<GameAssignment> &assignments);
    void showAssignedGameResults(const QString &className, const QString &gameName, const AssignedGameResults &results);
    void showAssigned(const QString &gameName, const QString &className, int version);
    void showWithdrawn(const QString &gameName, const QString &className, bool held);
    // Asks whether the practice games just saved at paths are to be
    // assigned to the class shown now, and opens "Assign to class" for the
    // first if so.
    void offerToAssign(const QStringList &paths);
    // The status line's text, and the detail its Details button shows (none:
    // no button).
    void showStatus(const QString &text, const QString &detail = QString());
    // The date boxes show both ends of the period chosen; they are the
    // teacher's to change only for Dates.
    void showPeriodInDateBoxes();
    void clearShown();
    void showPupil(const ClassPupil &pupil, const ProgressData &progress);
    void saveExport(const QString &title, const QString &leadingWords, const QString &text);
    // The PDF file the teacher chose, or nothing when they cancelled or
    // would not replace the file.
    std::optional<QString> askPdfFileName(const QString &title, const QString &proposedStem);
    void printPdf(const QString &fileName, const QVector<PrintedClass> &classes);
    void printEveryClass(const QVector<PrintedClass> &classes);

    AppServices m_services;
    QString m_programFolder;
    // Where the games the questions come from are found (GameRoots).
    QStringList m_gameRoots;
    Dialogs &m_dialogs;
    ClassLoader m_loader;
    QTimer m_refreshTimer;
    QString m_statusDetail;
    QString m_shownClass;
    ClassPeriod m_shownPeriod;
    QString m_everyClassPdf; // where the classes go once read, while they are read
};
