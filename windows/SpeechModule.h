// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Speaker.h"

#include <memory>

// The folder the program's speech module is installed in, beside the
// program's libraries.
QString SpeechModuleFolder();

// The file name of the speech module.
inline const QString SpeechModuleFileName = QStringLiteral("vezezude-speech.so");

// The program's speaker, in the speech module of folder. The module, Qt's
// speech library and the speech engine it drives are loaded on the first
// call of speaker(), never before. Where any of them is missing, the
// speaker says nothing and tells why.
class SpeechModule
{
public:
    explicit SpeechModule(const QString &folder = SpeechModuleFolder());
    ~SpeechModule();

    Speaker &speaker();
    // Whether speaker() has loaded the module (or tried to).
    bool loaded() const { return bool(m_speaker); }

private:
    QString m_folder;
    std::unique_ptr<Speaker> m_speaker;
};
