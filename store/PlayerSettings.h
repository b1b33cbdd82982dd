// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "RegistryUnit.h"

#include <QString>
#include <QStringList>

// The colours the windows are drawn in.
enum class ColourScheme {
    Program, // the program's own colours
    HighContrast, // black, white and yellow
    Desktop, // the desktop's own colours (the system palette)
};

// What a pupil has chosen to see and read the program comfortably. Every
// setting is off (the program as it always looked) unless chosen.
struct PlayerSettings
{
    // The size of the whole program, in per cent: one of SizePercents.
    int sizePercent = 100;
    ColourScheme colours = ColourScheme::Program;
    // The font family of the reading texts; "" for the program's own font.
    QString readingFont;
    // Wider letter, word and line spacing in the reading texts.
    bool wideSpacing = false;
    // Each question's instruction read aloud.
    bool readAloud = false;

    // Whether every setting is the program's own.
    bool isPlain() const { return *this == PlayerSettings(); }
    bool operator==(const PlayerSettings &other) const
    {
        return sizePercent == other.sizePercent && colours == other.colours && readingFont == other.readingFont
            && wideSpacing == other.wideSpacing && readAloud == other.readAloud;
    }
    bool operator!=(const PlayerSettings &other) const { return !(*this == other); }
};

// The sizes offered, in per cent.
inline constexpr int SizePercents[] = {100, 150, 200};

// The longest font family name kept.
constexpr int MaxFontNameLength = 100;

// The names of the values, the same in the machine's defaults and the
// player's own key.
namespace SettingValues {
inline const QString Size = QStringLiteral("Size");
inline const QString Colours = QStringLiteral("Colours");
inline const QString ReadingFont = QStringLiteral("ReadingFont");
inline const QString WideSpacing = QStringLiteral("WideSpacing");
inline const QString ReadAloud = QStringLiteral("ReadAloud");
// The machine's alone: whether the question's text is read aloud too.
inline const QString ReadQuestionText = QStringLiteral("ReadQuestionText");
} // namespace SettingValues

// The stored words of the colour schemes ("program", "high-contrast",
// "desktop").
QString ColourSchemeName(ColourScheme scheme);

// The players' settings in the user hive (Software\vezezude\settings\<player>)
// over the machine's defaults in the machine hive (Software\vezezude\settings,
// the same value names). A value a player has not set is the machine's; one
// neither has set is the program's own. A value of the wrong type or out of
// range is passed over as if it were not set, and named in problems().
class PlayerSettingsStore
{
public:
    explicit PlayerSettingsStore(const HivePaths &hives);

    // The machine's defaults over the program's own.
    PlayerSettings machineDefaults();
    // The settings of player over the machine's defaults.
    PlayerSettings read(const QString &player);
    // Whether the read-aloud aid reads each question's text as well as its
    // instruction. Exams differ in what they allow, so it is the admin's
    // choice for the whole machine (ReadQuestionText in the machine hive, 1
    // or 0), off unless set there; a player's own value is never read.
    bool questionTextReadAloud();
    // Keeps every setting for player, all or none; a hive that cannot be
    // written (read-only, full, damaged) raises VeskError naming the player,
    // the file and the cause.
    void write(const QString &player, const PlayerSettings &settings);

    // The values passed over by the last read, one line each naming the
    // hive file, the value and what is wrong with it.
    const QStringList &problems() const { return m_problems; }

private:
    HivePaths m_hives;
    QStringList m_problems;
};
