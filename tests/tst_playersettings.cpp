// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Hive.h"
#include "PlayerSettings.h"
#include "RegistryUnit.h"
#include "support/TempHives.h"

#include <QTest>

// Registers both types so they can serve as QTest data columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(HiveData)
Q_DECLARE_METATYPE(HiveValue)

namespace {

// A machine hive that is no SQLite file at all.
bool writeDamagedMachineHive(const HivePaths &hives)
{
    // Creates the hive's folder first so the open can succeed. The result is true only when the
    // file opened and all 4096 bytes were written.
    QDir().mkpath(QFileInfo(hives.machine).path());
    QFile machine(hives.machine);
    return machine.open(QIODevice::WriteOnly) && machine.write(QByteArray(4096, 'x')) == 4096;
}

// Key path of the machine-wide settings. playerKey appends a player's name below it, giving the
// path that player's own values use in the user hive.
const QStringList MachineSettingsKey{"Software", "vezezude", "settings"};

QStringList playerKey(const QString &player)
{
    return QStringList(MachineSettingsKey) << player;
}

// Changes only the size and the colour scheme, so the other values stay as in a
// default-constructed PlayerSettings.
PlayerSettings largeHighContrast()
{
    PlayerSettings settings;
    settings.sizePercent = 150;
    settings.colours = ColourScheme::HighContrast;
    return settings;
}

// Sets every value that toString prints, so a round trip through the hive exercises each stored
// setting.
PlayerSettings dyslexiaFontWide()
{
    PlayerSettings settings;
    settings.sizePercent = 200;
    settings.colours = ColourScheme::Desktop;
    settings.readingFont = QStringLiteral("OpenDyslexic");
    settings.wideSpacing = true;
    settings.readAloud = true;
    return settings;
}

} // namespace

