// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AssignedGameRows.h"

#include <QTest>

// Registers the value types that the QTest data columns below carry, so that QFETCH can read them
// back out of each row.
Q_DECLARE_METATYPE(AssignedGamePlays)
Q_DECLARE_METATYPE(FirstAttempts)

class TestAssignedGameRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pupilsRowSaysTheirState_data();
    void pupilsRowSaysTheirState();
    void facilityNeedsEnoughFirstAttempts_data();
    void facilityNeedsEnoughFirstAttempts();
    void assignmentRowHasBothDatesInFull();
    void summaryCountsThoseWhoPlayed();
};

void TestAssignedGameRows::pupilsRowSaysTheirState_data()
{
    QTest::addColumn<AssignedGamePlays>("plays");
    QTest::addColumn<QStringList>("texts");
    const ClassPupil anna{"Anna", "anna"};
    // With no games, there is no rate, so both rate columns show a dash. The status reads "not
    // started" rather than a count.
    QTest::newRow("not started") << AssignedGamePlays{anna, 0, std::nullopt, std::nullopt, {}}
                                 << QStringList{"Anna (anna)", "not started", "–", "–"};
    // One game with 66.67 gives "67%" in both columns, and the status "played once" rather than
    // "played 1 times". The rates are rounded to a whole percent.
    QTest::newRow("once") << AssignedGamePlays{anna, 1, 66.67, 66.67, QDateTime::currentDateTimeUtc()}
                          << QStringList{"Anna (anna)", "played once", "67%", "67%"};
    // The third column is the best rate and the fourth the last: 100.0 becomes "100%", and 49.6
    // rounds up to "50%".
    QTest::newRow("best and last differ") << AssignedGamePlays{anna, 3, 100.0, 49.6, QDateTime::currentDateTimeUtc()}
                                          << QStringList{"Anna (anna)", "played 3 times", "100%", "50%"};
    // A game left before its first answer has no rate, but it was played.
    QTest::newRow("played without answers")
        << AssignedGamePlays{anna, 1, std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()}
        << QStringList{"Anna (anna)", "played once", "–", "–"};
}

void TestAssignedGameRows::pupilsRowSaysTheirState()
{
    QFETCH(AssignedGamePlays, plays);
    QFETCH(QStringList, texts);
    QCOMPARE(PlaysRowTexts(plays), texts);
}

void TestAssignedGameRows::facilityNeedsEnoughFirstAttempts_data()
{
    QTest::addColumn<FirstAttempts>("firsts");
    QTest::addColumn<QString>("text");
    // FirstAttempts is (right, total): {4, 10} reads as 40% of 10. With a total of zero, the text
    // states the count and the minimum instead of a percentage.
    QTest::newRow("none") << FirstAttempts{0, 0} << "too few first attempts to tell (0; a figure needs at least 10)";
    // Nine of nine right is still one short of the minimum, so even a perfect record gives no
    // figure.
    QTest::newRow("one short") << FirstAttempts{9, 9}
                               << "too few first attempts to tell (9; a figure needs at least 10)";
    // A total of exactly 10 is enough: 4 of 10 gives "40% right".
    QTest::newRow("just enough") << FirstAttempts{4, 10} << "40% right (of 10 first attempts)";
    // 2 of 12 is 16.67%, which rounds to "17%".
    QTest::newRow("rounded") << FirstAttempts{2, 12} << "17% right (of 12 first attempts)";
}

void TestAssignedGameRows::facilityNeedsEnoughFirstAttempts()
{
    QFETCH(FirstAttempts, firsts);
    QFETCH(QString, text);
    QCOMPARE(FacilityText(firsts), text);
    // The explanation text is checked against MinFirstAttemptsForFacility itself, so it names the
    // same threshold that FacilityText applies.
    QVERIFY(FacilityExplanation().contains(
        QStringLiteral("fewer than %1 first attempts").arg(MinFirstAttemptsForFacility)));
}

void TestAssignedGameRows::assignmentRowHasBothDatesInFull()
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Local noon on 7 December, held in UTC as an assignment's timestamp would be. The row is
    // expected to show it as the US short date "12/7/2026".
    const QDateTime assigned = QDateTime(QDate(2026, 12, 7), QTime(12, 0)).toUTC();
    GameAssignment game{"one practice 4B.vesk", GameType::OneWord, 2, "4B", QDate(2026, 12, 21), "teacher", assigned};
    // The columns are: name, type caption, version, last day, assigned by, assigned on. Both dates
    // use the given locale's short form.
    QCOMPARE(AssignmentRowTexts(game, us),
             (QStringList{"one practice 4B.vesk", "One Word", "2", "12/21/2026", "teacher", "12/7/2026"}));
    // An invalid last day means the game runs until it is withdrawn, and the fourth column says
    // so.
    game.until = {};
    QCOMPARE(AssignmentRowTexts(game, us).at(3), "until withdrawn");
}

void TestAssignedGameRows::summaryCountsThoseWhoPlayed()
{
    // Only Anna has games (2). Ben and Cleo have none, so the summary counts 1 of the 3 listed
    // pupils.
    const QVector<AssignedGamePlays> pupils = {{{"Anna", "anna"}, 2, 80.0, 80.0, QDateTime::currentDateTimeUtc()},
                                               {{"Ben", "ben"}, 0, std::nullopt, std::nullopt, {}},
                                               {{"Cleo", "pupils"}, 0, std::nullopt, std::nullopt, {}}};
    QCOMPARE(PlayedSummary(pupils), "1 of 3 pupils have played it.");
}

QTEST_GUILESS_MAIN(TestAssignedGameRows)
#include "tst_assignedgamerows.moc"
