// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassResults.h"

#include <QTest>

class TestClassResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void periodBounds_data();
    void periodBounds();
    void passwordJoinsTheConnectionString_data();
    void passwordJoinsTheConnectionString();
};

void TestClassResults::periodBounds_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QString>("text");
    // Sunday 13 December 2026: the week began on Monday the 7th.
    QTest::newRow("this week") << int(PeriodChoice::ThisWeek) << QDate(2026, 12, 7).startOfDay() << QDateTime()
                               << "from 7-12-2026";
    QTest::newRow("this month") << int(PeriodChoice::ThisMonth) << QDate(2026, 12, 1).startOfDay() << QDateTime()
                                << "from 1-12-2026";
    QTest::newRow("all") << int(PeriodChoice::All) << QDateTime() << QDateTime() << "all time";
    // The last day counts whole.
    QTest::newRow("dates") << int(PeriodChoice::Dates) << QDate(2026, 11, 2).startOfDay()
                           << QDate(2026, 11, 6).startOfDay() << "2-11-2026 to 5-11-2026";
}

void TestClassResults::periodBounds()
{
    QFETCH(int, choice);
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QString, text);
    const ClassPeriod period = PeriodOf(PeriodChoice(choice), QDate(2026, 12, 13), QDate(2026, 11, 2), QDate(2026, 11, 5));
    QCOMPARE(period.from, from);
    QCOMPARE(period.to, to);
    QCOMPARE(PeriodText(period), text);
}

void TestClassResults::passwordJoinsTheConnectionString_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("joined");
    QTest::newRow("keywords") << "host=school dbname=results user=teacher" << "it's a \\secret"
                              << "host=school dbname=results user=teacher password='it\\'s a \\\\secret'";
    QTest::newRow("uri") << "postgresql://teacher@school/results" << "a&b c"
                         << "postgresql://teacher@school/results?password=a%26b%20c";
    QTest::newRow("uri with parameters") << "postgresql://teacher@school/results?sslmode=require" << "pw"
                                         << "postgresql://teacher@school/results?sslmode=require&password=pw";
}

void TestClassResults::passwordJoinsTheConnectionString()
{
    QFETCH(QString, connection);
    QFETCH(QString, password);
    QFETCH(QString, joined);
    QCOMPARE(WithPassword(connection, password), joined);
}

QTEST_GUILESS_MAIN(TestClassResults)
#include "tst_classresults.moc"
