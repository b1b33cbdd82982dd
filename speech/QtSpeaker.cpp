// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Speaker.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTextToSpeech>
#include <QThread>

#include <memory>

namespace {

const QString NoEngine = QStringLiteral("Reading aloud needs speech to be installed on this computer "
                                        "(qt6-speech-speechd-plugin and speech-dispatcher).");
const QString NoSpeechDispatcher =
    QStringLiteral("Reading aloud needs speech to be installed on this computer (speech-dispatcher).");

QString notWorking(QString error)
{
    if (!error.endsWith(u'.'))
        error += u'.';
    return QStringLiteral("Reading aloud needs the computer's speech (speech-dispatcher) to be installed "
                          "and working. It reports: %1")
        .arg(error);
}

// Why speech cannot be heard that is known without starting an engine.
QString missingPart(const QStringList &engines)
{
    if (engines.isEmpty())
        return NoEngine;
    // Qt's speech-dispatcher engine starts the daemon when it is not running.
    if (engines.first() == QLatin1String("speechd")
        && QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty())
        return NoSpeechDispatcher;
    return {};
}

// Speaks through Qt's speech library and the first speech engine it offers
// (on Debian, speech-dispatcher). Starting the engine takes a second or
// more (speech-dispatcher lists every voice of every synthesizer), so it
// starts on a thread of its own, where the speech then runs: the windows go
// on meanwhile, and what they ask to say before it is ready is said then.
class QtSpeaker : public Speaker
{
public:
    QtSpeaker() : m_reason(missingPart(QTextToSpeech::availableEngines()))
    {
        if (!m_reason.isEmpty())
            return;
        m_speechThread = std::make_unique<QObject>();
        m_speechThread->moveToThread(&m_thread);
        m_thread.start();
        onSpeechThread([this] { startEngine(); });
    }

    ~QtSpeaker() override
    {
        if (!m_speechThread)
            return;
        // The engine is destroyed on the thread it works on.
        QMetaObject::invokeMethod(
            m_speechThread.get(), [this] { m_speech.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        // Its thread has ended, so it takes no more calls.
        m_speechThread.reset();
    }

    QString unavailableReason() const override
    {
        const QMutexLocker lock(&m_reasonLock);
        return m_reason;
    }

    void say(const QString &text) override
    {
        onSpeechThread([this, text] {
            if (m_speech)
                m_speech->say(text);
        });
    }

    void stop() override
    {
        onSpeechThread([this] {
            if (m_speech)
                m_speech->stop();
        });
    }

private:
    // Calls run on the speech thread after every call asked for before.
    template<typename Function>
    void onSpeechThread(Function run)
    {
        if (m_speechThread)
            QMetaObject::invokeMethod(m_speechThread.get(), std::move(run), Qt::QueuedConnection);
    }

    void startEngine()
    {
        m_speech = std::make_unique<QTextToSpeech>();
        QObject::connect(m_speech.get(), &QTextToSpeech::errorOccurred, m_speechThread.get(),
                         [this](QTextToSpeech::ErrorReason, const QString &error) { setReason(notWorking(error)); });
        if (m_speech->state() == QTextToSpeech::Error)
            setReason(notWorking(m_speech->errorString()));
    }

    void setReason(const QString &reason)
    {
        const QMutexLocker lock(&m_reasonLock);
        m_reason = reason;
    }

    mutable QMutex m_reasonLock;
    QString m_reason;
    QThread m_thread;
    // The speech thread's own object, through which calls reach it.
    std::unique_ptr<QObject> m_speechThread;
    // Made, used and destroyed on the speech thread only.
    std::unique_ptr<QTextToSpeech> m_speech;
};

} // namespace

extern "C" Q_DECL_EXPORT Speaker *vezezudeMakeSpeaker()
{
    return new QtSpeaker;
}
