// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "GameType.h"
#include "Hive.h"
#include "support/TempHives.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// A program folder fixture; its report must match ExpectedReport line for line, and it also serves
// as the installed location recorded in the machine hive.
const QString Fixture = QStringLiteral(VESK_TEST_DATA "/checker/program");
// A plain file, so besides holding the expected report it also drives the "it is not a folder"
// failure case.
const QString ExpectedReport = QStringLiteral(VESK_TEST_DATA "/checker/expected.txt");

// What one run of the command left behind; the defaults (exit code -1, empty output and error) are
// also what run returns when the process never finishes.
struct Outcome
{
    int exitCode = -1;
    QStringList out; // the lines written to the output
    QString err;
};

// Runs the command with dataHome as the user's data folder, where it finds
// the user's own games folder.
Outcome run(const QStringList &arguments, const QString &dataHome)
{
    // Each run gets a copy of the current environment with only XDG_DATA_HOME changed, so the
    // user's games folder is looked for under the test's folder, never the real home.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VESK_CHECK_COMMAND), arguments);
    // No timeout; waitForFinished still returns false if the command could not be started, and the
    // default Outcome then fails every later comparison.
    if (!process.waitForFinished(-1))
        return {};
    // Output ending in a newline splits into a trailing empty entry, which is dropped: "a\nb\n"
    // gives {"a", "b"}, and no output at all gives {""} and then an empty list, which is what the
    // failure cases compare against.
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    // A crash reports -1 instead of an exit code that would mean nothing.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, lines,
            QString::fromUtf8(process.readAllStandardError())};
}

// Writes a game file of the given type below root, making its folders.
void writeGame(const QString &root, GameType type, const QString &name, const QByteArray &bytes)
{
    // The game type's folder is joined to root with no separator, so it carries its own leading
    // slash, as the expected paths such as school + "/exams/one/" show.
    const QString folder = root + GameTypeFolder(type);
    // QVERIFY here returns from this helper only; the failure is still recorded against the
    // running test.
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + u'/' + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // An empty byte array writes 0 bytes and leaves an empty file, which the command reports as
    // having no question lines.
    QCOMPARE(file.write(bytes), bytes.size());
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
    void gamesFoldersAreCheckedAndClashesReported();
    void aMissingSchoolFolderIsReported();

private:
    // Every run goes through the per-test data home, so no test ever sees another test's user
    // folder.
    Outcome run(const QStringList &arguments) const { return ::run(arguments, m_dataHome); }
    // The user's own games folder the command finds below the data home given as XDG_DATA_HOME.
    QString userRoot() const { return m_dataHome + QStringLiteral("/vezezude"); }

    // Recreated in init for each test function, so hives and folders never leak from one test to
    // the next.
    std::unique_ptr<TempHives> m_temp;
    QString m_machine;
    QString m_dataHome;
};

void TestVezezudeCheck::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestVezezudeCheck::init()
{
    // Assigning a new TempHives destroys the previous one, giving each test an empty machine hive
    // and data folder.
    m_temp = std::make_unique<TempHives>();
    m_machine = m_temp->hives.machine;
    m_dataHome = m_temp->path(QStringLiteral("data"));
}

void TestVezezudeCheck::shippedContentIsClean()
{
    const Outcome outcome = run({QStringLiteral(VESK_CONTENT_DIR)});
    // Clean content gives exactly one summary line; on failure the whole output is printed.
    QVERIFY2(outcome.out.size() == 1, qPrintable(outcome.out.join(u'\n')));
    QVERIFY2(outcome.out.first().startsWith("Checked ") && outcome.out.first().endsWith(": no problems."),
             qPrintable(outcome.out.first()));
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.exitCode, 0);
}

// The fixture holds one fault of each kind the command reports.
void TestVezezudeCheck::faultyFolderGivesTheExpectedReport()
{
    // The expected report is trimmed of its final newline the same way run trims the command's
    // output.
    QFile file(ExpectedReport);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n');
    if (expected.last().isEmpty())
        expected.removeLast();

    const Outcome outcome = run({Fixture});
    // Lines are compared up to the shorter length first so a mismatch names the first differing
    // line; only afterwards are the line counts compared.
    for (int line = 0; line < std::min(expected.size(), outcome.out.size()); ++line) {
        QVERIFY2(outcome.out.at(line) == expected.at(line),
                 qPrintable(QStringLiteral("line %1:\n  actual:   %2\n  expected: %3")
                                .arg(line + 1)
                                .arg(outcome.out.at(line), expected.at(line))));
    }
    QCOMPARE(outcome.out.size(), expected.size());
    QCOMPARE(outcome.err, QString());
    // Exit 1 means the folder was read and problems were found, as against 2 for a command that
    // could not run.
    QCOMPARE(outcome.exitCode, 1);
}

void TestVezezudeCheck::installedFolderIsTheDefault()
{
    // With no folder argument the command falls back to "location" under Software/vezezude in the
    // machine hive, and its report must equal the one for the folder given outright.
    Hive(m_machine).setValues({"Software", "vezezude"}, {{"location", Fixture}});
    const Outcome installed = run({"--machine-hive", m_machine});
    QCOMPARE(installed.exitCode, 1);
    QCOMPARE(installed.out, run({Fixture}).out);
}

void TestVezezudeCheck::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Left empty, no location is written, so the hive records no program folder at all.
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
    // %1 stands for the per-test machine hive path, filled in by failures.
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

    // Only rows with a location write it, so "nothing installed" meets a hive without the value.
    if (!location.isEmpty())
        Hive(m_machine).setValues({"Software", "vezezude"}, {{"location", location}});
    // --machine-hive is always passed so the command never reads the machine's own hive.
    const Outcome outcome = run(QStringList{"--machine-hive", m_machine} + arguments);
    QCOMPARE(outcome.err, err.contains(QLatin1String("%1")) ? err.arg(m_machine) : err);
    QCOMPARE(outcome.out, QStringList());
    // Every row is a usage or unreadable-folder failure: exit 2 with nothing on standard output.
    QCOMPARE(outcome.exitCode, 2);
}

