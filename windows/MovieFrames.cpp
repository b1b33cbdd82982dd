// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "MovieFrames.h"

#include <QImageReader>

#include <algorithm>

namespace {

// Frames that ask for no time at all (or an unreadable time) would make the
// movie spin; they get the pace of an ordinary animation.
constexpr int ShortestDelay = 20;
constexpr int DelayWhenUnknown = 100;

// The format named by the start of a movie file; empty when it is unknown,
// and Qt is left to find it.
QByteArray contentFormat(QFile &file)
{
    const QByteArray head = file.peek(12);
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return "gif";
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return "webp";
    if (head.startsWith("\x89PNG"))
        return "png";
    return {};
}

} // namespace

MovieFrames::MovieFrames(const QString &fileName) : m_file(fileName)
{
    if (!m_file.open(QIODevice::ReadOnly))
        return;
    m_format = contentFormat(m_file);
    openReader();
    readFrame();
}

MovieFrames::~MovieFrames() = default;

void MovieFrames::openReader()
{
    m_file.seek(0);
    m_reader = std::make_unique<QImageReader>(&m_file, m_format);
    // A known format goes straight to its decoder: asking every installed
    // image plugin in turn would load each one (and the libraries it needs)
    // until one took the format.
    m_reader->setAutoDetectImageFormat(m_format.isEmpty());
}

bool MovieFrames::readFrame()
{
    const QImage next = m_reader->read();
    if (next.isNull())
        return false;
    m_frame = next;
    const int asked = m_reader->nextImageDelay();
    m_delay = asked > 0 ? std::max(asked, ShortestDelay) : DelayWhenUnknown;
    return true;
}

void MovieFrames::advance()
{
    if (!isValid() || readFrame())
        return;
    // The last frame was on show: the movie starts again. A file that can no
    // longer be read keeps its last frame.
    openReader();
    readFrame();
}

void MovieFrames::handTo(QThread *thread)
{
    m_file.moveToThread(thread);
}
