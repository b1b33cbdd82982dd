// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ResultsExport.h"

#include "VeskError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

bool needsQuotes(const QString &cell)
{
    for (const QChar c : cell) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

// A cell a spreadsheet would read as a formula, or whose leading blank it
// would drop before reading one: a name is whatever a pupil typed.
bool startsLikeAFormula(const QString &cell)
{
    return !cell.isEmpty() && QStringView(u"=+-@\t\r").contains(cell.front());
}

// A number as the exports write one: an optional sign, digits and at most
// one decimal point ("-5", "-0.5"); a spreadsheet reads it as that number.
bool isPlainNumber(const QString &cell)
{
    const qsizetype start = cell.startsWith(u'-') || cell.startsWith(u'+') ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (qsizetype i = start; i < cell.size(); ++i) {
        if (cell[i] == u'.' && !point)
            point = true;
        else if (cell[i] >= u'0' && cell[i] <= u'9')
            digits = true;
        else
            return false;
    }
    return digits;
}

// The cell as the line holds it: a text that would run as a formula gets a
// leading apostrophe, which spreadsheets take as "this is text".
QString defused(const QString &cell)
{
    return startsLikeAFormula(cell) && !isPlainNumber(cell) ? u'\'' + cell : cell;
}

QString quoted(QString cell)
{
    cell.replace(u'"', QStringLiteral("\"\""));
    return u'"' + cell + u'"';
}

[[noreturn]] void failExport(const QString &fileName, const QString &reason)
{
    throw VeskError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
}

// Writes all of bytes to the unbuffered file. A write that the disk cuts
// short returns what it wrote and no error; the next one reports the cause
// (no space left on the device).
bool writeAll(QFileDevice &file, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 wrote = file.write(bytes.constData() + written, bytes.size() - written);
        if (wrote <= 0)
            return false;
        written += wrote;
    }
    return true;
}

// A device (/dev/null, /dev/full, a terminal) is written where it is: the
// safe replacement of a file would put a file in its place.
void writeToDevice(const QString &fileName, const QByteArray &bytes)
{
    QFile device(fileName);
    if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(device, bytes))
        failExport(fileName, device.errorString());
}

} // namespace

QString ExportFileName(const QString &leadingWords, const QString &player, const QString &date)
{
    QString name = leadingWords + player + u' ' + date;
    name.replace(u'/', u'-');
    return name + QStringLiteral(".csv");
}

QString CsvLine(const QStringList &cells)
{
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += u',';
        const QString cell = defused(cells[i]);
        line += needsQuotes(cell) ? quoted(cell) : cell;
    }
    line += QStringLiteral("\r\n");
    return line;
}

void WriteExportFile(const QString &fileName, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    struct stat status;
    if (::stat(QFile::encodeName(fileName).constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        if (S_ISCHR(status.st_mode))
            return writeToDevice(fileName, bytes);
        failExport(fileName,
                   S_ISDIR(status.st_mode) ? QString::fromLocal8Bit(std::strerror(EISDIR))
                                           : QStringLiteral("It is not a regular file."));
    }
    // Unbuffered, so that a full disk shows at the write that meets it and
    // not at the commit, which would put the cut file in the older one's
    // place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(file, bytes) || !file.commit())
        failExport(fileName, file.errorString());
}
