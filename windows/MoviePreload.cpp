// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "MoviePreload.h"

#include <QThread>

MoviePreload::MoviePreload(const QStringList &fileNames)
{
    // Taken here, as inside the lambda currentThread would be the second thread; each movie is
    // handed to the constructing one.
    QThread *taker = QThread::currentThread();
    m_thread = std::thread([this, fileNames, taker] {
        for (const QString &fileName : fileNames) {
            auto movie = std::make_unique<MovieFrames>(fileName);
            movie->handTo(taker);
            // Until joined, only the second thread touches the map; a name listed twice keeps its
            // later decode.
            m_movies[fileName] = std::move(movie);
        }
    });
}

MoviePreload::~MoviePreload()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<MovieFrames> MoviePreload::take(const QString &fileName)
{
    // The map is the second thread's until it ends.
    if (m_thread.joinable())
        m_thread.join();
    const auto found = m_movies.find(fileName);
    if (found == m_movies.end())
        return nullptr;
    std::unique_ptr<MovieFrames> movie = std::move(found->second);
    // Erased, so a second take of the same name returns null.
    m_movies.erase(found);
    return movie;
}
