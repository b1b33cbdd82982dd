// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ContentFile.h"

#include "VeskError.h"

#include <QFile>
#include <QFileInfo>

QByteArray ReadLimitedFile(const QString &path, qint64 maxSize, const QString &failure)
{
    // Each refusal throws, so no check after a failed one runs, and the message reads, for
    // instance, "Cannot read file "/games/one.vesk": the file does not exist."
    auto refuse = [&](const QString &reason) {
        throw VeskError(QStringLiteral("%1 \"%2\": %3").arg(failure, path, reason));
    };
    // Built once so that the size check before the read and the one after it give the same words;
    // 64 MiB of limit reads "larger than 64 MiB".
    const QString tooLarge = QStringLiteral("the file is larger than %1 MiB.").arg(maxSize / (1024 * 1024));
    const QFileInfo info(path);
    // The checks run in this order so that the message names the first reason that holds: missing,
    // then folder, then other non-regular file, then too large.
    if (!info.exists())
        refuse(QStringLiteral("the file does not exist."));
    if (info.isDir())
        refuse(QStringLiteral("it is a folder, not a file."));
    if (!info.isFile())
        refuse(QStringLiteral("it is not a regular file."));
    if (info.size() > maxSize)
        refuse(tooLarge);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(file.errorString() + u'.');
    // Read one byte past the limit in case the file grew after the size check.
    const QByteArray bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError)
        refuse(file.errorString() + u'.');
    // More than maxSize bytes can only come from a file that grew past the limit after the size
    // check.
    if (bytes.size() > maxSize)
        refuse(tooLarge);
    return bytes;
}

QByteArray ReadContentBytes(const QString &path)
{
    const QString failure = QStringLiteral("Cannot read file");
    QByteArray bytes = ReadLimitedFile(path, MaxContentFileSize, failure);
    // The size limit is checked first, so a huge binary file is refused as too large rather than
    // as not text.
    if (bytes.contains('\0'))
        throw VeskError(QStringLiteral("%1 \"%2\": it is not a text file (it holds NUL bytes).").arg(failure, path));
    return bytes;
}

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    // Each line is copied out of the text; a line break at the very end adds no empty last line.
    ForEachTextLine(text, [&](int start, int length) { lines.append(text.mid(start, length)); });
    return lines;
}
