// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "GameType.h"

#include <QDir>

namespace {

struct GameTypeInfo
{
    const char *caption;
    const char *folder;
};

constexpr GameTypeInfo Types[GameTypeCount] = {
    {"Pictures", "/exams/pictures/tests"}, {"One Word", "/exams/one"},         {"Five Words", "/exams/five"},
    {"Synonyms", "/exams/synonym"},        {"Emotive Word", "/exams/emotive"}, {"Phrase Style", "/exams/style"},
};

} // namespace

QString GameTypeCaption(GameType type)
{
    return QString::fromLatin1(Types[int(type)].caption);
}

QString GameTypeFolder(GameType type)
{
    return QString::fromLatin1(Types[int(type)].folder);
}

QString SampleGameFilePath(const QString &programFolder)
{
    return programFolder + QStringLiteral("/exams/pictures/tests/pic animals 1.vesk");
}

QString PictureFilePath(const QString &programFolder, const QString &pictureName)
{
    return programFolder + QStringLiteral("/exams/pictures/images/") + pictureName;
}

QString PictureNameFault(const QString &pictureName)
{
    const bool leavesTheFolder =
        pictureName.contains(u'/') || pictureName.contains(u'\\') || pictureName.contains(QStringLiteral(".."));
    if (!leavesTheFolder)
        return {};
    return QStringLiteral("the picture name \"%1\" holds \"/\", \"\\\" or \"..\", "
                          "but a picture must be a file of exams/pictures/images itself")
        .arg(pictureName);
}

QStringList GameFileNames(const QString &folder)
{
    // Picked by their extension rather than through a "*.vesk" name filter:
    // Qt matches name filters with a regular expression, whose compiler would
    // then be loaded and run at start-up for this one list.
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    names.removeIf([](const QString &name) { return !name.endsWith(QLatin1String(".vesk"), Qt::CaseInsensitive); });
    return names;
}
