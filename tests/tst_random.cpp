// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "RandomGenerator.h"

#include <QTest>

class TestRandom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStatesFromZero();
    void randomBelowTakesTheUpperHalf();
    void randomFromRange_data();
    void randomFromRange();
    void reseedUsesTheSeedSource();
};

void TestRandom::firstStatesFromZero()
{
    // state := state * 134775813 + 1 (mod 2^32), worked by hand from 0.
    RandomGenerator random([] { return 0u; });
    const uint32_t expected[] = {1u, 134775814u, 3698175007u, 870078620u, 1172187917u};
    for (const uint32_t state : expected) {
        random.RandomBelow(1);
        QCOMPARE(random.state(), state);
    }
}

void TestRandom::randomBelowTakesTheUpperHalf()
{
    // (state * 100) >> 32 for the states above.
    RandomGenerator random;
    const int expected[] = {0, 3, 86, 20, 27};
    for (const int value : expected)
        QCOMPARE(random.RandomBelow(100), value);
}

void TestRandom::randomFromRange_data()
{
    QTest::addColumn<uint32_t>("state");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("value");

    // From state 2^32 - 1 the next state is 134775813 * (2^32-1) + 1, which is
    // 4160191484 mod 2^32: RandomBelow(6) = 5, the top of the range.
    QTest::newRow("top of range") << 4294967295u << 1 << 7 << 6;
    QTest::newRow("bottom of range") << 0u << 1 << 7 << 1;
    QTest::newRow("a equals b") << 12345u << 4 << 4 << 4;
}

void TestRandom::randomFromRange()
{
    QFETCH(uint32_t, state);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, value);

    RandomGenerator random;
    random.setState(state);
    QCOMPARE(random.RandomFrom(a, b), value);
    QVERIFY(random.state() != state); // every draw advances, even a = b
}

void TestRandom::reseedUsesTheSeedSource()
{
    uint32_t next = 41;
    RandomGenerator random([&next] { return ++next; });
    random.Reseed();
    QCOMPARE(random.state(), 42u);
    random.Reseed();
    QCOMPARE(random.state(), 43u);
}

QTEST_GUILESS_MAIN(TestRandom)
#include "tst_random.moc"
