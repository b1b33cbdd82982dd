// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "HistoryStore.h"
#include "Hive.h"
#include "RegistryUnit.h"
#include "support/TempHives.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// Result of one run of the command. Stdout and stderr are decoded as UTF-8 so that non-ASCII key
// names can be compared as QString.
struct Outcome
{
    // Stays -1 when the process never finished, and is set to -1 when it crashed, so that a test
    // expecting 0, 1 or 2 fails.
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

// Each test runs the built command as a separate process and checks its exit code and output.
// Where a test needs to see the stored result, it also opens the hive files itself through Hive or
// HistoryStore.
class TestVezezudeReg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode affects QStandardPaths only in this process, not in the child processes that run
    // the command.
    void initTestCase();
    // Qt Test calls this before every test function and before every data row of commands(), so
    // each row starts with empty hives.
    void init();

    void commands_data();
    void commands();
    void setThenQueryAndDelete();
    void setOnMachineHiveCreatesIt();
    void damagedHiveIsAnError();
    void helpNamesEveryCommand();
    void checkTellsSoundDamagedAndUnreadable();
    void backupCopiesTheHive();
    void defaultHivesBesideTheCommand();
    void machineHiveReadableWithoutWriteAccess();
    void historyListsAndExportsTheGames();
    void outboxListsAndRetriesTheRefusedGames();

private:
    // By default this runs the command named by VESK_REG_COMMAND with the caller's environment.
    // defaultHivesBesideTheCommand passes a copied program and its own XDG_DATA_HOME instead.
    Outcome run(const QStringList &arguments, const QString &program = QStringLiteral(VESK_REG_COMMAND),
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    // Points both hives at this test's temporary files so that the real user and machine hives are
    // never touched.
    Outcome runOnHives(const QStringList &arguments);

    // Replaced in init, which destroys the previous test's TempHives.
    std::unique_ptr<TempHives> m_temp;
    QString m_user;
    QString m_machine;
};

void TestVezezudeReg::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestVezezudeReg::init()
{
    // The new TempHives is built before the assignment destroys the old one, so the two briefly
    // exist side by side.
    m_temp = std::make_unique<TempHives>();
    m_user = m_temp->hives.user;
    m_machine = m_temp->hives.machine;
}

// Runs the command and collects its result once it has ended.
Outcome TestVezezudeReg::run(const QStringList &arguments, const QString &program,
                             const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A timeout of -1 waits with no limit. A false result, for example when the program cannot
    // start, yields a default Outcome with exit code -1 and empty output.
    if (!process.waitForFinished(-1))
        return {};
    // The exit code is trusted only for a normal exit. Both streams are read after the process has
    // finished, so nothing is lost to partial reads.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

Outcome TestVezezudeReg::runOnHives(const QStringList &arguments)
{
    // The hive options come before the command. For example, {"keys", "HKCU", ""} becomes
    // {"--user-hive", user, "--machine-hive", machine, "keys", "HKCU", ""}.
    return run(QStringList{"--user-hive", m_user, "--machine-hive", m_machine} + arguments);
}

// In this table, 0 means success, 1 means a missing key, value or player, and 2 means the
// arguments are wrong. A non-empty out must be a prefix of stdout and a non-empty err a substring
// of stderr.
void TestVezezudeReg::commands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // This is the key that commands() fills with five values before each row.
    const QString result = QStringLiteral("Software\\vezezude\\results\\Anna\\pic 1.vesk");
    // Each line holds name, type and data, separated by tabs, in the order the values were set.
    // Strings print as REG_SZ, and integers print as REG_DWORD in signed decimal, so -1 stays -1.
    QTest::newRow("query a key") << QStringList{"query", "HKCU", result} << 0
                                 << "time\tREG_SZ\t03:07\ndate\tREG_SZ\t6/12/2026\nlines\tREG_DWORD\t12\n"
                                    "right\tREG_DWORD\t11\nwrong\tREG_DWORD\t-1\n"
                                 << "";
    // Root, key path and value name all match regardless of case, yet the output keeps the stored
    // spelling "right".
    QTest::newRow("query a value in another case")
        << QStringList{"query", "hkcu", "SOFTWARE\\VEZEZUDE\\results\\anna\\PIC 1.vesk", "RIGHT"} << 0
        << "right\tREG_DWORD\t11\n"
        << "";
    // The trailing backslash still resolves to Software\vezezude.
    QTest::newRow("query the machine hive")
        << QStringList{"query", "HKLM", "Software\\vezezude\\"} << 0 << "location\tREG_SZ\t/opt/vezezude\n"
        << "";
    QTest::newRow("query a missing key") << QStringList{"query", "HKCU", "Software\\Other"} << 1 << ""
                                         << "vezezude-reg: the key \"Software\\Other\" does not exist\n";
    QTest::newRow("query a missing value") << QStringList{"query", "HKCU", result, "date2"} << 1 << ""
                                           << "vezezude-reg: the value \"date2\" does not exist\n";
    // The expected order is emo, pic, Pic. A case-sensitive sort would put "Pic 2.vesk" first, so
    // subkeys are listed ignoring case.
    QTest::newRow("keys") << QStringList{"keys", "HKCU", "Software\\vezezude\\results\\Anna"} << 0
                          << "emo 1.vesk\npic 1.vesk\nPic 2.vesk\n"
                          << "";
    // An empty key names the root. The fixture creates only the Software tree, so one line is
    // printed.
    QTest::newRow("keys of the root") << QStringList{"keys", "HKCU", ""} << 0 << "Software\n"
                                      << "";
    QTest::newRow("keys of a missing key") << QStringList{"keys", "HKCU", "Software\\vezezude\\results\\Bob"} << 1 << ""
                                           << "vezezude-reg: the key";
    QTest::newRow("delete a missing value") << QStringList{"delete", "HKCU", result, "nothing"} << 1 << ""
                                            << "vezezude-reg: the value";
    QTest::newRow("delete a missing key") << QStringList{"delete", "HKCU", "Software\\Nothing"} << 1 << ""
                                          << "vezezude-reg: the key";
    // Deleting the root is a usage error (2), not a missing-key error (1).
    QTest::newRow("delete the root") << QStringList{"delete", "HKCU", ""} << 2 << ""
                                     << "vezezude-reg: the root key cannot be deleted";
    QTest::newRow("no command") << QStringList() << 2 << ""
                                << "vezezude-reg: no command given";
    QTest::newRow("unknown command") << QStringList{"list", "HKCU", "Software"} << 2 << ""
                                     << "vezezude-reg: unknown command \"list\"";
    QTest::newRow("unknown root") << QStringList{"query", "HKCR", "Software"} << 2 << ""
                                  << "vezezude-reg: unknown root \"HKCR\"";
    QTest::newRow("too many arguments") << QStringList{"keys", "HKCU", "Software", "extra"} << 2 << ""
                                        << "vezezude-reg: wrong number of arguments for \"keys\"";
    QTest::newRow("too few arguments") << QStringList{"set", "HKCU", "Software", "v", "sz"} << 2 << ""
                                       << "vezezude-reg: wrong number of arguments for \"set\"";
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "keys", "HKCU", ""} << 2 << ""
                                    << "vezezude-reg: Unknown option 'frobnicate'.";
    QTest::newRow("integer with letters") << QStringList{"set", "HKCU", "Software", "v", "dword", "12a"} << 2 << ""
                                          << "vezezude-reg: \"12a\" is not a 32-bit decimal integer";
    // 2147483648 is one above the largest signed 32-bit value, 2147483647, so it is refused.
    // Negative values such as -1 are accepted elsewhere.
    QTest::newRow("integer too large") << QStringList{"set", "HKCU", "Software", "v", "dword", "2147483648"} << 2 << ""
                                       << "is not a 32-bit decimal integer";
    QTest::newRow("unknown type") << QStringList{"set", "HKCU", "Software", "v", "binary", "00"} << 2 << ""
                                  << "vezezude-reg: unknown value type \"binary\"";
    // A component of 256 characters exceeds the limit by one.
    QTest::newRow("key name too long") << QStringList{"set", "HKCU", "Software\\" + QString(256, u'k'), "v", "sz", ""}
                                       << 2 << ""
                                       << "is longer than 255 characters";
    // A doubled backslash leaves an empty component between Software and vezezude.
    QTest::newRow("empty key name") << QStringList{"keys", "HKCU", "Software\\\\vezezude"} << 2 << ""
                                    << "A registry key name cannot be empty.";
    // Only the first line of the help is given, since out is matched as a prefix.
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: vezezude-reg [--user-hive FILE]"
                          << "";
    QTest::newRow("check a sound hive") << QStringList{"check", "HKCU"} << 0 << "The registry file \""
                                        << "";
    QTest::newRow("check the machine hive") << QStringList{"check", "hklm"} << 0 << "The registry file \""
                                            << "";
    QTest::newRow("check with a key") << QStringList{"check", "HKCU", "Software"} << 2 << ""
                                      << "vezezude-reg: wrong number of arguments for \"check\"";
    QTest::newRow("backup without a file") << QStringList{"backup", "HKCU"} << 2 << ""
                                           << "vezezude-reg: wrong number of arguments for \"backup\"";
    // History lives only in HKCU, so naming HKLM is a usage error rather than an empty result.
    QTest::newRow("history of the machine hive") << QStringList{"history", "HKLM", "Anna"} << 2 << ""
                                                 << "vezezude-reg: the history is kept in the user's hive (HKCU)";
    QTest::newRow("history of a player without games") << QStringList{"history", "HKCU", "Bob"} << 1 << ""
                                                       << "vezezude-reg: no game of \"Bob\" is kept";
    QTest::newRow("history with a stray argument") << QStringList{"history", "HKCU", "Anna", "--tsv", "x"} << 2 << ""
                                                   << "vezezude-reg: history takes a player";
    // The error names the target path, so the user can see which file could not be written.
    QTest::newRow("backup into a missing folder")
        << QStringList{"backup", "HKCU", "/nonexistent/backup.sqlite"} << 2 << ""
        << "/nonexistent/backup.sqlite";
}

