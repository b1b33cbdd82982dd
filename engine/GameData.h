// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <utility>

// Names one step of play as it is put on screen (a question line, a Five
// Words blank or a Phrase Style choice point); see VodaEngine::currentStep.
using StepToken = quint64;

// Number of choice slots; slots are numbered 1..ChoiceSlotCount.
constexpr int ChoiceSlotCount = 20;

// The state of the game being played. One instance lives for the whole run;
// it starts zero-filled and is never reset as a whole: each game overwrites
// the fields it uses.
struct TGameData
{
    int32_t LineCount = 0;
    int32_t LineIndex = 0;
    int32_t SubStep = 0;
    int32_t RightCount = 0;
    int32_t WrongCount = 0;
    QString PictureName;
    int32_t Seconds = 0;
    int32_t RightBox = 0;
    // Index 0 is unused so that slot k is element k.
    std::array<int32_t, ChoiceSlotCount + 1> ChoiceTags{};
    std::array<QString, ChoiceSlotCount + 1> Choices{};

    // A slot's text and tag always move together.
    void swapSlots(int a, int b)
    {
        std::swap(ChoiceTags[a], ChoiceTags[b]);
        std::swap(Choices[a], Choices[b]);
    }
};
