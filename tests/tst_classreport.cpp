// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassReport.h"

#include <QTest>

namespace {

// A fixed instant in UTC, so every expected date comes from one value; Tuesday is a day later, so
// it is the newer of the two wherever a class sum takes its last game.
const QDateTime Monday = QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC);
const QDateTime Tuesday = Monday.addDays(1);

// The account is the player's name in lower case, e.g. "Anna" gives "anna"; given only the two
// names, the row stands for a pupil with no game, no type and zero counts.
PupilTypeRow row(const QString &className, const QString &player, std::optional<GameType> type = std::nullopt,
                 qint64 games = 0, qint64 right = 0, qint64 wrong = 0, const QDateTime &lastPlayed = {})
{
    // The braces follow the order of PupilTypeRow's fields: class, player, account, type, games,
    // right, wrong, last game; the aid counts and the aids string keep their defaults.
    return {className, player, player.toLower(), type, games, right, wrong, lastPlayed};
}

ReportLine pupil(const PupilTypeRow &row)
{
    // The line a report is expected to make for one pupil row: every field carried over, and the
    // aids as AidsOf derives them from that row.
    return {ReportLine::Kind::Pupil, row.className, row.player, row.account, row.type, row.games, row.right, row.wrong,
            row.lastPlayed,          AidsOf(row)};
}

// A ClassSum line carries the class and a type, or std::nullopt for the sum over all types, and
// leaves player and account empty.
ReportLine sum(const QString &className, std::optional<GameType> type, qint64 games, qint64 right, qint64 wrong,
               const QDateTime &lastPlayed)
{
    // Games without aids.
    return {ReportLine::Kind::ClassSum, className, {}, {}, type, games, right, wrong, lastPlayed, AidsSeen{games}};
}

QString localText(const QDateTime &time)
{
    // Expected date cells come from the same PlayedAtText the report uses, so no expectation
    // spells out a date format of its own.
    return PlayedAtText(time);
}

// The text table's last two columns: the last game, padded to the width of
// its heading or its longest date, then the aids.
QString lastPlayedThenAids(const QString &lastPlayed, const QString &aids, const QString &longestDate)
{
    // The column is as wide as the longer of the heading "Last Played" (11 characters) and the
    // longest date shown.
    const qsizetype width = std::max<qsizetype>(QStringLiteral("Last Played").size(), longestDate.size());
    return lastPlayed.leftJustified(width) + QStringLiteral("  ") + aids;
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
    void classSumsAddUpTheAids();
};

// Traced for 4B: Pictures adds Anna's 2 games (3 right, 1 wrong) to Cleo's 1 (2, 0), giving 3, 5,
// 1 and Tuesday from Cleo; One Word is Anna's alone; all types give 4, 5, 2. Ben, with no games,
// adds nothing. The class's pupil lines come first, then its type sums, then the all-types sum.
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
    // A class whose only pupil has no game gets no sum line at all.
    QCOMPARE(ClassReportLines({row("4A", "Fay")}), QVector<ReportLine>{pupil(row("4A", "Fay"))});
}

void TestClassReport::cells_data()
{
    QTest::addColumn<ReportLine>("line");
    QTest::addColumn<QStringList>("cells");

    // Success is right answers over all answers, 5 of 6 showing "83%"; a line with no aided game
    // shows "none".
    QTest::newRow("pupil") << pupil(row("4B", "Anna", GameType::FiveWords, 3, 5, 1, Monday))
                           << QStringList{"4B", "Anna", "anna", "Five Words",      "3",
                                          "5",  "1",    "83%",  localText(Monday), "none"};
    // With no games the type cell reads "no games", the count "0", and every later cell stays
    // empty rather than showing zeros.
    QTest::newRow("pupil without games") << pupil(row("4B", "Ben"))
                                         << QStringList{"4B", "Ben", "ben", "no games", "0", "", "", "", "", ""};
    PupilTypeRow aided = row("4B", "Dan", GameType::OneWord, 3, 2, 1, Monday);
    aided.aidedGames = 2;
    aided.unrecordedGames = 1;
    aided.aids = QStringLiteral("size-200 read-aloud");
    // 2 right of 3 answers shows "66%", so the share is cut down, not rounded; "size-200" reads
    // "200 %", "read-aloud" reads "read aloud", and the unrecorded game follows after " · ".
    QTest::newRow("pupil with aids")
        << pupil(aided)
        << QStringList{"4B", "Dan", "dan", "One Word",        "3",
                       "2",  "1",   "66%", localText(Monday), "2 of 3 games: 200 %, read aloud · 1 not recorded"};
    // Games with no answer at all give "0%", not an empty cell; a pupil in no class has an empty
    // first cell.
    QTest::newRow("games left before any answer")
        << pupil(row({}, "Cleo", GameType::Pictures, 2, 0, 0, Tuesday))
        << QStringList{"", "Cleo", "cleo", "Pictures", "2", "0", "0", "0%", localText(Tuesday), "none"};
    QTest::newRow("sum of a type") << sum("4B", GameType::PhraseStyle, 7, 2, 1, Monday)
                                   << QStringList{"4B", "",  "",    "Phrase Style",    "7",
                                                  "2",  "1", "66%", localText(Monday), "none"};
    // The sum over every type is labelled "All types": 9 of 12 answers gives "75%".
    QTest::newRow("sum of all types") << sum("4B", std::nullopt, 12, 9, 3, Tuesday)
                                      << QStringList{"4B", "",  "",    "All types",        "12",
                                                     "9",  "3", "75%", localText(Tuesday), "none"};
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
    // A field holding a quote, comma or line break is wrapped in quotes with its own quotes
    // doubled; the line break inside the name stays as it is, and every record ends in \r\n.
    QCOMPARE(ClassReportCsv(lines),
             "Class,Player,Account,Game Type,Games,Right,Wrong,Success,Last Played,Aids\r\n"
             "\"4B \"\"east\"\"\",\"Anna, the \"\"best\"\"\nsecond line\",\"anna, the \"\"best\"\"\nsecond line\","
             "Pictures,1,1,0,100%,"
                 + localText(Monday) + ",none\r\n");
}

