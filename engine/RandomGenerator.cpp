// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "RandomGenerator.h"

#include <chrono>

uint32_t SteadyClockSeed()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(ticks).count());
}

RandomGenerator::RandomGenerator(SeedSource seedSource)
    : m_seedSource(seedSource ? std::move(seedSource) : SeedSource(SteadyClockSeed))
{}

int32_t RandomGenerator::RandomBelow(int32_t n)
{
    m_state = m_state * 134775813u + 1u;
    // n is taken as an unsigned 32-bit number, as the product's upper half is.
    const uint64_t product = uint64_t(m_state) * uint64_t(uint32_t(n));
    return static_cast<int32_t>(product >> 32);
}

int32_t RandomGenerator::RandomFrom(int32_t a, int32_t b)
{
    return a + RandomBelow(b - a);
}

void RandomGenerator::Reseed()
{
    m_state = m_seedSource();
}
