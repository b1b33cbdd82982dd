// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Loads a generated 100,000-line game file (lines of 20 fields, about 10 MB)
// and splits every line; prints the time and the memory used above the start.
#include "Fields.h"
#include "GameText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Reads the resident set size in KiB from /proc/self/status. The line "VmRSS:   12345 kB" gives
// "12345 kB" after mid(6) and trimmed, then 12345. Returns 0 if the file cannot be read or has no
// such line.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

QString writeGameFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("big.vesk"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray line;
    for (int i = 0; i < 100000; ++i) {
        line.clear();
        for (int f = 0; f < 20; ++f) {
            if (f)
                line += '|';
            line += "w" + QByteArray::number((i * 20 + f) % 997);
        }
        line += "\r\n";
        file.write(line);
    }
    return path;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = writeGameFile(dir);
    std::printf("game file: %lld bytes, 100000 lines\n", static_cast<long long>(QFile(path).size()));

    std::vector<double> runs;
    long peakAbove = 0;
    for (int run = 0; run < 7; ++run) {
        const long before = residentKiB();
        QElapsedTimer timer;
        timer.start();
        // The timer covers both loading the file and splitting every line.
        const GameText text = GameText::fromFile(path);
        long fields = 0;
        for (int i = 0; i < text.lineCount(); ++i)
            fields += SplitFields(text.line(i)).count;
        runs.push_back(timer.nsecsElapsed() / 1e6);
        // Memory is sampled while text is still alive, after splitting. The largest rise over the
        // 7 runs is kept; it starts at 0, so a fall never counts.
        peakAbove = std::max(peakAbove, residentKiB() - before);
        // 100,000 lines of 20 fields each must give exactly 2,000,000 fields; any other count
        // stops the run.
        if (fields != 2000000)
            qFatal("expected 2,000,000 fields, got %ld", fields);
    }
    std::sort(runs.begin(), runs.end());
    // With 7 sorted runs, index 7 / 2 = 3 is the middle one.
    std::printf("load and split: median %.1f ms (target < 100 ms)\n", runs[runs.size() / 2]);
    std::printf("memory above start: %.1f MiB (target < 40 MiB)\n", peakAbove / 1024.0);
    return 0;
}
