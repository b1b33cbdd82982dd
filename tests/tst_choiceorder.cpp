// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ChoiceOrder.h"
#include "RandomGenerator.h"

#include <QTest>

namespace {

// Slots 1..n hold the letters A, B, ... with tags 1..n.
TGameData lettered(int n)
{
    TGameData game;
    for (int k = 1; k <= n; ++k) {
        game.Choices[k] = QString(QChar(u'A' + k - 1));
        game.ChoiceTags[k] = k;
    }
    return game;
}

QString order(const TGameData &game, int first, int last)
{
    QString text;
    for (int k = first; k <= last; ++k)
        text += game.Choices[k];
    return text;
}

// Every slot's tag still belongs to its text.
void verifyTagsFollowTexts(const TGameData &game, int n)
{
    for (int k = 1; k <= n; ++k)
        QCOMPARE(game.ChoiceTags[k], game.Choices[k].at(0).unicode() - u'A' + 1);
}

} // namespace

class TestChoiceOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shuffleFromStateZero();
    void rotationRunsTwoThreeOne();
    void slotsAboveNUntouched();
    void styleGroupOrders_data();
    void styleGroupOrders();
    void findTagReturnsHighestSlot();
    void sortBlanksOrdersByTag();
};

void TestChoiceOrder::shuffleFromStateZero()
{
    // Worked by hand: rotation 1 -> 2 swaps A and B; draws from state 0 give
    // the permutation 1, 2, 8, 4, 5, 7, 3, 6, applied as successive swaps.
    RandomGenerator random;
    uint8_t rotateSlot = 1;
    TGameData game = lettered(8);
    ShuffleChoices(game, 8, rotateSlot, random);
    QCOMPARE(rotateSlot, uint8_t(2));
    QCOMPARE(order(game, 1, 8), QStringLiteral("BAFDECHG"));
    verifyTagsFollowTexts(game, 8);

    // The next call rotates to 3 and draws the permutation 3, 4, 1, 6, 2, 8, 5, 7.
    ShuffleChoices(game, 8, rotateSlot, random);
    QCOMPARE(rotateSlot, uint8_t(3));
    QCOMPARE(order(game, 1, 8), QStringLiteral("FEBCHGAD"));
    verifyTagsFollowTexts(game, 8);
}

void TestChoiceOrder::rotationRunsTwoThreeOne()
{
    // With n = 1 the permutation is always the identity, so only the
    // rotation swap shows: slot 1 goes to slot 2, then 3, then stays.
    RandomGenerator random;
    uint8_t rotateSlot = 1;
    const uint8_t expectedRotation[] = {2, 3, 1, 2};
    const char *expectedOrder[] = {"BAC", "CAB", "CAB", "ACB"};
    TGameData game = lettered(3);
    for (int call = 0; call < 4; ++call) {
        ShuffleChoices(game, 1, rotateSlot, random);
        QCOMPARE(rotateSlot, expectedRotation[call]);
        QCOMPARE(order(game, 1, 3), QString::fromLatin1(expectedOrder[call]));
    }
}

void TestChoiceOrder::slotsAboveNUntouched()
{
    RandomGenerator random;
    random.setState(987654321u);
    uint8_t rotateSlot = 2;
    TGameData game = lettered(20);
    const uint32_t before = random.state();
    ShuffleChoices(game, 4, rotateSlot, random);
    QCOMPARE(order(game, 5, 20), QStringLiteral("EFGHIJKLMNOPQRST"));
    QCOMPARE(QString(order(game, 1, 4)).size(), 4);

    // Exactly n draws were made.
    RandomGenerator replay;
    replay.setState(before);
    for (int i = 0; i < 4; ++i)
        replay.RandomBelow(1);
    QCOMPARE(random.state(), replay.state());
}

void TestChoiceOrder::styleGroupOrders_data()
{
    QTest::addColumn<int>("draw");
    QTest::addColumn<QString>("groupOrder");

    QTest::newRow("r=1") << 1 << "ABC";
    QTest::newRow("r=2") << 2 << "ACB";
    QTest::newRow("r=3") << 3 << "BAC";
    QTest::newRow("r=4") << 4 << "BCA";
    QTest::newRow("r=5") << 5 << "CAB";
    QTest::newRow("r=6") << 6 << "CBA";
}

void TestChoiceOrder::styleGroupOrders()
{
    QFETCH(int, draw);
    QFETCH(QString, groupOrder);

    // Find a seed whose three draws RandomFrom(1, 7) are all the wanted r,
    // by asking the generator itself.
    uint32_t seed = 0;
    for (;; ++seed) {
        RandomGenerator probe;
        probe.setState(seed);
        if (probe.RandomFrom(1, 7) == draw && probe.RandomFrom(1, 7) == draw && probe.RandomFrom(1, 7) == draw)
            break;
    }
    RandomGenerator random([seed] { return seed; });
    random.setState(0xdeadbeef); // overwritten by the reseed
    TGameData game = lettered(9);
    ShuffleStyleGroups(game, random);

    QCOMPARE(order(game, 1, 3), groupOrder);
    auto shifted = [&groupOrder](int by) {
        QString text;
        for (const QChar c : groupOrder)
            text += QChar(c.unicode() + by);
        return text;
    };
    QCOMPARE(order(game, 4, 6), shifted(3));
    QCOMPARE(order(game, 7, 9), shifted(6));
    verifyTagsFollowTexts(game, 9);
}

void TestChoiceOrder::findTagReturnsHighestSlot()
{
    TGameData game;
    game.ChoiceTags[3] = 7;
    game.ChoiceTags[12] = 7;
    game.ChoiceTags[20] = 9;
    QCOMPARE(FindTag(game, 7), 12);
    QCOMPARE(FindTag(game, 9), 20);
    QCOMPARE(FindTag(game, 5), 0);
}

void TestChoiceOrder::sortBlanksOrdersByTag()
{
    TGameData game;
    const int fieldNumbers[] = {9, 0, 14, 3, 6};
    for (int k = 1; k <= 5; ++k) {
        game.ChoiceTags[k] = fieldNumbers[k - 1];
        game.Choices[k] = QString::number(fieldNumbers[k - 1]);
    }
    game.ChoiceTags[6] = 1; // slots above 5 take no part
    SortBlanks(game);
    const int sorted[] = {0, 3, 6, 9, 14};
    for (int k = 1; k <= 5; ++k) {
        QCOMPARE(game.ChoiceTags[k], sorted[k - 1]);
        QCOMPARE(game.Choices[k], QString::number(sorted[k - 1]));
    }
    QCOMPARE(game.ChoiceTags[6], 1);
}

QTEST_GUILESS_MAIN(TestChoiceOrder)
#include "tst_choiceorder.moc"
