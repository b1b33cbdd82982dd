// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassResults.h"
#include "PracticeGame.h"
#include "ResultSummary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestClassResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void periodBounds_data();
    void periodBounds();
    void overviewCsvKeepsNamesAsText();
    void hardQuestionsCsvSeparatesNamesBySemicolons();
    void practiceGameNameKeepsTheType_data();
    void practiceGameNameKeepsTheType();
};

void TestClassResults::periodBounds_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QString>("text");
    // Sunday 13 December 2026: the week began on Monday the 7th.
    QTest::newRow("this week") << int(PeriodChoice::ThisWeek) << QDate(2026, 12, 7).startOfDay() << QDateTime()
                               << "12/7/2026 to 12/13/2026";
    QTest::newRow("this month") << int(PeriodChoice::ThisMonth) << QDate(2026, 12, 1).startOfDay() << QDateTime()
                                << "12/1/2026 to 12/13/2026";
    QTest::newRow("all") << int(PeriodChoice::All) << QDateTime() << QDateTime() << "from the first game to 12/13/2026";
    // The last day counts whole.
    QTest::newRow("dates") << int(PeriodChoice::Dates) << QDate(2026, 11, 2).startOfDay()
                           << QDate(2026, 11, 6).startOfDay() << "11/2/2026 to 11/5/2026";
}

void TestClassResults::periodBounds()
{
    QFETCH(int, choice);
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QString, text);
    const ClassPeriod period =
        PeriodOf(PeriodChoice(choice), QDate(2026, 12, 13), QDate(2026, 11, 2), QDate(2026, 11, 5));
    QCOMPARE(period.from, from);
    QCOMPARE(period.to, to);
    // Written with both ends, as en_US reads them: "7-12-2026" alone is
    // July 12 there.
    QCOMPARE(PeriodText(period, QDate(2026, 12, 13), QLocale(QStringLiteral("en_US"))), text);
}

void TestClassResults::overviewCsvKeepsNamesAsText()
{
    const QVector<PupilTypeRow> rows = {
        {"5A", "=HYPERLINK(\"http://x\")", "pupils", GameType::OneWord, 2, 1, 3, QDateTime::currentDateTimeUtc()},
        {"5A", "Zoë", "@SUM(A1)", std::nullopt, 0, 0, 0, {}},
    };
    const QStringList lines = OverviewCsv(BuildOverview(rows)).split(QStringLiteral("\r\n"));
    QVERIFY(lines[0].startsWith(QStringLiteral("\uFEFFPlayer,Account,")));
    QCOMPARE(lines[1], "\"'=HYPERLINK(\"\"http://x\"\")\",pupils,,0,25.0,2,,0,,0,,0,,0");
    QCOMPARE(lines[2], "Zoë,'@SUM(A1),,0,,0,,0,,0,,0,,0");
    QCOMPARE(lines[3], "Class average,,,0,25.0,2,,0,,0,,0,,0");
}

void TestClassResults::hardQuestionsCsvSeparatesNamesBySemicolons()
{
    const auto answer = [](const QString &player, const QString &caption) {
        return PupilFirstAnswer{player, "pupils", GameType::OneWord, "animals.vesk", 1,
                                1,      4,        caption,           "cat",          caption == u"cat"};
    };
    const QVector<HardQuestion> questions =
        RankHardQuestions({answer("Smith, Anna", "dog"), answer("Ben", "dog"), answer("-Cleo", "cat")});
    const QStringList lines = HardQuestionsCsv(questions).split(QStringLiteral("\r\n"));
    QVERIFY(lines[0].startsWith(QStringLiteral("\uFEFFGame type,")));
    QCOMPARE(lines[1], "One Word,animals.vesk,1,1,33.3,3,4,25.0,yes,2,dog,no,66.7,\"Ben; Smith, Anna\"");
    QCOMPARE(lines[2], "One Word,animals.vesk,1,1,33.3,3,4,25.0,yes,2,cat,yes,33.3,'-Cleo");
}

void TestClassResults::practiceGameNameKeepsTheType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("forWhom");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("Pictures") << int(GameType::Pictures) << "5A"
                              << "pic practice 5A 2026-12-13.vesk";
    QTest::newRow("One Word") << int(GameType::OneWord) << "5A"
                              << "one practice 5A 2026-12-13.vesk";
    QTest::newRow("Five Words") << int(GameType::FiveWords) << "5A"
                                << "five practice 5A 2026-12-13.vesk";
    QTest::newRow("Synonyms") << int(GameType::Synonyms) << "Cleo"
                              << "syn practice Cleo 2026-12-13.vesk";
    QTest::newRow("Emotive Word") << int(GameType::EmotiveWord) << "5A"
                                  << "emo practice 5A 2026-12-13.vesk";
    QTest::newRow("Phrase Style") << int(GameType::PhraseStyle) << "5A"
                                  << "style practice 5A 2026-12-13.vesk";
    QTest::newRow("a class with a slash") << int(GameType::OneWord) << "5/A"
                                          << "one practice 5-A 2026-12-13.vesk";
}

// The results window files a result by its game's name: a practice game
// counts for its type like any game of it.
void TestClassResults::practiceGameNameKeepsTheType()
{
    QFETCH(int, type);
    QFETCH(QString, forWhom);
    QFETCH(QString, fileName);
    QTemporaryDir program;
    const QString folder = program.path() + GameTypeFolder(GameType(type));
    QVERIFY(QDir().mkpath(folder));
    QFile game(folder + QStringLiteral("/hard.vesk"));
    QVERIFY(game.open(QIODevice::WriteOnly));
    game.write("The|black|cat|slept.\r\n");
    game.close();
    HardQuestion question;
    question.type = GameType(type);
    question.gameFile = QStringLiteral("hard.vesk");
    question.line = 1;
    question.rightCaptions = {QStringLiteral("cat")};

    const QVector<PracticeGame> games = MakePracticeGames({program.path()}, {question}, forWhom, QDate(2026, 12, 13));
    QCOMPARE(games.size(), 1);
    QCOMPARE(games[0].fileName, fileName);
    QCOMPARE(ResultGameType(games[0].fileName), std::optional<GameType>(GameType(type)));
}

QTEST_GUILESS_MAIN(TestClassResults)
#include "tst_classresults.moc"
