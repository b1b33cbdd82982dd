// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ResultRules.h"

#include <QTest>

// Lets the enum be a data column read with QFETCH.
Q_DECLARE_METATYPE(ResultAction)

class TestResultRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedTimeSeconds_data();
    void storedTimeSeconds();
    void decideResult_data();
    void decideResult();
};

void TestResultRules::storedTimeSeconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds"); // -1: cannot be read

    // 3 × 60 + 7 = 187 seconds.
    QTest::newRow("clock text") << "03:07" << 187;
    QTest::newRow("zero") << "00:00" << 0;
    // A single minute digit is read too.
    QTest::newRow("one minute digit") << "3:07" << 187;
    // Minutes take any number of digits: 100 × 60 + 5 = 6005.
    QTest::newRow("three minute digits") << "100:05" << 6005;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("no colon") << "0307" << -1;
    QTest::newRow("no minutes") << ":07" << -1;
    // Seconds need exactly two digits.
    QTest::newRow("one second digit") << "03:7" << -1;
    QTest::newRow("three second digits") << "03:070" << -1;
    QTest::newRow("blank inside") << "03: 7" << -1;
    // Only unsigned digits of ASCII count: signs, blanks, letters and digits of other scripts are
    // all unreadable.
    QTest::newRow("sign") << "-3:07" << -1;
    QTest::newRow("letters") << "ab:cd" << -1;
    QTest::newRow("two colons") << "1:03:07" << -1;
    QTest::newRow("non-ASCII digits") << QStringLiteral("\u0663:07") << -1;
    // Minutes too large for an int are unreadable rather than read as some other number.
    QTest::newRow("minutes past any int") << "99999999999:00" << -1;
}

void TestResultRules::storedTimeSeconds()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    const std::optional<int> read = StoredTimeSeconds(text);
    // value_or(-1) maps an unreadable time onto the column's -1.
    QCOMPARE(read.value_or(-1), seconds);
}

void TestResultRules::decideResult_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("storedRight");
    QTest::addColumn<QString>("storedTime");
    QTest::addColumn<ResultAction>("action");

    // More right answers win however slow they are: 500 s against a stored 60 s.
    QTest::newRow("more right, slower") << 8 << 500 << 7 << "01:00" << ResultAction::Write;
    // With equal right answers, 59 s beats the stored 01:00, while 60 or 61 s keeps it.
    QTest::newRow("equal right, faster") << 7 << 59 << 7 << "01:00" << ResultAction::Write;
    QTest::newRow("equal right, same time") << 7 << 60 << 7 << "01:00" << ResultAction::Keep;
    QTest::newRow("equal right, slower") << 7 << 61 << 7 << "01:00" << ResultAction::Keep;
    // Fewer right answers always lead to the question, however fast the new game was.
    QTest::newRow("fewer right, faster") << 6 << 10 << 7 << "01:00" << ResultAction::AskToReplace;
    // When the counts are equal, an unreadable stored time loses to any time.
    QTest::newRow("equal right, stored time unreadable") << 7 << 99999 << 7 << "" << ResultAction::Write;
    QTest::newRow("fewer right, stored time unreadable") << 6 << 1 << 7 << "??" << ResultAction::AskToReplace;
    // Past 100 minutes the minutes keep all their digits: 101:40 is 6100 s.
    QTest::newRow("long games compare in full") << 7 << 6099 << 7 << "101:40" << ResultAction::Write;
    // 6101 s is one second slower than 101:40, so the stored result stays.
    QTest::newRow("long games, slower") << 7 << 6101 << 7 << "101:40" << ResultAction::Keep;
}

void TestResultRules::decideResult()
{
    QFETCH(int, right);
    QFETCH(int, seconds);
    QFETCH(int, storedRight);
    QFETCH(QString, storedTime);
    QFETCH(ResultAction, action);
    QCOMPARE(DecideResult(right, seconds, storedRight, storedTime), action);
}

QTEST_GUILESS_MAIN(TestResultRules)
#include "tst_resultrules.moc"