// Each row starts from the same fixture: five values and two empty sibling keys under Anna in
// HKCU, plus one value in HKLM.
void TestVezezudeReg::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const QStringList anna{"Software", "vezezude", "results", "Anna"};
    // Each statement opens its own temporary Hive on the same file.
    Hive(m_user).setValues(QStringList(anna) << "pic 1.vesk",
                           {{"time", "03:07"}, {"date", "6/12/2026"}, {"lines", 12}, {"right", 11}, {"wrong", -1}});
    Hive(m_user).createKey(QStringList(anna) << "Pic 2.vesk");
    Hive(m_user).createKey(QStringList(anna) << "emo 1.vesk");
    Hive(m_machine).setValues({"Software", "vezezude"}, {{"location", "/opt/vezezude"}});

    const Outcome outcome = runOnHives(arguments);
    QCOMPARE(outcome.exitCode, exitCode);
    // An empty expectation means the stream must be empty. Otherwise stdout need only start with
    // the expected text.
    if (out.isEmpty())
        QCOMPARE(outcome.out, QString());
    else
        QVERIFY2(outcome.out.startsWith(out), qPrintable(outcome.out));
    if (err.isEmpty())
        QCOMPARE(outcome.err, QString());
    else
        QVERIFY2(outcome.err.contains(err), qPrintable(outcome.err));
    // An expected error must come as exactly one line on stderr, and success must print nothing
    // there.
    QCOMPARE(outcome.err.count(u'\n'), err.isEmpty() ? 0 : 1);
}

