// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "SpeechModule.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

const QString NotInstalled = QStringLiteral("Reading aloud needs speech to be installed on this computer "
                                            "(libqt6texttospeech6, qt6-speech-speechd-plugin and speech-dispatcher).");

// A speaker that cannot speak, and tells why.
class Silence : public Speaker
{
public:
    explicit Silence(const QString &reason) : m_reason(reason) {}

    QString unavailableReason() const override { return m_reason; }
    void say(const QString &) override {}
    void stop() override {}

private:
    QString m_reason;
};

std::unique_ptr<Speaker> loadSpeaker(const QString &folder)
{
    // Never unloaded: the speaker's code must stay for as long as it lives.
    QLibrary module(folder + u'/' + SpeechModuleFileName);
    const auto make = reinterpret_cast<MakeSpeaker>(module.resolve(MakeSpeakerName));
    if (!make) {
        // The teacher reads the reason; whoever looks after the machine
        // finds the loader's own words here.
        qWarning("Reading aloud is not available: %s", qPrintable(module.errorString()));
        return std::make_unique<Silence>(NotInstalled);
    }
    return std::unique_ptr<Speaker>(make());
}

} // namespace

QString SpeechModuleFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" VESK_BIN_TO_SPEECH);
}

SpeechModule::SpeechModule(const QString &folder) : m_folder(folder)
{}

SpeechModule::~SpeechModule() = default;

Speaker &SpeechModule::speaker()
{
    if (!m_speaker)
        m_speaker = loadSpeaker(m_folder);
    return *m_speaker;
}
