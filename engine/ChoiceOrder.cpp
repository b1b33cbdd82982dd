// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ChoiceOrder.h"

#include "RandomGenerator.h"

#include <vector>

void ShuffleChoices(TGameData &game, int n, uint8_t &rotateSlot, RandomGenerator &random)
{
    // The counter steps 1 to 2, 2 to 3 and 3 to 1; a counter of 0 becomes 1.
    rotateSlot = uint8_t(rotateSlot % 3 + 1);
    game.swapSlots(1, rotateSlot);

    std::vector<int> pool;
    for (int k = 1; k <= n; ++k)
        pool.push_back(k);
    std::vector<int> permutation;
    // Each draw takes out one of the numbers still in the pool, so the n draws use every number
    // from 1 to n once.
    for (int i = 0; i < n; ++i) {
        const int j = random.RandomFrom(1, n - i + 1);
        permutation.push_back(pool[j - 1]);
        pool.erase(pool.begin() + (j - 1));
    }
    // Slots are swapped in the order k = 1..n, so a later swap can move a slot that an earlier one
    // has already filled.
    for (int k = 1; k <= n; ++k)
        game.swapSlots(k, permutation[k - 1]);
}

void ShuffleStyleGroups(TGameData &game, RandomGenerator &random)
{
    random.Reseed();
    for (int g = 0; g < 3; ++g) {
        const int first = 3 * g + 1;
        const int p1 = first, p2 = first + 1, p3 = first + 2;
        // From A B C, case 4 gives B A C and then B C A, and case 5 gives C B A and then C A B;
        // with 1, 2, 3 and 6 that makes all six orders.
        switch (random.RandomFrom(1, 7)) {
        case 2:
            game.swapSlots(p2, p3);
            break;
        case 3:
            game.swapSlots(p1, p2);
            break;
        case 4:
            game.swapSlots(p1, p2);
            game.swapSlots(p2, p3);
            break;
        case 5:
            game.swapSlots(p1, p3);
            game.swapSlots(p2, p3);
            break;
        case 6:
            game.swapSlots(p1, p3);
            break;
        default: // 1: the order stays
            break;
        }
    }
}

int FindTag(const TGameData &game, int32_t v)
{
    for (int slot = ChoiceSlotCount; slot >= 1; --slot) {
        if (game.ChoiceTags[slot] == v)
            return slot;
    }
    return 0;
}

void SortBlanks(TGameData &game)
{
    // Slot i is swapped with every later slot that holds a smaller tag, so after pass i it holds
    // the smallest of tags i..5.
    for (int i = 1; i <= 4; ++i) {
        for (int j = i + 1; j <= 5; ++j) {
            if (game.ChoiceTags[i] > game.ChoiceTags[j])
                game.swapSlots(i, j);
        }
    }
}