void TestVezezudeReg::setThenQueryAndDelete()
{
    // The key holds a non-ASCII letter to carry it through the arguments and the hive.
    const QString key = QStringLiteral("Software\\vezezude\\results\\Zo\u00eb\\pic 1.vesk");
    QCOMPARE(runOnHives({"set", "HKCU", key, "time", "sz", "03:07"}).exitCode, 0);
    QCOMPARE(runOnHives({"set", "HKCU", key, "wrong", "dword", "-5"}).exitCode, 0);
    // Setting "TIME" overwrites the existing "time". The query below shows that the first spelling
    // and the first position are kept.
    QCOMPARE(runOnHives({"set", "HKCU", key, "TIME", "sz", "it's 100% \"done\""}).exitCode, 0);
    QCOMPARE(runOnHives({"query", "HKCU", key}).out,
             QStringLiteral("time\tREG_SZ\tit's 100% \"done\"\nwrong\tREG_DWORD\t-5\n"));
    // Reading the file directly confirms that the command stored what query printed. SplitKeyPath
    // turns the backslash path into the list form that Hive takes.
    QCOMPARE(*Hive(m_user).values(SplitKeyPath(key)),
             (QList<HiveValue>{{"time", "it's 100% \"done\""}, {"wrong", -5}}));

    // "Time" removes "time", so the query that follows returns 1.
    QCOMPARE(runOnHives({"delete", "HKCU", key, "Time"}).exitCode, 0);
    QCOMPARE(runOnHives({"query", "HKCU", key, "time"}).exitCode, 1);
    // Case folding also covers the non-ASCII letter. Deleting the key removes its subkey "pic
    // 1.vesk" as well.
    QCOMPARE(runOnHives({"delete", "HKCU", "software\\VEZEZUDE\\results\\ZO\u00cb"}).exitCode, 0);
    const Outcome left = runOnHives({"keys", "HKCU", "Software\\vezezude\\results"});
    QCOMPARE(left.exitCode, 0);
    // The results key itself remains, so keys exits 0 and prints nothing.
    QCOMPARE(left.out, QString());
}

