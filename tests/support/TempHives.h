// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "RegistryUnit.h"

#include <QTemporaryDir>

// The user's and the machine's hive files in a temporary folder of their
// own, laid out as an installation has them (user/registry.sqlite,
// etc/vezezude/machine.sqlite), neither created yet; removed with the
// object. Other files of a test may go beside them (path()).
class TempHives
{
public:
    TempHives()
    {
        if (!m_dir.isValid())
            qFatal("no temporary folder");
        hives = {path(QStringLiteral("user/registry.sqlite")), path(QStringLiteral("etc/vezezude/machine.sqlite"))};
    }

    QString folder() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    HivePaths hives;

private:
    QTemporaryDir m_dir;
};