namespace QTest {
// Lets QCOMPARE print both sides of a failed PlayerSettings comparison; QTest frees the returned
// buffer with delete[], which is why the text is copied with qstrdup.
template<>
char *toString(const PlayerSettings &settings)
{
    // For a size of 200 with wide spacing this begins "200% " and contains "spacing wide"; the
    // scheme name and the font fill the second and third places.
    return qstrdup(QStringLiteral("%1% %2 font \"%3\" spacing %4 read aloud %5")
                       .arg(settings.sizePercent)
                       .arg(ColourSchemeName(settings.colours), settings.readingFont)
                       .arg(settings.wideSpacing ? "wide" : "normal")
                       .arg(settings.readAloud ? "on" : "off")
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class tst_PlayerSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingStoredIsThePlainProgram();
    void eachPlayerKeepsTheirOwn();
    void writingAgainReplacesEverySetting();
    void machineDefaultsFillWhatThePlayerHasNotSet();
    void unusableValuesArePassedOver_data();
    void unusableValuesArePassedOver();
    void damagedMachineHiveLeavesThePlayersSettings();
    void deletingAPlayerDeletesTheirSettings();
    void hiveThatCannotBeWrittenNamesThePlayer();
    void onlyTheMachineLetsTheQuestionTextBeRead_data();
    void onlyTheMachineLetsTheQuestionTextBeRead();
    void damagedMachineHiveForbidsTheQuestionText();
};

// With empty temporary hives a read yields the plain program and records no problem.
void tst_PlayerSettings::nothingStoredIsThePlainProgram()
{
    TempHives temp;
    PlayerSettingsStore store(temp.hives);
    QVERIFY(store.read(QStringLiteral("Ana")).isPlain());
    QVERIFY(store.problems().isEmpty());
    // Reading creates no hive file.
    QVERIFY(!QFile::exists(temp.hives.user));
    QVERIFY(!QFile::exists(temp.hives.machine));
}

// Each write goes through its own short-lived store, so the reading store can only find the values
// in the hive files.
void tst_PlayerSettings::eachPlayerKeepsTheirOwn()
{
    TempHives temp;
    PlayerSettingsStore(temp.hives).write(QStringLiteral("Ana"), largeHighContrast());
    PlayerSettingsStore(temp.hives).write(QStringLiteral("Bor"), dyslexiaFontWide());

    PlayerSettingsStore store(temp.hives);
    QCOMPARE(store.read(QStringLiteral("Ana")), largeHighContrast());
    QCOMPARE(store.read(QStringLiteral("Bor")), dyslexiaFontWide());
    // Player names match as the player list matches them: without regard to case.
    QCOMPARE(store.read(QStringLiteral("ana")), largeHighContrast());
    QVERIFY(store.read(QStringLiteral("Cene")).isPlain());
}

// A second write of default settings must clear every earlier value rather than merge with them.
void tst_PlayerSettings::writingAgainReplacesEverySetting()
{
    TempHives temp;
    PlayerSettingsStore store(temp.hives);
    store.write(QStringLiteral("Ana"), dyslexiaFontWide());
    store.write(QStringLiteral("Ana"), PlayerSettings());
    QVERIFY(store.read(QStringLiteral("Ana")).isPlain());
}

// The machine sets size, colours and font, and the player sets spacing, size and reading aloud.
// The player's size of 200 overrides the machine's 150, while colours and font come from the
// machine.
void tst_PlayerSettings::machineDefaultsFillWhatThePlayerHasNotSet()
{
    TempHives temp;
    Hive(temp.hives.machine)
        .setValues(MachineSettingsKey,
                   {{SettingValues::Size, qint32(150)},
                    {SettingValues::Colours, QStringLiteral("high-contrast")},
                    {SettingValues::ReadingFont, QStringLiteral("Andika")}});
    // A player who set only the spacing, the size and reading aloud.
    Hive(temp.hives.user)
        .setValues(playerKey(QStringLiteral("Ana")),
                   {{SettingValues::WideSpacing, qint32(1)},
                    {SettingValues::Size, qint32(200)},
                    {SettingValues::ReadAloud, qint32(1)}});

    PlayerSettingsStore store(temp.hives);
    PlayerSettings machine;
    machine.sizePercent = 150;
    machine.colours = ColourScheme::HighContrast;
    machine.readingFont = QStringLiteral("Andika");
    QCOMPARE(store.machineDefaults(), machine);
    // A player with nothing stored gets exactly the machine's defaults.
    QCOMPARE(store.read(QStringLiteral("Bor")), machine);

    PlayerSettings ana = machine;
    ana.sizePercent = 200;
    ana.wideSpacing = true;
    ana.readAloud = true;
    QCOMPARE(store.read(QStringLiteral("Ana")), ana);
    QVERIFY(store.problems().isEmpty());

    // A player who chose the program's own settings keeps them over the
    // machine's defaults.
    store.write(QStringLiteral("Cene"), PlayerSettings());
    QVERIFY(store.read(QStringLiteral("Cene")).isPlain());
}

// Each row gives a value name, a stored value the store must reject, and text the resulting
// problem message must contain.
void tst_PlayerSettings::unusableValuesArePassedOver_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<HiveData>("data");
    QTest::addColumn<QString>("why");

    QTest::newRow("size not offered") << SettingValues::Size << HiveData(qint32(130)) << "130 is not 100, 150 or 200";
    QTest::newRow("size as text") << SettingValues::Size << HiveData(QStringLiteral("150")) << "not a number";
    QTest::newRow("unknown scheme") << SettingValues::Colours << HiveData(QStringLiteral("purple"))
                                    << "not \"program\", \"high-contrast\" or \"desktop\"";
    QTest::newRow("scheme as number") << SettingValues::Colours << HiveData(qint32(1)) << "not \"program\"";
    QTest::newRow("font as number") << SettingValues::ReadingFont << HiveData(qint32(1)) << "not a text";
    QTest::newRow("font name too long") << SettingValues::ReadingFont << HiveData(QString(101, u'x'))
                                        << "at most 100 characters";
    QTest::newRow("spacing 2") << SettingValues::WideSpacing << HiveData(qint32(2)) << "not 0 or 1";
    QTest::newRow("spacing as text") << SettingValues::WideSpacing << HiveData(QStringLiteral("yes")) << "not 0 or 1";
    QTest::newRow("read aloud -1") << SettingValues::ReadAloud << HiveData(qint32(-1)) << "not 0 or 1";
}

void tst_PlayerSettings::unusableValuesArePassedOver()
{
    QFETCH(QString, name);
    QFETCH(HiveData, data);
    QFETCH(QString, why);

    // The machine's usable default stays in force under the player's
    // unusable value; the other values of both keys still count.
    TempHives temp;
    // The same unusable value goes into the machine key and the player's key, so each hive reports
    // one problem.
    Hive(temp.hives.machine).setValues(MachineSettingsKey, {{name, data}});
    PlayerSettings expected;
    // Next to the bad value the player also stores one usable value: colours for the size rows, a
    // size of 150 for the others. The expected result shows that this usable value still counts.
    if (name == SettingValues::Size) {
        Hive(temp.hives.user)
            .setValues(playerKey(QStringLiteral("Ana")),
                       {{name, data}, {SettingValues::Colours, QStringLiteral("desktop")}});
        expected.colours = ColourScheme::Desktop;
    } else {
        Hive(temp.hives.user)
            .setValues(playerKey(QStringLiteral("Ana")), {{name, data}, {SettingValues::Size, qint32(150)}});
        expected.sizePercent = 150;
    }

    PlayerSettingsStore store(temp.hives);
    QCOMPARE(store.read(QStringLiteral("Ana")), expected);
    // Two problems in a fixed order, the machine hive's first. Each one begins with its hive's
    // path and quotes the value's name.
    QCOMPARE(store.problems().size(), 2);
    QVERIFY2(store.problems().at(0).startsWith(temp.hives.machine), qPrintable(store.problems().at(0)));
    QVERIFY2(store.problems().at(1).startsWith(temp.hives.user), qPrintable(store.problems().at(1)));
    for (const QString &problem : store.problems()) {
        QVERIFY2(problem.contains(QStringLiteral("\"%1\"").arg(name)), qPrintable(problem));
        QVERIFY2(problem.contains(why), qPrintable(problem));
    }
}

// A machine hive that is not a database gives one problem naming that file, while the player's own
// values are still read from the user hive.
void tst_PlayerSettings::damagedMachineHiveLeavesThePlayersSettings()
{
    TempHives temp;
    PlayerSettingsStore(temp.hives).write(QStringLiteral("Ana"), largeHighContrast());
    QVERIFY(writeDamagedMachineHive(temp.hives));

    PlayerSettingsStore store(temp.hives);
    QCOMPARE(store.read(QStringLiteral("Ana")), largeHighContrast());
    QCOMPARE(store.problems().size(), 1);
    QVERIFY2(store.problems().at(0).startsWith(temp.hives.machine), qPrintable(store.problems().at(0)));
}

// Deleting a player through the registry unit must also remove their key from the user hive and
// leave other players' settings untouched.
void tst_PlayerSettings::deletingAPlayerDeletesTheirSettings()
{
    TempHives temp;
    TRegOptions options(temp.hives);
    options.AddPlayer(QStringLiteral("Ana"));
    options.AddPlayer(QStringLiteral("Bor"));
    PlayerSettingsStore store(temp.hives);
    store.write(QStringLiteral("Ana"), largeHighContrast());
    store.write(QStringLiteral("Bor"), dyslexiaFontWide());

    QVERIFY(options.DeletePlayer(QStringLiteral("Ana")));
    QVERIFY(!Hive(temp.hives.user).values(playerKey(QStringLiteral("Ana"))));
    QCOMPARE(store.read(QStringLiteral("Bor")), dyslexiaFontWide());
    // A new player of the same name starts with the plain program.
    options.AddPlayer(QStringLiteral("Ana"));
    QVERIFY(store.read(QStringLiteral("Ana")).isPlain());
}

void tst_PlayerSettings::hiveThatCannotBeWrittenNamesThePlayer()
{
    TempHives temp;
    // A folder where the hive file should be cannot be written as a file.
    QVERIFY(QDir().mkpath(temp.hives.user));
    try {
        PlayerSettingsStore(temp.hives).write(QStringLiteral("Ana"), largeHighContrast());
        QFAIL("the write did not fail");
    } catch (const VeskError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("Ana")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(temp.hives.user), qPrintable(error.message()));
    }
}

