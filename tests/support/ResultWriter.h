// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QProcess>
#include <QStringList>

// The helper program vesk_result_writer (support/result_writer.cpp): another
// process that writes results into a hive.
// With attempts, each result is written together with an attempt of its
// game.
enum class ResultWriterAttempts { Without, With };

inline void StartResultWriter(QProcess &writer, const QString &hive, const QString &player, int count,
                              const QString &prefix, ResultWriterAttempts attempts = ResultWriterAttempts::Without)
{
    QStringList arguments{hive, player, QString::number(count), prefix};
    if (attempts == ResultWriterAttempts::With)
        arguments << QStringLiteral("--with-attempts");
    writer.start(QStringLiteral(VESK_RESULT_WRITER), arguments);
}

// Runs the writer to its end; whether it wrote all its results.
inline bool RunResultWriter(const QString &hive, const QString &player, int count, const QString &prefix)
{
    QProcess writer;
    StartResultWriter(writer, hive, player, count, prefix);
    return writer.waitForFinished(-1) && writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0;
}
