// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "GameFileFormat.h"

#include "ContentFile.h"
#include "GameFolders.h"
#include "RtfReader.h"
#include "TextDecoding.h"
#include "VeskError.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Put before the text of a Utf8WithBom file, and looked for at the start of bytes that decode as
// UTF-8.
const char Utf8Bom[] = "\xEF\xBB\xBF";

bool isUtf8(const QByteArray &bytes)
{
    // A stateless decoder takes all the bytes in one call, so any invalid sequence anywhere sets
    // the error; empty bytes count as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return !utf8.hasError();
}

// The first line break of the text, or nothing when it has none.
QString firstLineBreak(const QString &text)
{
    // Only the first break counts: CR directly followed by LF is "\r\n", CR alone is "\r"; a text
    // without breaks gives an empty string, which leaves the format's default.
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n')
            return QStringLiteral("\n");
        if (text.at(i) == u'\r')
            return i + 1 < text.size() && text.at(i + 1) == u'\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
    }
    return {};
}

// The Windows-1252 byte of each character of 0x80..0x9F that is not itself.
const QHash<char16_t, char> &windows1252HighBytes()
{
    // Filled on the first call only; it holds each byte of 0x80..0x9F whose Windows-1252 character
    // differs from the byte's own code, keyed by that character.
    static const QHash<char16_t, char> bytes = [] {
        QHash<char16_t, char> table;
        for (int byte = 0x80; byte <= 0x9F; ++byte) {
            const QChar c = Windows1252Char(static_cast<unsigned char>(byte));
            if (c.unicode() != byte)
                table.insert(c.unicode(), char(byte));
        }
        return table;
    }();
    return bytes;
}

// The Windows-1252 byte of a character, or nothing.
std::optional<char> windows1252Byte(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII and the characters 0xA0..0xFF are their own Windows-1252 byte; anything else is found
    // only through the table.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    const auto found = windows1252HighBytes().constFind(u);
    if (found != windows1252HighBytes().constEnd())
        return *found;
    return std::nullopt;
}

bool fitsWindows1252(const QString &line)
{
    for (const QChar c : line) {
        if (!windows1252Byte(c))
            return false;
    }
    return true;
}

// Every character must have a byte; GameFileBytes checks the lines before calling this, and the
// line break characters are ASCII.
QByteArray toWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes += *windows1252Byte(c);
    return bytes;
}

// By game type, in the order of GameType.
constexpr const char *Prefixes[GameTypeCount] = {"pic", "one", "five", "syn", "emo", "style"};

const QString GameFileExtension = QStringLiteral(".vesk");

} // namespace

EditedGameFile ReadEditedGameFile(const QByteArray &bytes)
{
    EditedGameFile file;
    QString text;
    // RTF whose plain text cannot be got falls through and is read as plain bytes with wasRichText
    // left false.
    if (LooksLikeRtf(bytes)) {
        if (const std::optional<QString> plain = RtfPlainText(bytes)) {
            text = *plain;
            file.format.wasRichText = true;
        }
    }
    if (!file.format.wasRichText) {
        // A BOM is noted only for valid UTF-8; bytes that are not UTF-8 are taken as Windows-1252
        // whatever they start with.
        if (!isUtf8(bytes))
            file.format.encoding = GameFileFormat::Encoding::Windows1252;
        else if (bytes.startsWith(Utf8Bom))
            file.format.encoding = GameFileFormat::Encoding::Utf8WithBom;
        text = DecodeContentText(bytes);
        if (const QString lineBreak = firstLineBreak(text); !lineBreak.isEmpty())
            file.format.lineBreak = lineBreak;
        file.format.endsWithLineBreak = text.endsWith(u'\n') || text.endsWith(u'\r');
    }
    // A rich text file keeps the defaults: UTF-8, "\r\n", and a line break after the last line.
    file.lines = SplitTextLines(text);
    return file;
}

int FirstLineOutsideWindows1252(const QStringList &lines)
{
    for (int index = 0; index < lines.size(); ++index) {
        // Returns the 1-based line number, so 0 can mean that every line fits.
        if (!fitsWindows1252(lines[index]))
            return index + 1;
    }
    return 0;
}

QByteArray GameFileBytes(const QStringList &lines, const GameFileFormat &format)
{
    // For lines "a" and "b" with "\r\n" and endsWithLineBreak this gives "a\r\nb\r\n"; no lines
    // give an empty text, even with endsWithLineBreak set.
    QString text = lines.join(format.lineBreak);
    if (format.endsWithLineBreak && !lines.isEmpty())
        text += format.lineBreak;
    switch (format.encoding) {
    case GameFileFormat::Encoding::Utf8:
        return text.toUtf8();
    case GameFileFormat::Encoding::Utf8WithBom:
        return QByteArray(Utf8Bom) + text.toUtf8();
    case GameFileFormat::Encoding::Windows1252:
        // Checked before encoding so that the message names the line; toWindows1252 relies on
        // this.
        if (const int line = FirstLineOutsideWindows1252(lines))
            throw VeskError(QStringLiteral("Line %1 holds a character that a Windows-1252 file cannot hold; "
                                           "save the game as UTF-8.")
                                .arg(line));
        return toWindows1252(text);
    }
    return {};
}

void SaveFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The steps stop at the first failure; an uncommitted QSaveFile drops its new file, so the old
    // file stays as it was.
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!saved)
        throw VeskError(QStringLiteral("Cannot save \"%1\": %2.").arg(path, file.errorString()));
}

QString GameFilePrefix(GameType type)
{
    // Indexed by the enum's value, so Prefixes must follow the order of GameType.
    return QString::fromLatin1(Prefixes[int(type)]);
}

QString WithGameFilePrefix(GameType type, const QString &fileName)
{
    QString name = fileName;
    if (!name.endsWith(GameFileExtension, Qt::CaseInsensitive))
        name += GameFileExtension;
    const QString prefix = GameFilePrefix(type);
    // Only the first two letters are compared, case-sensitively: for One Word, "animals" becomes
    // "one animals.vesk", while "only.vesk" is kept as it is.
    if (!name.startsWith(prefix.left(2)))
        name = prefix + u' ' + name;
    return name;
}

QString TeacherGamesFolder(GameType type)
{
    return UserGamesRoot() + GameTypeFolder(type);
}

std::optional<GameType> GameTypeOfFile(const QString &path)
{
    // The type folder decides before the name does.
    if (const std::optional<GameType> type = TypeOfGameFolder(path))
        return type;
    const QFileInfo file(path);
    // The first two letters of the six prefixes all differ, so at most one type matches a name.
    for (int index = 0; index < GameTypeCount; ++index) {
        if (file.fileName().startsWith(GameFilePrefix(GameType(index)).left(2)))
            return GameType(index);
    }
    return std::nullopt;
}