void tst_PlayerSettings::onlyTheMachineLetsTheQuestionTextBeRead_data()
{
    // Columns: the machine's values, the player's values, whether question text may be read, and a
    // problem substring, where empty means no problem is expected.
    QTest::addColumn<QList<HiveValue>>("machine");
    QTest::addColumn<QList<HiveValue>>("player");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("problem");

    const QList<HiveValue> none;
    const QList<HiveValue> on{{SettingValues::ReadQuestionText, qint32(1)}};
    const QList<HiveValue> off{{SettingValues::ReadQuestionText, qint32(0)}};
    QTest::newRow("not set") << none << none << false << "";
    QTest::newRow("machine allows") << on << none << true << "";
    QTest::newRow("machine forbids") << off << none << false << "";
    // The value name is matched without regard to case.
    QTest::newRow("value name in another case")
        << QList<HiveValue>{{"readquestiontext", qint32(1)}} << none << true << "";
    QTest::newRow("a player cannot allow it") << none << on << false << "";
    // A player's 0 does not override the machine's 1.
    QTest::newRow("nor forbid it") << on << off << true << "";
    // Values other than 0 or 1 are ignored, so reading stays forbidden and one problem is recorded
    // against the machine hive.
    QTest::newRow("2 is passed over") << QList<HiveValue>{{SettingValues::ReadQuestionText, qint32(2)}} << none << false
                                      << "\"ReadQuestionText\" is passed over: it is not 0 or 1";
    QTest::newRow("text is passed over") << QList<HiveValue>{{SettingValues::ReadQuestionText, QStringLiteral("yes")}}
                                         << none << false << "it is not 0 or 1";
}

