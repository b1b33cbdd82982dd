// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Hive.h"
#include "support/TempHives.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString Fixture = QStringLiteral(VESK_TEST_DATA "/checker/program");
const QString ExpectedReport = QStringLiteral(VESK_TEST_DATA "/checker/expected.txt");

struct Outcome
{
    int exitCode = -1;
    QStringList out; // the lines written to the output
    QString err;
};

Outcome run(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(VESK_CHECK_COMMAND), arguments);
    if (!process.waitForFinished(-1))
        return {};
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, lines,
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestVezezudeCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void shippedContentIsClean();
    void faultyFolderGivesTheExpectedReport();
    void installedFolderIsTheDefault();
    void failures_data();
    void failures();
    void help();

private:
    std::unique_ptr<TempHives> m_temp;
    QString m_machine;
};

void TestVezezudeCheck::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestVezezudeCheck::init()
{
    m_temp = std::make_unique<TempHives>();
    m_machine = m_temp->hives.machine;
}

void TestVezezudeCheck::shippedContentIsClean()
{
    const Outcome outcome = run({QStringLiteral(VESK_CONTENT_DIR)});
    QVERIFY2(outcome.out.size() == 1, qPrintable(outcome.out.join(u'\n')));
    QVERIFY2(outcome.out.first().startsWith("Checked ") && outcome.out.first().endsWith(": no problems."),
             qPrintable(outcome.out.first()));
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.exitCode, 0);
}

// The fixture holds one fault of each kind the command reports.
void TestVezezudeCheck::faultyFolderGivesTheExpectedReport()
{
    QFile file(ExpectedReport);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n');
    if (expected.last().isEmpty())
        expected.removeLast();

    const Outcome outcome = run({Fixture});
    for (int line = 0; line < std::min(expected.size(), outcome.out.size()); ++line) {
        QVERIFY2(outcome.out.at(line) == expected.at(line),
                 qPrintable(QStringLiteral("line %1:\n  actual:   %2\n  expected: %3")
                                .arg(line + 1)
                                .arg(outcome.out.at(line), expected.at(line))));
    }
    QCOMPARE(outcome.out.size(), expected.size());
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.exitCode, 1);
}

void TestVezezudeCheck::installedFolderIsTheDefault()
{
    Hive(m_machine).setValues({"Software", "vezezude"}, {{"location", Fixture}});
    const Outcome installed = run({"--machine-hive", m_machine});
    QCOMPARE(installed.exitCode, 1);
    QCOMPARE(installed.out, run({Fixture}).out);
}

void TestVezezudeCheck::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("location"); // recorded in the machine hive when not empty
    QTest::addColumn<QString>("err");

    const QString missing = QStringLiteral("/nonexistent/vezezude");
    QTest::newRow("missing folder") << QStringList{missing} << QString()
                                    << "vezezude-check: Cannot read the program folder \"/nonexistent/vezezude\": it "
                                       "does not exist.\n";
    QTest::newRow("a file") << QStringList{ExpectedReport} << QString()
                            << "vezezude-check: Cannot read the program folder \"" + ExpectedReport
            + "\": it is not a folder.\n";
    QTest::newRow("installed folder missing") << QStringList() << missing
                                              << "vezezude-check: Cannot read the program folder "
                                                 "\"/nonexistent/vezezude\": it does not exist.\n";
    QTest::newRow("nothing installed") << QStringList() << QString()
                                       << "vezezude-check: no program folder given, and the machine hive \"%1\" "
                                          "records none; give one: vezezude-check PROGRAM_FOLDER\n";
    QTest::newRow("two folders") << QStringList{Fixture, Fixture} << QString()
                                 << "vezezude-check: give one program folder at most (see vezezude-check --help)\n";
    QTest::newRow("unknown option") << QStringList{"--fix", Fixture} << QString()
                                    << "vezezude-check: Unknown option 'fix'. (see vezezude-check --help)\n";
}

void TestVezezudeCheck::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, location);
    QFETCH(QString, err);

    if (!location.isEmpty())
        Hive(m_machine).setValues({"Software", "vezezude"}, {{"location", location}});
    const Outcome outcome = run(QStringList{"--machine-hive", m_machine} + arguments);
    QCOMPARE(outcome.err, err.contains(QLatin1String("%1")) ? err.arg(m_machine) : err);
    QCOMPARE(outcome.out, QStringList());
    QCOMPARE(outcome.exitCode, 2);
}

void TestVezezudeCheck::help()
{
    const Outcome outcome = run({"--help"});
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(outcome.out.first().startsWith("Usage: vezezude-check [--machine-hive FILE] [PROGRAM_FOLDER]"));
    QVERIFY(outcome.out.contains("  FILE:LINE: PROBLEM   a problem of question line LINE, counted from 1"));
    QVERIFY(outcome.out.contains("  FILE: PROBLEM        a problem of the file as a whole"));
}

QTEST_GUILESS_MAIN(TestVezezudeCheck)
#include "tst_vezezudecheck.moc"
