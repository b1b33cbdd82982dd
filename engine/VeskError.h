// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QString>
#include <exception>

// The one error type of the program. Whatever raises it has already put the
// whole user-facing message together; the application's error handler shows
// that message as it stands and lets the program run on.
class VeskError : public std::exception
{
public:
    explicit VeskError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
