// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassReport.h"

#include <QTest>

namespace {

const QDateTime Monday = QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC);
const QDateTime Tuesday = Monday.addDays(1);

PupilTypeRow row(const QString &className, const QString &player, std::optional<GameType> type = std::nullopt,
                 qint64 games = 0, qint64 right = 0, qint64 wrong = 0, const QDateTime &lastPlayed = {})
{
    return {className, player, player.toLower(), type, games, right, wrong, lastPlayed};
}

ReportLine pupil(const PupilTypeRow &row)
{
    return {ReportLine::Kind::Pupil, row.className, row.player, row.account, row.type, row.games, row.right, row.wrong,
            row.lastPlayed};
}

ReportLine sum(const QString &className, std::optional<GameType> type, qint64 games, qint64 right, qint64 wrong,
               const QDateTime &lastPlayed)
{
    return {ReportLine::Kind::ClassSum, className, {}, {}, type, games, right, wrong, lastPlayed};
}

QString localText(const QDateTime &time)
{
    return PlayedAtText(time);
}

} // namespace

class TestClassReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachClassEndsWithItsSums();
    void cells_data();
    void cells();
    void csvKeepsHostileNamesInTheirCells();
    void textLinesUpColumnsAndDefusesNames();
    void gamesAreFoundOnlyWhereAPupilPlayed();
};

void TestClassReport::eachClassEndsWithItsSums()
{
    const QVector<PupilTypeRow> rows = {
        row("4B", "Anna", GameType::Pictures, 2, 3, 1, Monday),
        row("4B", "Anna", GameType::OneWord, 1, 0, 1, Monday),
        row("4B", "Ben"),
        row("4B", "Cleo", GameType::Pictures, 1, 2, 0, Tuesday),
        row("4C", "Dan", GameType::Synonyms, 4, 10, 6, Monday),
        row({}, "Eve", GameType::Pictures, 1, 1, 0, Tuesday),
    };
    const QVector<ReportLine> expected = {
        pupil(rows[0]),
        pupil(rows[1]),
        pupil(rows[2]),
        pupil(rows[3]),
        sum("4B", GameType::Pictures, 3, 5, 1, Tuesday),
        sum("4B", GameType::OneWord, 1, 0, 1, Monday),
        sum("4B", std::nullopt, 4, 5, 2, Tuesday),
        pupil(rows[4]),
        sum("4C", GameType::Synonyms, 4, 10, 6, Monday),
        sum("4C", std::nullopt, 4, 10, 6, Monday),
        pupil(rows[5]), // a pupil in no class: no sums
    };
    QCOMPARE(ClassReportLines(rows), expected);
    QCOMPARE(ClassReportLines({row("4A", "Fay")}), QVector<ReportLine>{pupil(row("4A", "Fay"))});
}

void TestClassReport::cells_data()
{
    QTest::addColumn<ReportLine>("line");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("pupil") << pupil(row("4B", "Anna", GameType::FiveWords, 3, 5, 1, Monday))
                           << QStringList{"4B", "Anna", "anna", "Five Words", "3", "5", "1", "83%", localText(Monday)};
    QTest::newRow("pupil without games") << pupil(row("4B", "Ben"))
                                         << QStringList{"4B", "Ben", "ben", "no games", "0", "", "", "", ""};
    QTest::newRow("games left before any answer")
        << pupil(row({}, "Cleo", GameType::Pictures, 2, 0, 0, Tuesday))
        << QStringList{"", "Cleo", "cleo", "Pictures", "2", "0", "0", "0%", localText(Tuesday)};
    QTest::newRow("sum of a type") << sum("4B", GameType::PhraseStyle, 7, 2, 1, Monday)
                                   << QStringList{"4B", "",  "",    "Phrase Style",   "7",
                                                  "2",  "1", "66%", localText(Monday)};
    QTest::newRow("sum of all types") << sum("4B", std::nullopt, 12, 9, 3, Tuesday)
                                      << QStringList{"4B", "",  "",    "All types",       "12",
                                                     "9",  "3", "75%", localText(Tuesday)};
}

void TestClassReport::cells()
{
    QFETCH(ReportLine, line);
    QFETCH(QStringList, cells);
    QCOMPARE(ClassReportCells(line), cells);
}

void TestClassReport::csvKeepsHostileNamesInTheirCells()
{
    const QVector<ReportLine> lines = {
        pupil(row("4B \"east\"", "Anna, the \"best\"\nsecond line", GameType::Pictures, 1, 1, 0, Monday))};
    QCOMPARE(ClassReportCsv(lines),
             "Class,Player,Account,Game Type,Games,Right,Wrong,Success,Last Played\r\n"
             "\"4B \"\"east\"\"\",\"Anna, the \"\"best\"\"\nsecond line\",\"anna, the \"\"best\"\"\nsecond line\","
             "Pictures,1,1,0,100%,"
                 + localText(Monday) + "\r\n");
}

void TestClassReport::textLinesUpColumnsAndDefusesNames()
{
    const QVector<PupilTypeRow> rows = {
        row("4B", "Anna", GameType::OneWord, 12, 100, 20, Monday),
        row("4B", "B\x1b[2Jen"),
        row({}, "\u202Eevil", GameType::OneWord, 1, 1, 0, Monday),
    };
    const QString when = localText(Monday);
    const QString expected =
        QStringLiteral("Class  Player       Account  Game Type  Games  Right  Wrong  Success  Last Played\n"
                       "4B     Anna         anna     One Word      12    100     20      83%  %1\n"
                       "4B     B\uFFFD[2Jen      b\uFFFD[2jen  no games       0\n"
                       "4B     (class sum)           One Word      12    100     20      83%  %1\n"
                       "4B     (class sum)           All types     12    100     20      83%  %1\n"
                       "\n"
                       "       \uFFFDevil        \uFFFDevil    One Word       1      1      0     100%  %1\n")
            .arg(when);
    QCOMPARE(ClassReportText(ClassReportLines(rows)), expected);
}

void TestClassReport::gamesAreFoundOnlyWhereAPupilPlayed()
{
    QVERIFY(!HasGames({}));
    QVERIFY(!HasGames({row("4B", "Ben"), row("4B", "Cleo")}));
    QVERIFY(HasGames({row("4B", "Ben"), row("4B", "Cleo", GameType::Pictures, 1, 0, 1, Monday)}));
}

QTEST_GUILESS_MAIN(TestClassReport)
#include "tst_classreport.moc"
