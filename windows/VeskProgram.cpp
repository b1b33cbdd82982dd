// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "VeskProgram.h"

#include "AboutUnit.h"
#include "Dialogs.h"
#include "MoviePreload.h"
#include "MovieTable.h"
#include "OutboxSender.h"
#include "PlayerUnit.h"
#include "ResultsUnit.h"
#include "VeskApplication.h"
#include "VeskUnit.h"

#include <QAccessible>
#include <QLabel>

QString WindowCreationFailureText()
{
    // The movies are plain animated pictures that need no plug-in of their
    // own, so the line that would name a plug-in's download site names none.
    return QStringLiteral("You need to have Flash ActiveX 10 or later\n"
                          "Installed on your computer for the program to work\n"
                          "\n"
                          "Flash ActiveX plug-in is available from: \n"
                          "or many other internet sites. For example search Google for: \n"
                          "\"Flash ActiveX plug-in download\" to get it\n"
                          "\n"
                          "Flash ActiveX plug-in is free.");
}

VeskProgram::VeskProgram() = default;

VeskProgram::~VeskProgram() = default;

bool VeskProgram::create(const AppServices &services)
{
    m_services = services;
    // Read here rather than on the second thread: the hives are read and
    // written on this thread only.
    const QString programFolder = TRegOptions(services.hives).GetLocation();
    // Accessibility is set up before the second thread starts: setting it up
    // waits for a thread of Qt's own to reach the session bus, and with the
    // second thread decoding beside that one on a two-core machine the wait
    // grew by about 2 ms. The first widget given a text would set it up anyway.
    QAccessible::isActive();
    if (!m_services.movies && !programFolder.isEmpty()) {
        m_movies = std::make_unique<MoviePreload>(StartUpMovies(programFolder));
        m_services.movies = m_movies.get();
    }
    try {
        m_main = std::make_unique<TVESKForm>(m_services);
        m_player = std::make_unique<TPlayerForm>(m_services);
    } catch (const std::exception &) {
        services.dialogs->showInstallationError(WindowCreationFailureText());
        return false;
    }
    adopt(m_player.get());
    m_main->setPlayerWindow(m_player.get());
    QObject::connect(m_main.get(), &TVESKForm::ShowAbout, m_main.get(), [this] {
        TAboutForm *about = aboutWindow();
        about->show();
        about->raise();
    });
    QObject::connect(m_main.get(), &TVESKForm::ViewScores, m_main.get(),
                     [this](const QString &player) { resultsWindow()->ShowFor(player); });
    if (!m_main->InstallFailed)
        startSendingResults();
    return true;
}

// Where the machine names a school's results server, every game also goes
// to it. The pupil sees no more of that than the main window's panel that
// counts the games still to be sent.
void VeskProgram::startSendingResults()
{
    const QString server = TRegOptions(m_services.hives).GetResultsServer();
    if (server.isEmpty())
        return;
    m_outbox = std::make_unique<OutboxSender>(m_services.hives.user, server);
    QLabel *panel = m_main->keepGamesForServer();
    QObject::connect(m_outbox.get(), &OutboxSender::waitingChanged, panel,
                     [panel](int count) { panel->setText(QStringLiteral("Unsent: %1").arg(count)); });
    // Why games wait or were refused, for whoever looks after the machine.
    QObject::connect(m_outbox.get(), &OutboxSender::noteChanged, panel, &QWidget::setToolTip);
    QObject::connect(m_main.get(), &TVESKForm::GameKept, m_outbox.get(), &OutboxSender::sendQueued);
    m_outbox->sendQueued();
}

TAboutForm *VeskProgram::aboutWindow()
{
    if (!m_about) {
        m_about = std::make_unique<TAboutForm>();
        adopt(m_about.get());
    }
    return m_about.get();
}

TResultsForm *VeskProgram::resultsWindow()
{
    if (!m_results) {
        m_results = std::make_unique<TResultsForm>(m_services);
        adopt(m_results.get());
    }
    return m_results.get();
}

void VeskProgram::adopt(QWidget *window)
{
    // Only the main window's closing ends the program.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    m_main->LoadMovies(window);
}

int RunProgram(VeskApplication &app, Dialogs &dialogs)
{
    app.setDialogs(&dialogs);
    VeskProgram program;
    if (!program.create(AppServices{HivePaths::defaults(), &dialogs, {}}))
        return InstallationProblemExitStatus;
    program.mainWindow()->show();
    const int status = app.exec();
    // Whoever starts the program (a session script, an install check) can
    // tell an installation problem from a pupil closing the window.
    return program.mainWindow()->InstallFailed ? InstallationProblemExitStatus : status;
}
