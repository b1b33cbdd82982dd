// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QMap>
#include <QString>
#include <optional>

// The program's version resource: a table of named strings compiled into the
// program, looked up by paths of the form "\StringFileInfo\040904E4\Name".
class VersionResource
{
public:
    static VersionResource compiledIn();
    static VersionResource fromStrings(const QMap<QString, QString> &strings);

    bool isEmpty() const { return m_strings.isEmpty(); }
    std::optional<QString> value(const QString &path) const;

private:
    QMap<QString, QString> m_strings; // entry name -> value, in string table 040904E4
};
