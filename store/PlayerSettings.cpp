// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "PlayerSettings.h"

#include "Hive.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// The key of the machine's defaults; read appends the player's name to it to reach that player's
// own key under it.
const QStringList SettingsKey{QStringLiteral("Software"), QStringLiteral("vezezude"), QStringLiteral("settings")};

// One table serves both directions: schemeNamed turns a stored word into a scheme and
// ColourSchemeName turns a scheme back into its word, so a scheme listed here is both read and
// written.
const std::pair<ColourScheme, const char *> SchemeNames[] = {
    {ColourScheme::Program, "program"},
    {ColourScheme::HighContrast, "high-contrast"},
    {ColourScheme::Desktop, "desktop"},
};

// The comparison ignores case, so "High-Contrast" gives ColourScheme::HighContrast; a word not in
// the table gives nullopt, which readColours passes over.
std::optional<ColourScheme> schemeNamed(const QString &name)
{
    for (const auto &[scheme, schemeName] : SchemeNames) {
        if (name.compare(QLatin1String(schemeName), Qt::CaseInsensitive) == 0)
            return scheme;
    }
    return std::nullopt;
}

// True only for a value listed in SizePercents: 150 is taken, 125 is passed over with a note.
bool isOfferedSize(int percent)
{
    return std::find(std::begin(SizePercents), std::end(SizePercents), percent) != std::end(SizePercents);
}

// Lays the values of one key over settings, passing over those that cannot
// be used and noting why.
class SettingsReader
{
public:
    SettingsReader(const QString &fileName, QStringList &problems) : m_fileName(fileName), m_problems(problems) {}

    // Names are matched ignoring case, and values with any other name are ignored without a note.
    // When several values match one setting, each is read in order, so the last usable one wins;
    // ReadQuestionText is never taken here.
    void readInto(const QList<HiveValue> &values, PlayerSettings &settings)
    {
        for (const HiveValue &value : values) {
            if (isNamed(value, SettingValues::Size))
                readSize(value, settings);
            else if (isNamed(value, SettingValues::Colours))
                readColours(value, settings);
            else if (isNamed(value, SettingValues::ReadingFont))
                readFont(value, settings);
            else if (isNamed(value, SettingValues::WideSpacing))
                readSwitch(value, settings.wideSpacing);
            else if (isNamed(value, SettingValues::ReadAloud))
                readSwitch(value, settings.readAloud);
        }
    }

    // The switch named name among values into setting, where it is set.
    void readSwitchNamed(const QList<HiveValue> &values, const QString &name, bool &setting)
    {
        // Every matching value is read, so the last usable one counts; when none is usable,
        // setting keeps what the caller gave it.
        for (const HiveValue &value : values) {
            if (isNamed(value, name))
                readSwitch(value, setting);
        }
    }

    // Each problem is one line, the hive file's name, a colon, then what is wrong.
    void note(const QString &what) { m_problems.append(QStringLiteral("%1: %2").arg(m_fileName, what)); }

private:
    static bool isNamed(const HiveValue &value, const QString &name)
    {
        return value.name.compare(name, Qt::CaseInsensitive) == 0;
    }

    void passOver(const HiveValue &value, const QString &why)
    {
        note(QStringLiteral("the value \"%1\" is passed over: %2").arg(value.name, why));
    }

    void readSize(const HiveValue &value, PlayerSettings &settings)
    {
        // Only 32-bit whole-number data counts as a size; text or any other type in the value is
        // passed over.
        const auto *percent = std::get_if<qint32>(&value.data);
        if (!percent)
            passOver(value, QStringLiteral("it is not a number"));
        else if (!isOfferedSize(*percent))
            passOver(value, QStringLiteral("%1 is not 100, 150 or 200").arg(*percent));
        else
            settings.sizePercent = *percent;
    }

    void readColours(const HiveValue &value, PlayerSettings &settings)
    {
        const auto *name = std::get_if<QString>(&value.data);
        // The text is trimmed before the lookup, so " desktop " matches; data that is not text
        // gives nullopt and the same note as an unknown word.
        const std::optional<ColourScheme> scheme = name ? schemeNamed(name->trimmed()) : std::nullopt;
        if (scheme)
            settings.colours = *scheme;
        else
            passOver(value, QStringLiteral("it is not \"program\", \"high-contrast\" or \"desktop\""));
    }

