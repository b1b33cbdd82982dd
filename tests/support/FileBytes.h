// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QByteArray>
#include <QFile>

// The bytes of a file a test wrote or expects; none where it cannot be
// read, which the comparison that follows then shows.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
