// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "AppServices.h"
#include "PlayerSettings.h"

#include <memory>

class QWidget;
class TAboutForm;
class TPlayerForm;
class TResultsForm;
class TVESKForm;
class MoviePreload;
class OutboxSender;
class SpeechModule;
class VeskApplication;

// The program's four windows, each created once and kept for the whole run:
// the main window, then the player window, at start-up; the About and
// results windows when they are first asked for. Until then nobody can see
// them, and creating them at start-up would only delay the player window.
// Where the machine names a school's results server, the program also sends
// the games to it from here on; the windows know nothing of the server.
class VeskProgram
{
public:
    VeskProgram();
    ~VeskProgram();

    // Creates the main and player windows, while a second thread decodes the
    // first frames of the movies they show (unless services brings movies of
    // its own). When a window cannot be created, shows the "Installation
    // Error" box and returns false; the program should end then.
    bool create(const AppServices &services);

    TVESKForm *mainWindow() const { return m_main.get(); }
    TPlayerForm *playerWindow() const { return m_player.get(); }
    // What sends the games to the school's server and fetches the games
    // assigned there; none where the machine names no server.
    OutboxSender *outbox() const { return m_outbox.get(); }
    // These two create their window, with its movies, on the first call.
    TAboutForm *aboutWindow();
    TResultsForm *resultsWindow();

    // Opens the settings window of player over parent; OK keeps them, and
    // applies them when player is the one playing.
    void showSettings(QWidget *parent, const QString &player);

private:
    // Applies the settings of the chosen player, or starts the program anew
    // at their size.
    void takePlayerSettings(const QString &player);
    void keepSettings(const QString &player, const PlayerSettings &settings);
    void applySettings(const PlayerSettings &settings);
    // Starts the program anew at the size of settings and closes this one;
    // false, changing nothing, when it cannot be started.
    bool restartAt(const QString &player, const PlayerSettings &settings);
    // Settings shared by the windows other than the main window.
    void adopt(QWidget *window);
    void startSendingResults();

    AppServices m_services;
    std::unique_ptr<MoviePreload> m_movies;
    // Outlives the windows, which may still stop its speaker as they close.
    std::unique_ptr<SpeechModule> m_speech;
    std::unique_ptr<TVESKForm> m_main;
    std::unique_ptr<TPlayerForm> m_player;
    std::unique_ptr<TAboutForm> m_about;
    std::unique_ptr<TResultsForm> m_results;
    // Declared last, so that it is destroyed first: the sender writes to the
    // main window's panel until it is gone.
    std::unique_ptr<OutboxSender> m_outbox;
};

// The size the program runs at, in per cent, from the scale factor it was
// started with (QT_SCALE_FACTOR).
int RunningSizePercent();

// Runs this program again at sizePercent, showing player chosen in the
// player window; whether it started.
bool RestartAtSize(const QString &player, int sizePercent);

// The player named by "--player NAME" in arguments, or "".
QString PlayerOnCommandLine(const QStringList &arguments);

// The text of the "Installation Error" box shown when a window cannot be
// created.
QString WindowCreationFailureText();

// The exit status of a program that ended because of an installation
// problem, after telling the user why.
constexpr int InstallationProblemExitStatus = 1;

// The whole run of the program on this install's registry hives: creates the
// windows, shows the main window and runs the event loop until it closes.
// Returns the process's exit status: 0 when the user closed the program,
// InstallationProblemExitStatus when it ended for an installation problem.
int RunProgram(VeskApplication &app, Dialogs &dialogs);
