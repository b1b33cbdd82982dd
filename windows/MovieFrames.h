// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QFile>
#include <QImage>

#include <memory>

class QImageReader;

// The frames of a movie file, decoded one at a time as the movie moves on and
// from the first again after the last, so that a long movie never holds more
// than the frame on show. The format is taken from the file's content,
// whatever its extension. The first frame is decoded at once: a movie can be
// made ready on one thread and played on another (see handTo).
class MovieFrames
{
public:
    explicit MovieFrames(const QString &fileName);
    ~MovieFrames();

    // False when the file holds no frame that can be decoded.
    bool isValid() const { return !m_frame.isNull(); }
    const QImage &frame() const { return m_frame; }
    // How long the frame stays on show, in milliseconds.
    int delay() const { return m_delay; }
    // Moves on to the next frame; after the last, to the first again.
    void advance();
    // Lets the thread given play the movie from now on; called by the
    // thread that made it.
    void handTo(QThread *thread);

private:
    void openReader();
    bool readFrame();

    QFile m_file;
    QByteArray m_format;
    std::unique_ptr<QImageReader> m_reader;
    QImage m_frame;
    int m_delay = 0;
};
