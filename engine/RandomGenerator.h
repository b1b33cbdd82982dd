// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <cstdint>
#include <functional>

// The game's random generator: a 32-bit linear congruential generator whose
// exact rule decides the choice order the pupil sees. The state starts at 0,
// so a program run draws the same values until the first reseed.
class RandomGenerator
{
public:
    using SeedSource = std::function<uint32_t()>;

    // The default seed source is the low 32 bits of the steady clock in
    // nanoseconds; tests inject their own to make reseeding deterministic.
    explicit RandomGenerator(SeedSource seedSource = {});

    // Advances the state and gives a value from 0 to n-1 (0 for n = 0).
    int32_t RandomBelow(int32_t n);
    // a + RandomBelow(b - a): a value from a to b-1, or a when a = b.
    int32_t RandomFrom(int32_t a, int32_t b);
    void Reseed();

    uint32_t state() const { return m_state; }
    void setState(uint32_t state) { m_state = state; }

private:
    uint32_t m_state = 0;
    SeedSource m_seedSource;
};

uint32_t SteadyClockSeed();
