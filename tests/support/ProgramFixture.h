// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "AppServices.h"
#include "Hive.h"
#include "ScriptedDialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A throw-away installation for window tests: a program folder copied from
// the shipped content, user and machine hives in a temporary folder with
// "location" pointing at the program folder, scripted dialogs and a fixed
// random seed.
class ProgramFixture
{
public:
    ProgramFixture()
    {
        if (!m_dir.isValid())
            qFatal("no temporary folder");
        copyFolder(QStringLiteral(VESK_CONTENT_DIR), programFolder());
        services.hives = {m_dir.filePath(QStringLiteral("user.sqlite")),
                          m_dir.filePath(QStringLiteral("machine.sqlite"))};
        services.dialogs = &dialogs;
        services.seedSource = [] { return 20261212u; };
        setLocation(programFolder());
    }

    QString programFolder() const { return m_dir.filePath(QStringLiteral("program")); }
    QString path(const QString &relative) const { return programFolder() + u'/' + relative; }

    void setLocation(const QString &location)
    {
        Hive(services.hives.machine)
            .setValues(SplitKeyPath(QStringLiteral("Software\\vezezude")), {{QStringLiteral("location"), location}});
    }

    // Writes a file below the program folder (CR LF is the caller's business).
    void writeFile(const QString &relative, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(relative));
    }

    void removeFile(const QString &relative) const { QFile::remove(path(relative)); }

    ScriptedDialogs dialogs;
    AppServices services;

private:
    static void copyFolder(const QString &from, const QString &to)
    {
        QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = to + source.mid(from.size());
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(source, target);
        }
    }

    QTemporaryDir m_dir;
};
