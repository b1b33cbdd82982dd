// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// The program as a process of its own: a failed installation check at
// start-up must end the process once its messages have been answered, with
// the installation-problem exit status.
//
// Two views of the same start-up. The scripted program is the program's own
// run with scripted dialogs, on the offscreen platform, and shows which boxes
// came. The built program itself shows real message boxes, which nothing can
// answer on the offscreen platform; it runs on an X server of the test's own
// (Xvfb), where xdotool presses Return in each box as a user would.
#include "VeskProgram.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString PrivilegesBox =
    QStringLiteral("Message [VESK Voda] You do not have system privileges to run this program\\n"
                   "Please ask your system administrator to set your account\\nto the Limited account");
const QString MessageBoxTitle = QStringLiteral("VESK Voda");
const QString PlayerWindowTitle = QStringLiteral("Select Rezoriraru");
// Generous: two cores shared with other builds can slow a start a lot.
constexpr int StartTimeoutMs = 30000;

// An installation of our own in a temporary folder: bin/ holds a copy of a
// program and of vezezude-reg, which writes the machine hive where that
// program looks for it; the program folder is a copy of the shipped content;
// the user's home is empty.
class Installation
{
public:
    explicit Installation(const QString &program)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("prefix/bin"));
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        QDir(m_dir.path()).mkpath(QStringLiteral("elsewhere"));
        m_program = m_dir.filePath(QStringLiteral("prefix/bin/") + QFileInfo(program).fileName());
        m_reg = m_dir.filePath(QStringLiteral("prefix/bin/vezezude-reg"));
        if (!QFile::copy(program, m_program) || !QFile::copy(QStringLiteral(VESK_REG_COMMAND), m_reg))
            qFatal("cannot copy the programs into %s", qPrintable(m_dir.path()));
    }

    const QString &program() const { return m_program; }
    QString programFolder() const { return m_content.programFolder(); }
    // A folder without any of the program's files.
    QString elsewhere() const { return m_dir.filePath(QStringLiteral("elsewhere")); }
    void removeFile(const QString &relative) const { m_content.removeFile(relative); }

    // Records the program folder as the install step does; without it the
    // machine hive holds the program's key but no "location".
    bool recordLocation(bool withLocation) const
    {
        const QString key = QStringLiteral("Software\\vezezude");
        if (!reg({QStringLiteral("set"), QStringLiteral("HKLM"), key, QStringLiteral("location"), QStringLiteral("sz"),
                  programFolder()}))
            return false;
        return withLocation || reg({QStringLiteral("delete"), QStringLiteral("HKLM"), key, QStringLiteral("location")});
    }

    // The environment of a pupil's session on platform, with the empty home.
    QProcessEnvironment environment(const QString &platform) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name :
             {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "DISPLAY"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        return environment;
    }

private:
    bool reg(const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment(QStringLiteral("offscreen")));
        process.start(m_reg, arguments);
        return process.waitForFinished(StartTimeoutMs) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    ProgramFixture m_content;
    QTemporaryDir m_dir;
    QString m_program;
    QString m_reg;
};

// An X server of the test's own on a free display, stopped with the object.
class XServer
{
public:
    ~XServer()
    {
        m_process.terminate();
        m_process.waitForFinished();
    }

    // The display name, or empty when the server did not start.
    QString start()
    {
        // -displayfd 1: the server picks a free display and prints its number
        // once it accepts clients. -noreset: each xdotool that disconnects
        // would otherwise reset the server, and a program connecting just
        // then is turned away.
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1024x768x24")});
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(StartTimeoutMs))
                return {};
        }
        return QLatin1Char(':') + QString::fromLatin1(m_process.readLine().trimmed());
    }

private:
    QProcess m_process;
};

// What xdotool says, or empty when it failed.
QString xdotool(const QString &display, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(StartTimeoutMs) || process.exitCode() != 0)
        return {};
    return QString::fromLatin1(process.readAllStandardOutput());
}

// Starts installation's program in folder on platform (with display, if
// any), as a pupil's session would.
void startProgram(QProcess &program, const Installation &installation, const QString &folder, const QString &platform,
                  const QString &display = QString())
{
    QProcessEnvironment environment = installation.environment(platform);
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.start(installation.program(), QStringList());
}

bool haveXTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

QStringList visibleWindows(const QString &display, const QString &title)
{
    return xdotool(display,
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    u'^' + title + u'$'})
        .split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestVeskProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void installationProblemEndsTheProgram_data();
    void installationProblemEndsTheProgram();
    void installationProblemEndsTheBuiltProgram_data();
    void installationProblemEndsTheBuiltProgram();
    void builtProgramAsksForThePlayer();

