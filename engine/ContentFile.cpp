// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ContentFile.h"

#include "VeskError.h"

#include <QFile>
#include <QFileInfo>

namespace {

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw VeskError(QStringLiteral("Cannot read file \"%1\": %2").arg(path, reason));
}

} // namespace

QByteArray ReadContentBytes(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        refuse(path, QStringLiteral("the file does not exist."));
    if (info.isDir())
        refuse(path, QStringLiteral("it is a folder, not a file."));
    if (!info.isFile())
        refuse(path, QStringLiteral("it is not a regular file."));
    if (info.size() > MaxContentFileSize)
        refuse(path, QStringLiteral("the file is larger than 64 MiB."));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(path, file.errorString() + u'.');
    // Read one byte past the limit in case the file grew after the size check.
    const QByteArray bytes = file.read(MaxContentFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        refuse(path, file.errorString() + u'.');
    if (bytes.size() > MaxContentFileSize)
        refuse(path, QStringLiteral("the file is larger than 64 MiB."));
    if (bytes.contains('\0'))
        refuse(path, QStringLiteral("it is not a text file (it holds NUL bytes)."));
    return bytes;
}

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    ForEachTextLine(text, [&](int start, int length) { lines.append(text.mid(start, length)); });
    return lines;
}
