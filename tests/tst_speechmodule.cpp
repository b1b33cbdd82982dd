// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "SpeechModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <csignal>

// The speech module as the program loads it: from a folder without it, and
// the real one, speaking through a speech-dispatcher of the test's own that
// writes its sound to ALSA's null device (a test machine has no sound card).
class TestSpeechModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void withoutTheModuleTheReasonIsTold_data();
    void withoutTheModuleTheReasonIsTold();
    void theModuleSpeaksThroughSpeechDispatcher();
    void withoutAPartTheReasonIsTold_data();
    void withoutAPartTheReasonIsTold();

private:
    QString speechLog() const;

    QTemporaryDir m_home;
};

void TestSpeechModule::initTestCase()
{
    QVERIFY(m_home.isValid());
    // speech-dispatcher keeps its socket, pid and logs below the runtime
    // folder and reads the user's configuration: both the test's own.
    const QString runtime = m_home.filePath(QStringLiteral("runtime"));
    const QString config = m_home.filePath(QStringLiteral("config/speech-dispatcher"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QDir().mkpath(config));
    QFile conf(config + QStringLiteral("/speechd.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("AudioOutputMethod \"alsa\"\nAudioALSADevice \"null\"\nLogLevel 4\nLogDir \"default\"\n");
    conf.close();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
}

void TestSpeechModule::cleanupTestCase()
{
    // The speech-dispatcher this test started would end by itself a few
    // seconds after its last client; it ends now, with its folder.
    QFile pidFile(m_home.filePath(QStringLiteral("runtime/speech-dispatcher/pid")));
    if (pidFile.open(QIODevice::ReadOnly)) {
        const int pid = pidFile.readAll().trimmed().toInt();
        if (pid > 0)
            ::kill(pid, SIGTERM);
    }
}

QString TestSpeechModule::speechLog() const
{
    QFile log(m_home.filePath(QStringLiteral("runtime/speech-dispatcher/log/speech-dispatcher.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

void TestSpeechModule::withoutTheModuleTheReasonIsTold_data()
{
    QTest::addColumn<QString>("moduleFile");

    QTest::newRow("no module") << QString();
    QTest::newRow("a file that is no module") << QStringLiteral("not a library");
}

void TestSpeechModule::withoutTheModuleTheReasonIsTold()
{
    QFETCH(QString, moduleFile);

    QTemporaryDir folder;
    if (!moduleFile.isEmpty()) {
        QFile file(folder.filePath(SpeechModuleFileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(moduleFile.toUtf8());
    }
    SpeechModule module(folder.path());
    QVERIFY(!module.loaded());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Reading aloud is not available: ")));
    Speaker &speaker = module.speaker();
    QVERIFY(module.loaded());
    QVERIFY(!speaker.available());
    QVERIFY2(speaker.unavailableReason().startsWith(
                 QStringLiteral("Reading aloud needs speech to be installed on this computer")),
             qPrintable(speaker.unavailableReason()));
    QVERIFY(speaker.unavailableReason().contains(QStringLiteral("speech-dispatcher")));
    // Nothing is said, and nothing breaks.
    speaker.say(QStringLiteral("Read the text."));
    speaker.stop();
    // Loaded once: asking again gives the same speaker.
    QCOMPARE(&module.speaker(), &speaker);
}

void TestSpeechModule::theModuleSpeaksThroughSpeechDispatcher()
{
    SpeechModule module(QStringLiteral(VESK_SPEECH_MODULE_DIR));
    Speaker &speaker = module.speaker();
    QVERIFY2(speaker.available(), qPrintable(speaker.unavailableReason()));
    speaker.say(QStringLiteral("Click on the word that best fits the sentence."));
    // speech-dispatcher hands the text to its output module and logs it.
    QTRY_VERIFY_WITH_TIMEOUT(speechLog().contains(QStringLiteral("Message sent to output module")), 10000);
    speaker.stop();
    QVERIFY2(speaker.available(), qPrintable(speaker.unavailableReason()));
}

namespace {

// Set in the environment of a run of this suite that only prints the reason
// the speaker gives where a part of speech is missing: "engines" where Qt
// finds no speech engine among its plug-ins, "daemon" where the
// speech-dispatcher program is not on the path, "broken" where
// speech-dispatcher cannot start (it finds no synthesizer). It runs apart
// because Qt keeps the engines it found for the rest of the process.
const char *const ReasonWithout = "VESK_SPEECH_REASON_WITHOUT";

int printReasonWithout(const QByteArray &part)
{
    QTemporaryDir empty;
    if (part == "engines") {
        QCoreApplication::setLibraryPaths({empty.path()});
    } else if (part == "daemon") {
        qputenv("PATH", QFile::encodeName(empty.path()));
    } else {
        // A speech-dispatcher of its own, told to load a synthesizer that
        // does not exist, ends at once.
        QDir(empty.path()).mkpath(QStringLiteral("config/speech-dispatcher"));
        QFile conf(empty.filePath(QStringLiteral("config/speech-dispatcher/speechd.conf")));
        if (!conf.open(QIODevice::WriteOnly) || conf.write("AddModule \"none\" \"sd_none\" \"none.conf\"\n") < 0)
            return 1;
        conf.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(empty.filePath(QStringLiteral("config"))));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(empty.path()));
    }
    SpeechModule module(QStringLiteral(VESK_SPEECH_MODULE_DIR));
    // The engine starts on a thread of its own; its failure is known once
    // it has tried.
    if (!QTest::qWaitFor([&module] { return !module.speaker().available(); }, 10000))
        return 1;
    QTextStream(stdout) << module.speaker().unavailableReason();
    return 0;
}

} // namespace

void TestSpeechModule::withoutAPartTheReasonIsTold_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("reasonStart");

    const QString notInstalled = QStringLiteral("Reading aloud needs speech to be installed on this computer ");
    QTest::newRow("no speech engine") << "engines"
                                      << notInstalled + "(qt6-speech-speechd-plugin and speech-dispatcher).";
    QTest::newRow("no speech-dispatcher") << "daemon" << notInstalled + "(speech-dispatcher).";
    QTest::newRow("speech-dispatcher cannot start")
        << "broken"
        << "Reading aloud needs the computer's speech (speech-dispatcher) to be installed and working. It reports: ";
}

void TestSpeechModule::withoutAPartTheReasonIsTold()
{
    QFETCH(QString, part);
    QFETCH(QString, reasonStart);

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(ReasonWithout), part);
    run.setProcessEnvironment(environment);
    run.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(run.waitForFinished());
    const QString reason = QString::fromUtf8(run.readAllStandardOutput());
    QVERIFY2(reason.startsWith(reasonStart), qPrintable(reason));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(ReasonWithout))
        return printReasonWithout(qgetenv(ReasonWithout));
    TestSpeechModule suite;
    return QTest::qExec(&suite, argc, argv);
}
#include "tst_speechmodule.moc"
