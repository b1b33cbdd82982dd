// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "AppServices.h"
#include "Hive.h"
#include "RecordingSpeaker.h"
#include "ScriptedDialogs.h"
#include "TempHives.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

// A throw-away installation for window tests: temporary hives (TempHives)
// with "location" pointing at a program folder beside them, copied from the
// shipped content, scripted dialogs, a fixed random seed and a speaker that
// records what it is asked to say (and how often the windows asked for it,
// which loads speech in the program).
class ProgramFixture
{
public:
    ProgramFixture()
    {
        copyFolder(QStringLiteral(VESK_CONTENT_DIR), programFolder());
        services.hives = m_temp.hives;
        // The user hive's folder is there, as on an account that has used
        // the program, so that a test may write a damaged hive into it.
        QDir().mkpath(QFileInfo(services.hives.user).path());
        services.dialogs = &dialogs;
        services.seedSource = [] { return 20261212u; };
        services.speaker = [this]() -> Speaker & {
            ++speakerAsked;
            return speaker;
        };
        setLocation(programFolder());
    }

    QString programFolder() const { return m_temp.path(QStringLiteral("program")); }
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
    RecordingSpeaker speaker;
    int speakerAsked = 0;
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

    TempHives m_temp;
};
