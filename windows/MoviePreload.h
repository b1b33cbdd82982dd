// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "MovieFrames.h"

#include <QStringList>

#include <map>
#include <memory>
#include <thread>

// Decodes the first frames of the movies that start-up shows on a second
// thread, while the windows are being made on the first; a window then takes
// its movie ready to show instead of decoding it while the pupil waits (the
// player window's intro alone is a picture of its whole size).
class MoviePreload
{
public:
    // Starts at once; the application object must exist.
    explicit MoviePreload(const QStringList &fileNames);
    ~MoviePreload();

    // The movie of fileName with its first frame decoded, waiting for the
    // second thread if it is not done; null for a file not asked for, or
    // asked for before.
    std::unique_ptr<MovieFrames> take(const QString &fileName);

private:
    std::map<QString, std::unique_ptr<MovieFrames>> m_movies;
    std::thread m_thread;
};
