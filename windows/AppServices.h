// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "RandomGenerator.h"
#include "RegistryUnit.h"

#include <functional>

class Dialogs;
class MoviePreload;
class Speaker;

// What the windows are given from outside: where the registry hives are,
// how to ask and tell the user, where random seeds come from, and the movies
// start-up decoded ahead (none in tests, which open each movie as they go).
// The program passes the real ones; tests pass temporary hives, scripted
// dialogs and a fixed seed.
struct AppServices
{
    HivePaths hives;
    Dialogs *dialogs = nullptr;
    RandomGenerator::SeedSource seedSource;
    MoviePreload *movies = nullptr;
    // Starts the program anew at a size (in per cent) with a player chosen;
    // true when it started. None: the program runs itself again
    // (RestartAtSize); tests record the call instead.
    std::function<bool(const QString &player, int sizePercent)> restartAtSize = nullptr;
    // The speaker that reads the instructions aloud, asked for only once a
    // pupil has them read aloud or opens the settings, since asking loads
    // speech. None: the program's own speech module (SpeechModule); tests
    // put in a speaker of their own.
    std::function<Speaker &()> speaker = nullptr;
};
