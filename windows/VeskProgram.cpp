// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "VeskProgram.h"

#include "AboutUnit.h"
#include "Dialogs.h"
#include "KeyboardAccess.h"
#include "MoviePreload.h"
#include "MovieTable.h"
#include "OutboxSender.h"
#include "PlayerUnit.h"
#include "ReadingAids.h"
#include "ResultsUnit.h"
#include "SettingsUnit.h"
#include "SpeechModule.h"
#include "VeskApplication.h"
#include "VeskError.h"
#include "VeskUnit.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>

namespace {

const QString PlayerOption = QStringLiteral("--player");

} // namespace

int RunningSizePercent()
{
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? qRound(factor * 100) : 100;
}

bool RestartAtSize(const QString &player, int sizePercent)
{
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments({PlayerOption, player});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(sizePercent / 100.0));
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

QString PlayerOnCommandLine(const QStringList &arguments)
{
    const qsizetype option = arguments.indexOf(PlayerOption);
    return option >= 1 && option + 1 < arguments.size() ? arguments.at(option + 1) : QString();
}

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
    if (!m_services.speaker) {
        // Nothing of speech is loaded until the speaker is first asked for.
        m_speech = std::make_unique<SpeechModule>();
        m_services.speaker = [this]() -> Speaker & { return m_speech->speaker(); };
    }
    try {
        m_main = std::make_unique<TVESKForm>(m_services);
        m_player = std::make_unique<TPlayerForm>(m_services);
    } catch (const std::exception &) {
        services.dialogs->showInstallationError(WindowCreationFailureText());
        return false;
    }
    adopt(m_player.get());
    // The machine's colours from the start, so that a pupil who needs high
    // contrast can read the player window; the size comes with the player.
    ApplyColourScheme(PlayerSettingsStore(m_services.hives).machineDefaults().colours);
    m_main->setPlayerWindow(m_player.get());
    QObject::connect(m_player.get(), &TPlayerForm::Closed, m_main.get(), [this] {
        takePlayerSettings(m_player->PlayerName);
        if (m_outbox)
            m_outbox->fetchAssignedGames(m_player->PlayerName);
    });
    QObject::connect(m_player.get(), &TPlayerForm::ShowSettings, m_player.get(),
                     [this](const QString &player) { showSettings(m_player.get(), player); });
    QObject::connect(m_main.get(), &TVESKForm::ShowSettings, m_main.get(),
                     [this](const QString &player) { showSettings(m_main.get(), player); });
    QObject::connect(m_main.get(), &TVESKForm::ShowAbout, m_main.get(), [this] {
        TAboutForm *about = aboutWindow();
        about->show();
        about->raise();
        about->activateWindow();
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
    // Games a teacher assigned come and go in the lists without a restart.
    QObject::connect(m_outbox.get(), &OutboxSender::assignedGamesChanged, m_main.get(), &TVESKForm::refreshGameList);
    m_outbox->sendQueued();
}

void VeskProgram::takePlayerSettings(const QString &player)
{
    if (player.isEmpty())
        return;
    PlayerSettingsStore store(m_services.hives);
    const PlayerSettings settings = store.read(player);
    // Values an admin or a tool set wrongly are for whoever looks after the
    // machine; the pupil plays on with the rest.
    for (const QString &problem : store.problems())
        qWarning("%s", qPrintable(problem));
    if (settings.sizePercent != RunningSizePercent() && restartAt(player, settings))
        return;
    applySettings(settings);
}

void VeskProgram::showSettings(QWidget *parent, const QString &player)
{
    if (player.isEmpty())
        return;
    auto *form = new TSettingsForm(player, PlayerSettingsStore(m_services.hives).read(player), parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (player == m_main->PlayerName && m_main->engine().GameRunning)
        form->holdSize(QStringLiteral("The size can be changed between games."));
    if (const Speaker &speaker = m_services.speaker(); !speaker.available())
        form->holdReadAloud(speaker.unavailableReason());
    // The main window's size in the room the screen gives at 100 %, where
    // it is the same.
    const QScreen *screen = parent->screen();
    form->showScreenRoom(m_main->frameGeometry().size(),
                         screen->availableGeometry().size() * (RunningSizePercent() / 100.0));
    QObject::connect(form, &QDialog::accepted, form, [this, form, player] { keepSettings(player, form->chosen()); });
    KeysBackAfter(form);
    form->open();
}

void VeskProgram::keepSettings(const QString &player, const PlayerSettings &settings)
{
    try {
        PlayerSettingsStore(m_services.hives).write(player, settings);
    } catch (const VeskError &error) {
        m_services.dialogs->showMessage(error.message());
        return;
    }
    // The player window's choice takes effect with Continue.
    if (player != m_main->PlayerName)
        return;
    if (settings.sizePercent != RunningSizePercent() && restartAt(player, settings))
        return;
    applySettings(settings);
}

void VeskProgram::applySettings(const PlayerSettings &settings)
{
    ApplyColourScheme(settings.colours);
    m_main->applySettings(settings);
}

bool VeskProgram::restartAt(const QString &player, const PlayerSettings &settings)
{
    const bool started = m_services.restartAtSize ? m_services.restartAtSize(player, settings.sizePercent)
                                                  : RestartAtSize(player, settings.sizePercent);
    if (!started) {
        m_services.dialogs->showMessage(
            QStringLiteral("The program could not be started again at the size %1 %.").arg(settings.sizePercent));
        return false;
    }
    m_main->close();
    return true;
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
    // Started anew at a player's size: the player is shown chosen, in their
    // colours.
    const QString player = PlayerOnCommandLine(app.arguments());
    if (!player.isEmpty()) {
        program.playerWindow()->PreselectedPlayer = player;
        ApplyColourScheme(PlayerSettingsStore(HivePaths::defaults()).read(player).colours);
    }
    program.mainWindow()->show();
    const int status = app.exec();
    // Whoever starts the program (a session script, an install check) can
    // tell an installation problem from a pupil closing the window.
    return program.mainWindow()->InstallFailed ? InstallationProblemExitStatus : status;
}
