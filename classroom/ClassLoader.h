// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassResults.h"

#include <QObject>
#include <QThread>

// Reads the class window's data from the school's server on a thread of its
// own, so that a slow or lost server never freezes the window. Requests are
// answered in the order made, by the signals below on the owner's thread.
// Each request connects for itself and disconnects when answered; the
// password, when one was typed, lives only in this object.
class ClassLoader : public QObject
{
    Q_OBJECT

public:
    explicit ClassLoader(const QString &connectionString, QObject *parent = nullptr);
    // Waits for the request under way.
    ~ClassLoader() override;

    // Used from the next connection on.
    void setPassword(const QString &password);
    // The classes, then the class's overview and hard questions; an empty
    // className takes the first class.
    void load(const QString &className, const ClassPeriod &period);
    void loadProgress(const ClassPupil &pupil);
    // The overview of every class over the period, for printing.
    void loadEveryOverview(const ClassPeriod &period);
    // Who of the class played a game it holds, and how the class did at the
    // game's questions before and since.
    void loadAssignedGameResults(const QString &className, const QString &gameName);
    // Assigns a game read and checked by ReadGameToAssign; a refusal of the
    // server comes back by assignRefused, a connection that fails by failed.
    void assignGame(const GameToAssign &game, const QString &className, const QDate &until);
    void withdrawGame(const QString &gameName, const QString &className);
    // Requests made and not yet answered.
    int pending() const { return m_pending; }

Q_SIGNALS:
    void classesLoaded(const QVector<ClassSummary> &classes);
    void overviewLoaded(const QString &className, const ClassPeriod &period, const ClassOverview &overview);
    // The class's questions ranked, and the first answers they were ranked
    // from (for one pupil's questions).
    void hardQuestionsLoaded(const QString &className, const ClassPeriod &period,
                             const QVector<HardQuestion> &questions, const QVector<PupilFirstAnswer> &answers);
    void progressLoaded(const ClassPupil &pupil, const ProgressData &progress);
    void everyOverviewLoaded(const QVector<PrintedClass> &classes);
    // The games the class of the last load holds.
    void assignmentsLoaded(const QString &className, const QVector<GameAssignment> &assignments);
    void assignedGameResultsLoaded(const QString &className, const QString &gameName,
                                   const AssignedGameResults &results);
    void gameAssigned(const QString &gameName, const QString &className, int version);
    void assignRefused(const QString &message);
    // Whether the class held the game.
    void gameWithdrawn(const QString &gameName, const QString &className, bool held);
    // A request failed; message is one line.
    void failed(ServerError::Cause cause, const QString &message);

private:
    // Runs work on the loader's thread with a connected server, and reports
    // a ServerError through failed.
    void run(std::function<void(ClassServer &)> work);
    void answered();

    QString m_connectionString;
    QString m_password;
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    int m_pending = 0;
};