void TestVezezudeReg::setOnMachineHiveCreatesIt()
{
    // The machine hive's folder does not exist yet, so set has to create both the folder and the
    // file.
    QVERIFY(!QFile::exists(QFileInfo(m_machine).path()));
    const Outcome outcome = runOnHives({"set", "HKLM", "Software\\vezezude", "location", "sz", "/opt/vezezude"});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.err, QString());
    QCOMPARE(*Hive(m_machine).values({"Software", "vezezude"}), (QList<HiveValue>{{"location", "/opt/vezezude"}}));
    // Writing HKLM must not create the user hive as a side effect.
    QVERIFY(!QFile::exists(m_user));
}

void TestVezezudeReg::damagedHiveIsAnError()
{
    // The user hive is written as filler bytes that do not form a hive.
    QVERIFY(QDir().mkpath(QFileInfo(m_user).path()));
    QFile file(m_user);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, '\x11'));
    file.close();
    for (const QStringList &arguments :
         {QStringList{"query", "HKCU", "Software"}, QStringList{"set", "HKCU", "Software", "v", "sz", "x"}}) {
        const Outcome outcome = runOnHives(arguments);
        QCOMPARE(outcome.exitCode, 2);
        QVERIFY2(outcome.err.startsWith("vezezude-reg: The registry file \"" + m_user + "\" is damaged"),
                 qPrintable(outcome.err));
    }
    // Neither command may have changed the damaged file.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(5000, '\x11'));
}

void TestVezezudeReg::helpNamesEveryCommand()
{
    const Outcome outcome = run({"--help"});
    QCOMPARE(outcome.exitCode, 0);
    // The spacing inside these strings follows the column alignment of the help text. Changing
    // that alignment breaks this check.
    for (const char *command :
         {"query  HKCU|HKLM KEY", "keys   HKCU|HKLM KEY", "set    HKCU|HKLM KEY", "delete HKCU|HKLM KEY",
          "backup HKCU|HKLM FILE", "check  HKCU|HKLM", "history HKCU PLAYER", "outbox retry"})
        QVERIFY2(outcome.out.contains(command), command);
}

void TestVezezudeReg::checkTellsSoundDamagedAndUnreadable()
{
    // About a hundred keys make the file large enough to span several pages.
    Hive(m_user).setValues({"Software", "vezezude", "players"}, {{"Anna", "Anna"}});
    for (int i = 0; i < 100; ++i)
        Hive(m_user).setValues({"Software", "vezezude", "results", "Anna", QStringLiteral("pic %1.vesk").arg(i)},
                               {{"right", i}});
    Outcome outcome = runOnHives({"check", "HKCU"});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out, "The registry file \"" + m_user + "\" shows no damage.\n");
    QCOMPARE(outcome.err, QString());

    // Cut short by a few bytes: the file no longer holds whole pages.
    QVERIFY(QFile::resize(m_user, QFileInfo(m_user).size() - 4));
    QFile file(m_user);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    outcome = runOnHives({"check", "HKCU"});
    // Here check exits 1 and reports what it found on stdout, while a damaged hive during query or
    // set gives 2.
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY2(outcome.out.contains("does not fit its"), qPrintable(outcome.out));
    QCOMPARE(outcome.err, "vezezude-reg: The registry file \"" + m_user + "\" is damaged.\n");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The check must leave the file byte for byte as it was, and no other file, hidden ones
    // included, may appear beside it.
    QCOMPARE(file.readAll(), before);
    QCOMPARE(QDir(QFileInfo(m_user).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"registry.sqlite"});

    // A missing file is unreadable rather than damaged: the exit code is 2, the OS error is
    // quoted, and no file is created.
    outcome = runOnHives({"check", "HKLM"});
    QCOMPARE(outcome.exitCode, 2);
    QCOMPARE(outcome.err,
             "vezezude-reg: The registry file \"" + m_machine + "\" cannot be read: No such file or directory.\n");
    QVERIFY(!QFile::exists(m_machine));
}

