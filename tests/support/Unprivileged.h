// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <grp.h>
#include <unistd.h>

// File permissions do not bind root. A test of what happens without them
// starts with VESK_RUN_WITHOUT_ROOT(): run as root, it runs the same test
// function (and data row) again in a child process under the account
// "nobody", passes or fails with it, and returns.
#define VESK_RUN_WITHOUT_ROOT()                                                                                        \
    do {                                                                                                               \
        if (::geteuid() == 0) {                                                                                        \
            RerunAsNobody();                                                                                           \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)

inline void RerunAsNobody()
{
    constexpr int CannotSwitch = 77;
    constexpr uid_t Nobody = 65534;
    QString test = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        test += u':' + QString::fromUtf8(QTest::currentDataTag());
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({test});
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(CannotSwitch);
    });
    child.start();
    if (!child.waitForStarted())
        QSKIP("the test cannot run itself as nobody");
    child.waitForFinished(-1);
    const QByteArray output = child.readAll();
    if (child.exitCode() == CannotSwitch)
        QSKIP("the test cannot switch to the account nobody");
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
}