void TestVezezudeCheck::help()
{
    const Outcome outcome = run({"--help"});
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(outcome.out.first().startsWith(
        "Usage: vezezude-check [--machine-hive FILE] [--games-folder FOLDER] [PROGRAM_FOLDER]"));
    QVERIFY(outcome.out.contains("  FILE:LINE: PROBLEM   a problem of question line LINE, counted from 1"));
    QVERIFY(outcome.out.contains("  FILE: PROBLEM        a problem of the file as a whole"));
}

// The school's folder (named by the machine hive) and the user's own are
// checked with the program folder; each picture is looked for in the folder
// of its game; a name met again in a later folder, in any case, is hidden.
void TestVezezudeCheck::gamesFoldersAreCheckedAndClashesReported()
{
    // The school's games folder is named by GamesFolder in the machine hive, beside the program
    // folder passed on the command line.
    const QString school = m_temp->path(QStringLiteral("school"));
    Hive(m_machine).setValues({"Software", "vezezude"}, {{"GamesFolder", school}});
    QFile shipped(QStringLiteral(VESK_CONTENT_DIR "/exams/one/one animals 1.vesk"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    // A shipped game is reused so the copies are valid and report nothing but the name clash.
    const QByteArray soundGame = shipped.readAll();
    // Differs from the shipped "one animals 1.vesk" only in case, so the program folder hides it.
    writeGame(school, GameType::OneWord, "ONE ANIMALS 1.vesk", soundGame);
    // Empty, so the school folder has one problem of its own: no question lines.
    writeGame(school, GameType::OneWord, "one school only.vesk", "");
    // Clashes case-insensitively with the school's "one school only.vesk"; the school folder is
    // earlier, so this one is the hidden copy.
    writeGame(userRoot(), GameType::OneWord, "One School Only.vesk", soundGame);
    // Its picture is the user's, not the program folder's.
    writeGame(userRoot(), GameType::Pictures, "pic mine.vesk", "cat.jpg|cat|dog|cow|hen|pig|ant|owl|bee\n");
    // cat.jpg is copied into the user's own images folder, so "pic mine" finds its picture there
    // and reports nothing.
    QVERIFY(QDir().mkpath(userRoot() + "/exams/pictures/images"));
    QVERIFY(QFile::copy(QStringLiteral(VESK_CONTENT_DIR "/exams/pictures/images/cat.jpg"),
                        userRoot() + "/exams/pictures/images/cat.jpg"));
    writeGame(userRoot(), GameType::Pictures, "pic lost.vesk", "lost.jpg|cat|dog|cow|hen|pig|ant|owl|bee\n");

    const Outcome outcome = run({"--machine-hive", m_machine, QStringLiteral(VESK_CONTENT_DIR)});
    const QString hidden = QStringLiteral("hidden by the game of the same name in %1; results are kept by the "
                                          "file name, so pupils see only that one: rename one of them");
    // The last line is the summary; everything before it is a problem, with the folders' own
    // problems listed first, school before user, and the clashes after.
    const QStringList problems = outcome.out.mid(0, outcome.out.size() - 1);
    QVERIFY2(problems.size() == 4, qPrintable(problems.join(u'\n')));
    QCOMPARE(problems.at(0), school + "/exams/one/one school only.vesk: the file has no question lines");
    QVERIFY2(problems.at(1).startsWith(userRoot() + "/exams/pictures/tests/pic lost.vesk:1: "),
             qPrintable(problems.at(1)));
    QVERIFY2(problems.at(1).contains("lost.jpg"), qPrintable(problems.at(1)));
    QCOMPARE(problems.at(2), school + "/exams/one/ONE ANIMALS 1.vesk: " + hidden.arg(VESK_CONTENT_DIR));
    QCOMPARE(problems.at(3), userRoot() + "/exams/one/One School Only.vesk: " + hidden.arg(school));
    QVERIFY2(outcome.out.last().endsWith(": 4 problems."), qPrintable(outcome.out.last()));
    QCOMPARE(outcome.exitCode, 1);

    // --games-folder names the school's folder in place of the hive.
    const QString other = m_temp->path(QStringLiteral("other"));
    writeGame(other, GameType::Synonyms, "syn other.vesk", "");
    const Outcome given = run({"--machine-hive", m_machine, "--games-folder", other, QStringLiteral(VESK_CONTENT_DIR)});
    QVERIFY(given.out.contains(other + "/exams/synonym/syn other.vesk: the file has no question lines"));
    // The school path from the hive appears nowhere, showing --games-folder replaced it rather
    // than adding a folder.
    QVERIFY(!given.out.join(u'\n').contains(school));
}

void TestVezezudeCheck::aMissingSchoolFolderIsReported()
{
    // A path under the test folder that is never created.
    const QString school = m_temp->path(QStringLiteral("share-not-mounted"));
    const Outcome outcome = run({"--games-folder", school, QStringLiteral(VESK_CONTENT_DIR)});
    // value(0) gives an empty string when there is no output, so a missing line fails the
    // comparison instead of crashing.
    QCOMPARE(outcome.out.value(0), school + ": the school's games folder is missing or not a folder");
    // A missing school folder counts as a problem found (exit 1), not a usage failure.
    QCOMPARE(outcome.exitCode, 1);
}

QTEST_GUILESS_MAIN(TestVezezudeCheck)
#include "tst_vezezudecheck.moc"