private:
    void installationProblems();
    // Sets up the installation of the current data row and returns the
    // folder to start the program in.
    QString prepare(Installation &installation);
};

void TestVeskProgram::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestVeskProgram::installationProblems()
{
    QTest::addColumn<bool>("withLocation");
    QTest::addColumn<bool>("withWordList");
    QTest::addColumn<bool>("startedInProgramFolder");
    QTest::addColumn<int>("boxes");

    // Without "location" the program folder is the folder the program was
    // started in: there the word list may be found, and only the missing
    // location is reported.
    QTest::newRow("no location, started in the program folder") << false << true << true << 1;
    QTest::newRow("no location, started elsewhere") << false << true << false << 2;
    QTest::newRow("no word list") << true << false << false << 2;
}

QString TestVeskProgram::prepare(Installation &installation)
{
    QFETCH(bool, withLocation);
    QFETCH(bool, withWordList);
    QFETCH(bool, startedInProgramFolder);
    if (!installation.recordLocation(withLocation))
        return {};
    if (!withWordList)
        installation.removeFile(QStringLiteral("exams/words.txt"));
    return startedInProgramFolder ? installation.programFolder() : installation.elsewhere();
}

void TestVeskProgram::installationProblemEndsTheProgram_data()
{
    installationProblems();
}

void TestVeskProgram::installationProblemEndsTheProgram()
{
    QFETCH(int, boxes);
    Installation installation(QStringLiteral(VESK_SCRIPTED_PROGRAM));
    const QString folder = prepare(installation);
    QVERIFY(!folder.isEmpty());

    QProcess program;
    startProgram(program, installation, folder, QStringLiteral("offscreen"));
    QVERIFY2(program.waitForFinished(StartTimeoutMs), "the program still runs after its messages");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), InstallationProblemExitStatus);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
             QStringList(qsizetype(boxes), PrivilegesBox));
}

void TestVeskProgram::installationProblemEndsTheBuiltProgram_data()
{
    installationProblems();
}

void TestVeskProgram::installationProblemEndsTheBuiltProgram()
{
    QFETCH(int, boxes);
    if (!haveXTools())
        QSKIP("needs Xvfb and xdotool: apt-get install xvfb xdotool");
    XServer server;
    const QString display = server.start();
    QVERIFY2(!display.isEmpty(), "Xvfb did not start");
    Installation installation(QStringLiteral(VESK_PROGRAM));
    const QString folder = prepare(installation);
    QVERIFY(!folder.isEmpty());

    QProcess program;
    startProgram(program, installation, folder, QStringLiteral("xcb"), display);

    // Answer each new box with Return until the program ends. A box just
    // answered may still be on screen for a moment, so boxes are told apart
    // by their window.
    QStringList answered;
    for (;;) {
        QString box;
        const bool boxOrEnd = QTest::qWaitFor(
            [&] {
                for (const QString &window : visibleWindows(display, MessageBoxTitle)) {
                    if (!answered.contains(window))
                        box = window;
                }
                return !box.isEmpty() || program.state() == QProcess::NotRunning;
            },
            StartTimeoutMs);
        QVERIFY2(boxOrEnd,
                 qPrintable(QStringLiteral("the program still runs after %1 answered messages").arg(answered.size())));
        if (box.isEmpty())
            break;
        QVERIFY2(answered.size() < boxes, "more messages than expected");
        xdotool(display,
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box, QStringLiteral("key"),
                 QStringLiteral("Return")});
        answered << box;
    }
    QVERIFY2(answered.size() == boxes, program.readAllStandardError().constData());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), InstallationProblemExitStatus);
}

void TestVeskProgram::builtProgramAsksForThePlayer()
{
    if (!haveXTools())
        QSKIP("needs Xvfb and xdotool: apt-get install xvfb xdotool");
    XServer server;
    const QString display = server.start();
    QVERIFY2(!display.isEmpty(), "Xvfb did not start");
    Installation installation(QStringLiteral(VESK_PROGRAM));
    QVERIFY(installation.recordLocation(true));

    QProcess program;
    startProgram(program, installation, installation.elsewhere(), QStringLiteral("xcb"), display);

    QVERIFY2(QTest::qWaitFor([&] { return !visibleWindows(display, PlayerWindowTitle).isEmpty(); }, StartTimeoutMs),
             program.readAllStandardError().constData());
    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY(visibleWindows(display, MessageBoxTitle).isEmpty());
    // Without a results server set, the server's client library (and the
    // libraries it pulls in) must not weigh on the start-up.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY2(!maps.readAll().contains("libpq.so"), "libpq was loaded at start-up");
    program.kill();
    program.waitForFinished();
}

QTEST_GUILESS_MAIN(TestVeskProgram)
#include "tst_veskprogram.moc"