void TestVezezudeReg::backupCopiesTheHive()
{
    const QStringList key{"Software", "vezezude", "results", "Anna", "pic 1.vesk"};
    Hive(m_user).setValues(key, {{"time", "03:07"}, {"right", 11}});
    const QString backup = m_temp->path("backup.sqlite");
    // A successful backup prints nothing on either stream.
    const Outcome outcome = runOnHives({"backup", "HKCU", backup});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out, QString());
    QCOMPARE(outcome.err, QString());
    // The copy opens as a hive with the same values.
    QCOMPARE(*Hive(backup).values(key), (QList<HiveValue>{{"time", "03:07"}, {"right", 11}}));

    // The machine hive, which this test has not made, cannot be backed up.
    const Outcome missing = runOnHives({"backup", "HKLM", backup});
    QCOMPARE(missing.exitCode, 2);
    QVERIFY2(missing.err.contains(m_machine), qPrintable(missing.err));
    // A failed backup leaves the earlier copy untouched.
    QCOMPARE(*Hive(backup).values(key), (QList<HiveValue>{{"time", "03:07"}, {"right", 11}}));
}

void TestVezezudeReg::defaultHivesBesideTheCommand()
{
    // An installation of our own: bin/vezezude-reg and the user's data folder.
    QVERIFY(QDir(m_temp->folder()).mkdir("bin"));
    const QString command = m_temp->path("bin/vezezude-reg");
    QVERIFY(QFile::copy(QStringLiteral(VESK_REG_COMMAND), command));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", m_temp->path("data"));

    // With no hive options, HKLM resolves to etc/vezezude/machine.sqlite beside bin's parent, and
    // HKCU to vezezude/registry.sqlite under XDG_DATA_HOME. The checks below read exactly those
    // files.
    QCOMPARE(run({"set", "HKLM", "Software\\vezezude", "location", "sz", "/opt"}, command, environment).exitCode, 0);
    QCOMPARE(run({"set", "HKCU", "Software\\vezezude\\players", "Anna", "sz", "Anna"}, command, environment).exitCode,
             0);
    QCOMPARE(*Hive(m_temp->path("etc/vezezude/machine.sqlite")).values({"Software", "vezezude"}),
             (QList<HiveValue>{{"location", "/opt"}}));
    QCOMPARE(*Hive(m_temp->path("data/vezezude/registry.sqlite")).values({"Software", "vezezude", "players"}),
             (QList<HiveValue>{{"Anna", "Anna"}}));
}