void tst_PlayerSettings::onlyTheMachineLetsTheQuestionTextBeRead()
{
    QFETCH(QList<HiveValue>, machine);
    QFETCH(QList<HiveValue>, player);
    QFETCH(bool, allowed);
    QFETCH(QString, problem);

    TempHives temp;
    if (!machine.isEmpty())
        Hive(temp.hives.machine).setValues(MachineSettingsKey, machine);
    // The player's values go both under the player's key and under the user hive's copy of the
    // machine key, so the setting takes effect from neither place.
    if (!player.isEmpty()) {
        Hive(temp.hives.user).setValues(playerKey(QStringLiteral("Ana")), player);
        Hive(temp.hives.user).setValues(MachineSettingsKey, player);
    }
    PlayerSettingsStore store(temp.hives);
    QCOMPARE(store.questionTextReadAloud(), allowed);
    if (problem.isEmpty()) {
        QVERIFY2(store.problems().isEmpty(), qPrintable(store.problems().join(u'\n')));
    } else {
        QCOMPARE(store.problems().size(), 1);
        QVERIFY2(store.problems().at(0).startsWith(temp.hives.machine), qPrintable(store.problems().at(0)));
        QVERIFY2(store.problems().at(0).contains(problem), qPrintable(store.problems().at(0)));
    }
    // A player's settings never carry it.
    QVERIFY(store.read(QStringLiteral("Ana")).isPlain());
}

// A machine hive that cannot be read forbids reading question text and reports one problem naming
// that file.
void tst_PlayerSettings::damagedMachineHiveForbidsTheQuestionText()
{
    TempHives temp;
    QVERIFY(writeDamagedMachineHive(temp.hives));

    PlayerSettingsStore store(temp.hives);
    QVERIFY(!store.questionTextReadAloud());
    QCOMPARE(store.problems().size(), 1);
    QVERIFY2(store.problems().at(0).startsWith(temp.hives.machine), qPrintable(store.problems().at(0)));
}

QTEST_GUILESS_MAIN(tst_PlayerSettings)
#include "tst_playersettings.moc"