void TestClassReport::textLinesUpColumnsAndDefusesNames()
{
    // The second name holds an ESC character and the third starts with U+202E; the expected text
    // shows each of them as U+FFFD, with the rest of the name kept.
    const QVector<PupilTypeRow> rows = {
        row("4B", "Anna", GameType::OneWord, 12, 100, 20, Monday),
        row("4B", "B\x1b[2Jen"),
        row({}, "\u202Eevil", GameType::OneWord, 1, 1, 0, Monday),
    };
    const QString when = localText(Monday);
    const QString played = lastPlayedThenAids(when, QStringLiteral("none"), when);
    // Names are padded to their column and numbers pushed right; a no-games line stops after its
    // Games cell, a blank line parts the class from pupils in no class, and the account's lower
    // case turns "[2J" into "[2j". %2 is the heading's last two columns, %1 those of each played
    // line.
    const QString expected =
        QStringLiteral("Class  Player       Account  Game Type  Games  Right  Wrong  Success  %2\n"
                       "4B     Anna         anna     One Word      12    100     20      83%  %1\n"
                       "4B     B\uFFFD[2Jen      b\uFFFD[2jen  no games       0\n"
                       "4B     (class sum)           One Word      12    100     20      83%  %1\n"
                       "4B     (class sum)           All types     12    100     20      83%  %1\n"
                       "\n"
                       "       \uFFFDevil        \uFFFDevil    One Word       1      1      0     100%  %1\n")
            .arg(played, lastPlayedThenAids(QStringLiteral("Last Played"), QStringLiteral("Aids"), when));
    QCOMPARE(ClassReportText(ClassReportLines(rows)), expected);
}

// HasGames is false for no rows and for rows that all lack games, and true once any row counts a
// game.
void TestClassReport::gamesAreFoundOnlyWhereAPupilPlayed()
{
    QVERIFY(!HasGames({}));
    QVERIFY(!HasGames({row("4B", "Ben"), row("4B", "Cleo")}));
    QVERIFY(HasGames({row("4B", "Ben"), row("4B", "Cleo", GameType::Pictures, 1, 0, 1, Monday)}));
}

// The lines here: Anna's Pictures, Ben's Pictures and One Word, then the Pictures, One Word and
// all-types sums. Pictures adds 1 and 3 aided games to 4 of 5, with the aids of both rows; Ben's
// only One Word game is unrecorded, so it reads "not recorded" alone; all types reach 4 of 6 with
// 1 unrecorded.
void TestClassReport::classSumsAddUpTheAids()
{
    QVector<PupilTypeRow> rows = {
        row("4B", "Anna", GameType::Pictures, 2, 3, 1, Monday),
        row("4B", "Ben", GameType::Pictures, 3, 2, 0, Monday),
        row("4B", "Ben", GameType::OneWord, 1, 1, 0, Monday),
    };
    rows[0].aidedGames = 1;
    rows[0].aids = QStringLiteral("read-aloud");
    rows[1].aidedGames = 3;
    rows[1].aids = QStringLiteral("size-150 read-aloud");
    rows[2].unrecordedGames = 1;
    QStringList said;
    for (const ReportLine &line : ClassReportLines(rows))
        said << ClassReportCells(line).constLast();
    QCOMPARE(said,
             (QStringList{"1 of 2 games: read aloud", "3 of 3 games: 150 %, read aloud", "not recorded",
                          "4 of 5 games: 150 %, read aloud", "not recorded",
                          "4 of 6 games: 150 %, read aloud · 1 not recorded"}));
}

QTEST_GUILESS_MAIN(TestClassReport)
#include "tst_classreport.moc"
