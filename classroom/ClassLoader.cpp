// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassLoader.h"

ClassLoader::ClassLoader(const QString &connectionString, QObject *parent)
    : QObject(parent), m_connectionString(connectionString), m_worker(new QObject)
{
    // m_worker has no parent, so it can be moved to m_thread. Every lambda invoked on it from then
    // on runs on that thread, one at a time and in the order posted, which is what answers
    // requests in the order made.
    m_worker->moveToThread(&m_thread);
    // The worker is deleted on its own thread once the thread's loop ends, which the destructor's
    // quit brings about.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

ClassLoader::~ClassLoader()
{
    m_thread.quit();
    // Blocks until the lambda under way returns, so the thread never runs past the loader's end.
    m_thread.wait();
}

void ClassLoader::setPassword(const QString &password)
{
    // Posted like a request, behind any already queued. Those still connect with the old password;
    // requests made after this call use the new one.
    QMetaObject::invokeMethod(m_worker, [this, password] { m_password = password; });
}

// Each request connects and disconnects: an open window holds no server
// connection between its reads, which a school's server has only so many
// of, and a pooler can hand each request another.
void ClassLoader::run(std::function<void(ClassServer &)> work)
{
    // Counted on the owner's thread. answered, posted back after the work, takes it down again
    // whether the work returned or threw.
    ++m_pending;
    QMetaObject::invokeMethod(m_worker, [this, work = std::move(work)] {
        try {
            // A fresh server for each request, which goes out of scope as soon as work returns or
            // throws.
            ClassServer server(m_connectionString, ServerTimeouts{10, 120}, m_password);
            work(server);
        } catch (const ServerError &error) {
            // Cause and message are copied out before posting, since the error object ends with
            // this catch block.
            const ServerError::Cause cause = error.cause();
            const QString message = error.message();
            QMetaObject::invokeMethod(this, [this, cause, message] { Q_EMIT failed(cause, message); });
        }
        // Posted after any failed, so the owner hears of a failure before pending drops.
        QMetaObject::invokeMethod(this, [this] { answered(); });
    });
}

void ClassLoader::answered()
{
    --m_pending;
}

void ClassLoader::load(const QString &className, const ClassPeriod &period)
{
    run([this, className, period](ClassServer &server) {
        const QVector<ClassSummary> classes = server.classes();
        QMetaObject::invokeMethod(this, [this, classes] { Q_EMIT classesLoaded(classes); });
        // An empty className takes the first class read. For classes "3A" and "3B" with className
        // empty, chosen is "3A"; a non-empty className is used as given, listed or not.
        const QString chosen = className.isEmpty() && !classes.isEmpty() ? classes.first().name : className;
        // With no class on the server and none asked for, classesLoaded is the only answer.
        if (chosen.isEmpty())
            return;
        // Each result is posted as soon as it is read, so the overview can show while the hard
        // questions are still being read. A ServerError in a later read leaves the earlier signals
        // posted, and failed follows them.
        const ClassOverview overview = BuildOverview(server.classOverview(chosen, period));
        QMetaObject::invokeMethod(this, [=] { Q_EMIT overviewLoaded(chosen, period, overview); });
        const QVector<PupilFirstAnswer> answers = server.firstChoices(chosen, period);
        const QVector<HardQuestion> questions = RankHardQuestions(answers);
        QMetaObject::invokeMethod(this, [=] { Q_EMIT hardQuestionsLoaded(chosen, period, questions, answers); });
        const QVector<GameAssignment> assignments = server.assignments(chosen);
        QMetaObject::invokeMethod(this, [=] { Q_EMIT assignmentsLoaded(chosen, assignments); });
    });
}

void ClassLoader::loadProgress(const ClassPupil &pupil)
{
    run([this, pupil](ClassServer &server) {
        const ProgressData progress = server.progress(pupil);
        QMetaObject::invokeMethod(this, [=] { Q_EMIT progressLoaded(pupil, progress); });
    });
}

void ClassLoader::loadEveryOverview(const ClassPeriod &period)
{
    run([this, period](ClassServer &server) {
        QVector<PrintedClass> printed;
        for (const ClassSummary &summary : server.classes())
            printed.append({summary.name, period, BuildOverview(server.classOverview(summary.name, period))});
        QMetaObject::invokeMethod(this, [=] { Q_EMIT everyOverviewLoaded(printed); });
    });
}

void ClassLoader::loadAssignedGameResults(const QString &className, const QString &gameName)
{
    run([this, className, gameName](ClassServer &server) {
        const AssignedGameResults results = server.assignedGameResults(className, gameName);
        QMetaObject::invokeMethod(this, [=] { Q_EMIT assignedGameResultsLoaded(className, gameName, results); });
    });
}

void ClassLoader::assignGame(const GameToAssign &game, const QString &className, const QDate &until)
{
    run([this, game, className, until](ClassServer &server) {
        // Refused, the game goes back to the teacher with the reason; the
        // rest of the window is not the worse for it.
        try {
            // Rejected and Forbidden end here as assignRefused. Any other cause is rethrown to
            // run, which reports it through failed.
            const int version = server.assignGame(game, className, until);
            QMetaObject::invokeMethod(this, [=] { Q_EMIT gameAssigned(game.name, className, version); });
        } catch (const ServerError &error) {
            if (error.cause() != ServerError::Cause::Rejected && error.cause() != ServerError::Cause::Forbidden)
                throw;
            const QString message = error.message();
            QMetaObject::invokeMethod(this, [=] { Q_EMIT assignRefused(message); });
        }
    });
}

void ClassLoader::withdrawGame(const QString &gameName, const QString &className)
{
    run([this, gameName, className](ClassServer &server) {
        // held is the server's answer, posted unchanged. false tells the window the class no
        // longer held the game.
        const bool held = server.withdrawGame(gameName, className);
        QMetaObject::invokeMethod(this, [=] { Q_EMIT gameWithdrawn(gameName, className, held); });
    });
}
