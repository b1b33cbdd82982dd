// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "GameData.h"

#include <cstdint>

class RandomGenerator;

// Puts the right choice (slot 1) into the slot of the rotation counter, then
// applies a random permutation of slots 1..n, drawn with exactly n draws.
// rotateSlot runs 1, 2, 3, 1, ... over all calls of a program run.
void ShuffleChoices(TGameData &game, int n, uint8_t &rotateSlot, RandomGenerator &random);

// Reseeds, then puts each group of three phrase slots (1-3, 4-6, 7-9) into one
// of the six orders, each equally likely.
void ShuffleStyleGroups(TGameData &game, RandomGenerator &random);

// The highest slot (1..20) whose tag is v, or 0 when none is.
int FindTag(const TGameData &game, int32_t v);

// Orders slots 1..5 by ascending tag.
void SortBlanks(TGameData &game);