    void readFont(const HiveValue &value, PlayerSettings &settings)
    {
        // The length limit is checked on the trimmed name and the trimmed name is kept; an empty
        // text is accepted and means the program's own font.
        const auto *family = std::get_if<QString>(&value.data);
        if (!family)
            passOver(value, QStringLiteral("it is not a text"));
        else if (family->trimmed().size() > MaxFontNameLength)
            passOver(value, QStringLiteral("a font name is at most %1 characters long").arg(MaxFontNameLength));
        else
            settings.readingFont = family->trimmed();
    }

    void readSwitch(const HiveValue &value, bool &setting)
    {
        // Only exactly 0 or 1 is taken: 2 is passed over, not read as on.
        const auto *on = std::get_if<qint32>(&value.data);
        if (!on || (*on != 0 && *on != 1))
            passOver(value, QStringLiteral("it is not 0 or 1"));
        else
            setting = *on == 1;
    }

    QString m_fileName;
    // A reference to the caller's list, so a reader must not outlive it; here it is always the
    // store's m_problems.
    QStringList &m_problems;
};

// The values of key in the hive file; a hive that cannot be read gives
// none and is noted.
QList<HiveValue> valuesOf(const QString &fileName, const QStringList &key, SettingsReader &reader)
{
    try {
        // A key that is missing gives an empty list with no note; only a VeskError becomes a note,
        // other exceptions go on to the caller.
        return Hive(fileName, Hive::Access::ReadOnly).values(key).value_or(QList<HiveValue>());
    } catch (const VeskError &error) {
        reader.note(QStringLiteral("the settings cannot be read: ") + error.message());
        return {};
    }
}

// Lays the values of key in the hive file over settings.
void layOver(const QString &fileName, const QStringList &key, PlayerSettings &settings, QStringList &problems)
{
    SettingsReader reader(fileName, problems);
    reader.readInto(valuesOf(fileName, key, reader), settings);
}

} // namespace

QString ColourSchemeName(ColourScheme scheme)
{
    for (const auto &[known, name] : SchemeNames) {
        if (known == scheme)
            return QLatin1String(name);
    }
    return {};
}

PlayerSettingsStore::PlayerSettingsStore(const HivePaths &hives) : m_hives(hives)
{}

PlayerSettings PlayerSettingsStore::machineDefaults()
{
    // Cleared first, so problems() names only what this read passed over.
    m_problems.clear();
    PlayerSettings settings;
    layOver(m_hives.machine, SettingsKey, settings, m_problems);
    return settings;
}

bool PlayerSettingsStore::questionTextReadAloud()
{
    m_problems.clear();
    // This also clears the list, so calling it after read drops what read noted.
    SettingsReader reader(m_hives.machine, m_problems);
    bool allowed = false;
    reader.readSwitchNamed(valuesOf(m_hives.machine, SettingsKey, reader), SettingValues::ReadQuestionText, allowed);
    return allowed;
}

PlayerSettings PlayerSettingsStore::read(const QString &player)
{
    // The machine's values are laid down first and the player's over them, so a player's usable
    // value wins; the problems of both hives end up in m_problems.
    PlayerSettings settings = machineDefaults();
    layOver(m_hives.user, QStringList(SettingsKey) << player, settings, m_problems);
    return settings;
}

void PlayerSettingsStore::write(const QString &player, const PlayerSettings &settings)
{
    // All five values are written, even those equal to the defaults, so after a write the player's
    // key overrides any later change to the machine's defaults.
    const QList<HiveValue> values{{SettingValues::Size, qint32(settings.sizePercent)},
                                  {SettingValues::Colours, ColourSchemeName(settings.colours)},
                                  {SettingValues::ReadingFont, settings.readingFont},
                                  {SettingValues::WideSpacing, qint32(settings.wideSpacing ? 1 : 0)},
                                  {SettingValues::ReadAloud, qint32(settings.readAloud ? 1 : 0)}};
    try {
        Hive(m_hives.user).setValues(QStringList(SettingsKey) << player, values);
    } catch (const VeskError &error) {
        // The message gets a first line naming the player, with the hive's own message below it.
        throw VeskError(QStringLiteral("The settings of %1 cannot be kept.\n%2").arg(player, error.message()));
    }
}
