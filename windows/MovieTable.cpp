// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "MovieTable.h"

namespace {

// The window whose buttons start-up shows, so StartUpMovies preloads its rows.
const QString MainWindow = QStringLiteral("VESKForm");

struct MovieRow
{
    const char *window;
    const char *button;
    const char *file;
};
// Rows of the same window stay together; a file may serve several windows, as close.swf does for
// the About and results windows.
constexpr MovieRow MovieRows[] = {
    {"VESKForm", "NewClickFlash", "/flash/startgame.swf"},
    {"VESKForm", "ScoresClickFlash", "/flash/scores.swf"},
    {"VESKForm", "HelpClickFlash", "/flash/help.swf"},
    {"VESKForm", "AboutClickFlash", "/flash/about.swf"},
    {"VESKForm", "ExitClickFlash", "/flash/exit.swf"},
    {"AboutForm", "WebsiteClickFlash", "/flash/visit.swf"},
    {"AboutForm", "CloseClickFlash", "/flash/close.swf"},
    {"AboutForm", "LogoClickFlash", "/flash/logo_vesk.swf"},
    {"ResultsForm", "ResultsClickFlash", "/flash/exportscores.swf"},
    {"ResultsForm", "TotalsClickFlash", "/flash/totals.swf"},
    {"ResultsForm", "CloseClickFlash", "/flash/close.swf"},
    {"ResultsForm", "ProgressClickFlash", "/flash/progress.swf"},
};

} // namespace

QVector<ButtonMovie> MoviesOfWindow(const QString &window)
{
    QVector<ButtonMovie> movies;
    // Scans in table order, so AboutForm yields Website, Close, Logo; an unknown window yields
    // none.
    for (const MovieRow &row : MovieRows) {
        if (window == QLatin1String(row.window))
            movies.append({QLatin1String(row.button), QLatin1String(row.file)});
    }
    return movies;
}

QStringList StartUpMovies(const QString &programFolder)
{
    QStringList files;
    // With folder /p this gives /p/flash/startgame.swf and the main window's four other files,
    // then the intro, six in all.
    for (const ButtonMovie &movie : MoviesOfWindow(MainWindow))
        files.append(programFolder + movie.file);
    files.append(programFolder + QLatin1String(IntroMovie));
    return files;
}
