// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Speaker.h"

#include <QTextToSpeech>

#include <memory>

namespace {

// Speaks through Qt's speech library and the first speech engine it
// offers (on Debian, speech-dispatcher).
class QtSpeaker : public Speaker
{
public:
    QtSpeaker()
    {
        if (!QTextToSpeech::availableEngines().isEmpty())
            m_speech = std::make_unique<QTextToSpeech>();
    }

    QString unavailableReason() const override
    {
        if (!m_speech)
            return QStringLiteral("Reading aloud needs speech to be installed on this computer "
                                  "(qt6-speech-speechd-plugin and speech-dispatcher).");
        if (m_speech->state() == QTextToSpeech::Error)
            return QStringLiteral("Reading aloud needs the computer's speech (speech-dispatcher) to be installed "
                                  "and working. It reports: %1")
                .arg(m_speech->errorString());
        return {};
    }

    void say(const QString &text) override
    {
        if (m_speech)
            m_speech->say(text);
    }

    void stop() override
    {
        if (m_speech)
            m_speech->stop();
    }

private:
    std::unique_ptr<QTextToSpeech> m_speech;
};

} // namespace

extern "C" Q_DECL_EXPORT Speaker *vezezudeMakeSpeaker()
{
    return new QtSpeaker;
}
