// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The player window's intro movie, below the program folder; it draws the
// whole window.
inline constexpr const char *IntroMovie = "/flash/intro.swf";

// A movie button of a window and the movie file it shows, below the
// program folder.
struct ButtonMovie
{
    QString button; // the button's object name
    QString file; // "/flash/….swf"
};

// The movie buttons of the window with the object name window (the main,
// About or results window) and their movies; none for any other window.
// The player window loads its intro movie itself.
QVector<ButtonMovie> MoviesOfWindow(const QString &window);

// The movie files start-up shows, below the program folder: the main
// window's buttons and the player window's intro.
QStringList StartUpMovies(const QString &programFolder);
