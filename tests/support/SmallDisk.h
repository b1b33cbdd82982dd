// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

// A disk that runs full can only be shown on a real file system. A test of
// it starts with VESK_RUN_ON_SMALL_DISK(folder): it runs the same test
// function (and data row) again in a child process that has a file system of
// SmallDiskBytes of its own mounted at folder, passes or fails with it, and
// returns. The mount lives in the child's own mount namespace, so it goes
// away with the child whatever happens. Root mounts it directly; other
// accounts through a user namespace of their own, where the system allows
// them one.
#define VESK_RUN_ON_SMALL_DISK(folder)                                                                                 \
    const QString folder = qEnvironmentVariable(SmallDiskVariable);                                                    \
    do {                                                                                                               \
        if (folder.isEmpty()) {                                                                                        \
            RerunOnSmallDisk();                                                                                        \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)

constexpr const char *SmallDiskVariable = "VESK_SMALL_DISK";
constexpr int SmallDiskBytes = 256 * 1024;

namespace SmallDiskDetail {

// Runs between fork and exec, so it keeps to plain system calls.
inline bool writeProcFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

struct Mount
{
    QByteArray folder;
    QByteArray options;
    QByteArray uidMap;
    QByteArray gidMap;

    bool enterOwnNamespace() const
    {
        if (::unshare(CLONE_NEWNS) == 0)
            return true;
        // The same account inside a user namespace of its own, which may
        // mount in its own mount namespace.
        return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeProcFile("/proc/self/setgroups", "deny")
            && writeProcFile("/proc/self/uid_map", uidMap) && writeProcFile("/proc/self/gid_map", gidMap);
    }

    bool operator()() const
    {
        return enterOwnNamespace() && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            && ::mount("tmpfs", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
};

} // namespace SmallDiskDetail

inline void RerunOnSmallDisk()
{
    constexpr int CannotMount = 77;
    const QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    const QByteArray uid = QByteArray::number(::geteuid());
    const QByteArray gid = QByteArray::number(::getegid());
    const SmallDiskDetail::Mount mount{QFile::encodeName(mountPoint.path()),
                                       "size=" + QByteArray::number(SmallDiskBytes) + ",mode=0777",
                                       uid + ' ' + uid + " 1", gid + ' ' + gid + " 1"};

    QString test = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        test += u':' + QString::fromUtf8(QTest::currentDataTag());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(SmallDiskVariable), mountPoint.path());
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({test});
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([mount] {
        if (!mount())
            ::_exit(CannotMount);
    });
    child.start();
    QVERIFY2(child.waitForStarted(), "the test cannot run itself again");
    child.waitForFinished(-1);
    const QByteArray output = child.readAll();
    if (child.exitCode() == CannotMount)
        QSKIP("no small file system can be mounted here (needs root or user namespaces)");
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
}

// Fills the file system of folder to the last byte with a file of its own.
// Refuses any file system but a small one, so that a mistaken folder never
// fills a real disk.
inline void FillDisk(const QString &folder)
{
    struct statvfs disk;
    QVERIFY(::statvfs(QFile::encodeName(folder).constData(), &disk) == 0);
    QVERIFY2(quint64(disk.f_blocks) * disk.f_frsize <= quint64(SmallDiskBytes), "not a small file system");
    QFile filler(folder + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {}
    // The last partial block, byte by byte.
    while (filler.write("f", 1) == 1) {}
}