// The administrator writes the machine hive; the pupils' accounts read it
// but may not create files beside it.
void TestVezezudeReg::machineHiveReadableWithoutWriteAccess()
{
    VESK_RUN_WITHOUT_ROOT();
    // The second round checks that a value written after the first read is the one seen by a later
    // read from the locked folder.
    for (const QString &folder : {QStringLiteral("/opt/first"), QStringLiteral("/opt/second")}) {
        QCOMPARE(runOnHives({"set", "HKLM", "Software\\vezezude", "location", "sz", folder}).exitCode, 0);
        const QString hiveFolder = QFileInfo(m_machine).path();
        // The folder becomes read and execute only for its owner, so nothing can be created beside
        // the hive while it is read.
        QVERIFY(QFile::setPermissions(hiveFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QString location = TRegOptions({m_user, m_machine}).GetLocation();
        // Write access is restored before QCOMPARE, because a failing compare returns early and
        // would otherwise leave the folder locked for the next round and for cleanup.
        QVERIFY(QFile::setPermissions(hiveFolder,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QCOMPARE(location, folder);
    }
}

void TestVezezudeReg::historyListsAndExportsTheGames()
{
    Attempt attempt;
    attempt.id = QStringLiteral("a1");
    attempt.type = GameType::FiveWords;
    // The comma and quotes in the file name exercise the quoting of the tab and CSV output.
    attempt.gameFile = QStringLiteral("five, \"tricky\".vesk");
    attempt.right = 4;
    attempt.wrong = 1;
    attempt.startedAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    // 75 seconds appear in the listing as 01:15.
    attempt.endedAt = attempt.startedAt.addSecs(75);
    HistoryStore(m_user).keep("Anna", attempt);
    attempt.id = QStringLiteral("a2");
    attempt.endedAt = attempt.endedAt.addDays(1);
    attempt.finished = true;
    // Only the second attempt is finished and has aids. The first shows "left" and "not recorded".
    attempt.aids = QStringLiteral("size-150 read-aloud");
    HistoryStore(m_user).keep("Anna", attempt);
    // The summaries are read before the command runs so that the CSV can be compared against
    // HistoryCsv of the same data.
    const QVector<AttemptSummary> kept = HistoryStore(m_user).progress("Anna").attempts;

    // The lowercase "anna" still finds Anna's games.
    const Outcome listed = runOnHives({"history", "HKCU", "anna"});
    QCOMPARE(listed.exitCode, 0);
    const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).endsWith("\tFive Words\tfive, \"tricky\".vesk\t4\t1\t01:15\tleft\tnot recorded"),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).endsWith("\tfinished\t150 %, read aloud"), qPrintable(lines.at(1)));

    const QString csv = m_temp->path("history.csv");
    QCOMPARE(runOnHives({"history", "HKCU", "Anna", "--csv", csv}).exitCode, 0);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), HistoryCsv(kept));
}

void TestVezezudeReg::outboxListsAndRetriesTheRefusedGames()
{
    Attempt attempt;
    attempt.type = GameType::OneWord;
    // endedAt starts at 09:01, and each round adds 60 s, so a1 ends at 09:02, a2 at 09:03 and a3
    // at 09:04.
    attempt.startedAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
    attempt.endedAt = attempt.startedAt.addSecs(60);
    for (const QString id : {"a1", "a2", "a3"}) {
        attempt.id = id;
        attempt.gameFile = QStringLiteral("one %1.vesk").arg(id);
        attempt.endedAt = attempt.endedAt.addSecs(60);
        HistoryStore(m_user).keep("Anna", attempt, HistoryStore::Sending::ToServer);
    }
    const QString reason = QStringLiteral("The results server refused the data: bad id.");
    // Setting a2 aside leaves a1 and a3 waiting, so the outbox reports two.
    HistoryStore(m_user).setAside("a2", reason);

    Outcome outcome = runOnHives({"outbox"});
    QCOMPARE(outcome.exitCode, 0);
    // The set-aside game follows the count, with its end time, player, file and reason.
    QCOMPARE(outcome.out, "Waiting to be sent: 2\n2026-12-01 09:03\tAnna\tone a2.vesk\t" + reason + "\n");
    const QStringList history = runOnHives({"history", "HKCU", "Anna"}).out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(history.size(), 3);
    QVERIFY2(history.at(0).endsWith("\tleft\tnot recorded"), qPrintable(history.at(0)));
    // History lists the oldest game first. The refused game carries its reason after the usual
    // columns.
    QVERIFY2(history.at(1).endsWith("\tleft\tnot recorded\trefused: " + reason), qPrintable(history.at(1)));

    outcome = runOnHives({"outbox", "retry"});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out,
             "Put 1 refused game back in the outbox; the program sends it at its next start or after "
             "its next game.\n");
    // After the retry, all three games are queued again, and a2 sits between a1 and a3.
    QCOMPARE(HistoryStore(m_user).queuedCount(), 3);
    QCOMPARE(HistoryStore(m_user).queued(3).at(1).attempt.id, "a2");
    // A second retry finds nothing set aside, and an unknown outbox subcommand is a usage error.
    QCOMPARE(runOnHives({"outbox", "retry"}).out, "No refused game is set aside.\n");
    QCOMPARE(runOnHives({"outbox", "again"}).exitCode, 2);
}

QTEST_GUILESS_MAIN(TestVezezudeReg)
#include "tst_vezezudereg.moc"
