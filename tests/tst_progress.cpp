// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Progress.h"

#include <QTest>

// Lets QTest data columns and QFETCH carry an optional string, used for the aids in
// historyCsvAids_data.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The fixed reference time in UTC. Every fixture game ends a whole number of days after it.
const QDateTime Monday(QDate(2026, 12, 7), QTime(9, 0), Qt::UTC);

// A game of the fixture history: ended `day` days after Monday, taking one
// minute and five seconds.
AttemptSummary game(GameType type, int day, int right, int wrong, qint64 medianMillis = 2000, bool finished = true)
{
    // lines and steps are both right + wrong. startedAt is set 65 seconds before endedAt, which
    // the CSV shows as 01:05. The id joins the type with the day, so it is unique for each type on
    // each day.
    AttemptSummary attempt;
    attempt.id = QStringLiteral("id-%1-%2").arg(int(type)).arg(day);
    attempt.type = type;
    attempt.gameFile = QStringLiteral("file %1.vesk").arg(int(type));
    attempt.lines = right + wrong;
    attempt.right = right;
    attempt.wrong = wrong;
    attempt.steps = right + wrong;
    attempt.endedAt = Monday.addDays(day);
    attempt.startedAt = attempt.endedAt.addSecs(-65);
    attempt.finished = finished;
    attempt.medianMillis = medianMillis;
    return attempt;
}

double at(int day)
{
    // Series points carry each game's end time as epoch milliseconds in a double, so expected x
    // values are built the same way.
    return double(Monday.addDays(day).toMSecsSinceEpoch());
}

QuestionRecord question(GameType type, int line, int point, int wrong, int asked)
{
    // Aggregate initialization, so the order must follow QuestionRecord's fields: type, file,
    // line, point, category, wrong count, asked count.
    return {type, QStringLiteral("q.vesk"), line, point, QStringLiteral("cat"), wrong, asked};
}

AttemptAnswer answerTaking(qint64 millis)
{
    AttemptAnswer answer;
    // Only the answer time is set; MedianMillis reads nothing else in these tests.
    answer.millis = millis;
    return answer;
}

} // namespace

Q_DECLARE_METATYPE(AttemptSummary)

class TestProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void medianOfAnswerTimes_data();
    void medianOfAnswerTimes();
    void successSeriesPerType();
    void gamesWithoutAnswersMakeNoPoint();
    void paceSeriesBestIsQuickest();
    void lastGamesNewestFirst();
    void hardestQuestions();
    void hardestQuestionCells();
    void summaryTexts_data();
    void summaryTexts();
    void historyCsv();
    void historyCsvAids_data();
    void historyCsvAids();
    void playedAtIsAShortDateWithTheTime_data();
    void playedAtIsAShortDateWithTheTime();
};

void TestProgress::medianOfAnswerTimes_data()
{
    QTest::addColumn<QList<qint64>>("millis");
    QTest::addColumn<qint64>("median");

    // With no answers the median is 0.
    QTest::newRow("no answers") << QList<qint64>{} << qint64(0);
    QTest::newRow("one") << QList<qint64>{700} << qint64(700);
    QTest::newRow("odd count, unsorted") << QList<qint64>{9000, 1000, 3000} << qint64(3000);
    // Sorted, the times are 1000, 2000, 3000 and 4000. The lower of the two middle values, 2000,
    // is taken, not their mean of 2500.
    QTest::newRow("even count takes the lower middle") << QList<qint64>{4000, 1000, 2000, 3000} << qint64(2000);
    // The median stays at 1200, where the mean of the three would be about 200733.
    QTest::newRow("one slow answer does not move it") << QList<qint64>{1000, 1200, 600000} << qint64(1200);
}

void TestProgress::medianOfAnswerTimes()
{
    QFETCH(QList<qint64>, millis);
    QFETCH(qint64, median);
    QVector<AttemptAnswer> answers;
    for (const qint64 m : millis)
        answers.append(answerTaking(m));
    QCOMPARE(MedianMillis(answers), median);
}

void TestProgress::successSeriesPerType()
{
    // Success is right / (right + wrong) × 100: 5/10 gives 50, 9/10 gives 90 and 3/4 gives 75. The
    // One Word average is therefore 215/3.
    const QVector<AttemptSummary> history{game(GameType::OneWord, 0, 5, 5), game(GameType::Synonyms, 1, 4, 0),
                                          game(GameType::OneWord, 2, 9, 1), game(GameType::OneWord, 3, 3, 1)};

    const ProgressSeries oneWord = SuccessSeries(history, GameType::OneWord);
    QCOMPARE(oneWord.points, (QVector<QPointF>{{at(0), 50}, {at(2), 90}, {at(3), 75}}));
    QCOMPARE(oneWord.best, 90.0);
    QCOMPARE(oneWord.average, (50 + 90 + 75) / 3.0);

    // std::nullopt selects every type. Points keep the history's order, so the Synonyms game (4
    // right, 0 wrong) is point 1 at 100 %.
    const ProgressSeries all = SuccessSeries(history, std::nullopt);
    QCOMPARE(all.points.size(), 4);
    QCOMPARE(all.points.at(1), QPointF(at(1), 100));
    QCOMPARE(all.best, 100.0);

    // A type with no games gives no points at all.
    QVERIFY(SuccessSeries(history, GameType::Pictures).points.isEmpty());
}

void TestProgress::gamesWithoutAnswersMakeNoPoint()
{
    // A game left before its first answer has no rate and no pace: a 0 % point
    // would drag the average down for a game never played.
    const QVector<AttemptSummary> history{game(GameType::Pictures, 0, 0, 0, 0, false),
                                          game(GameType::Pictures, 1, 2, 2, 1500)};
    QCOMPARE(SuccessSeries(history, std::nullopt).points, (QVector<QPointF>{{at(1), 50}}));
    QCOMPARE(SuccessSeries(history, std::nullopt).average, 50.0);
    // A pace point is the median answer time in seconds: 1500 ms gives 1.5.
    QCOMPARE(PaceSeries(history, std::nullopt).points, (QVector<QPointF>{{at(1), 1.5}}));
    // An empty history averages 0, not a division by zero.
    QCOMPARE(SuccessSeries({}, std::nullopt).average, 0.0);
}

void TestProgress::paceSeriesBestIsQuickest()
{
    const QVector<AttemptSummary> history{game(GameType::FiveWords, 0, 1, 1, 4000),
                                          game(GameType::FiveWords, 1, 1, 1, 2500),
                                          game(GameType::FiveWords, 2, 1, 1, 3000)};
    const ProgressSeries pace = PaceSeries(history, std::nullopt);
    QCOMPARE(pace.points, (QVector<QPointF>{{at(0), 4.0}, {at(1), 2.5}, {at(2), 3.0}}));
    // For pace the best value is the lowest: 2.5 s beats 3.0 and 4.0. The average is (4 + 2.5 + 3)
    // / 3.
    QCOMPARE(pace.best, 2.5);
    QCOMPARE(pace.average, 9.5 / 3);
}

void TestProgress::lastGamesNewestFirst()
{
    QVector<AttemptSummary> history;
    // Days 0 to 59, with even days Phrase Style and odd days One Word.
    for (int day = 0; day < 60; ++day)
        history.append(game(day % 2 ? GameType::OneWord : GameType::PhraseStyle, day, 1, 0));

    // The newest 50 games come first: days 59 down to 10.
    const QVector<AttemptSummary> last = LastGames(history, std::nullopt, 50);
    QCOMPARE(last.size(), 50);
    QCOMPARE(last.first().endedAt, Monday.addDays(59));
    QCOMPARE(last.last().endedAt, Monday.addDays(10));

    // Only the 30 even days are Phrase Style. That is fewer than the limit, so all of them come
    // back, newest first from day 58.
    const QVector<AttemptSummary> style = LastGames(history, GameType::PhraseStyle, 50);
    QCOMPARE(style.size(), 30);
    QCOMPARE(style.first().endedAt, Monday.addDays(58));
}

void TestProgress::hardestQuestions()
{
    const QVector<QuestionRecord> questions{question(GameType::OneWord, 4, 1, 1, 5),
                                            question(GameType::OneWord, 2, 1, 3, 3),
                                            question(GameType::FiveWords, 1, 3, 3, 4),
                                            question(GameType::FiveWords, 1, 2, 0, 9),
                                            question(GameType::OneWord, 1, 1, 1, 5)};

    QCOMPARE(HardestQuestions(questions, std::nullopt, 10),
             (QVector<QuestionRecord>{questions[2], questions[1], questions[4], questions[0]}));
    // The type filter comes before the limit: only One Word records, and then only the first two
    // of them.
    QCOMPARE(HardestQuestions(questions, GameType::OneWord, 2), (QVector<QuestionRecord>{questions[1], questions[4]}));
    QVERIFY(HardestQuestions(questions, GameType::Pictures, 10).isEmpty());
}

void TestProgress::hardestQuestionCells()
{
    QuestionRecord record = question(GameType::Synonyms, 12, 2, 3, 4);
    record.gameFile = QStringLiteral("syn verbs 1.vesk");
    // The cells are the file, the line, the category and "wrong of asked"; the point number is not
    // shown.
    QCOMPARE(HardestQuestionCells(record), QStringList({"syn verbs 1.vesk", "12", "cat", "3 of 4"}));
}

void TestProgress::summaryTexts_data()
{
    QTest::addColumn<QVector<AttemptSummary>>("history");
    QTest::addColumn<QString>("success");
    QTest::addColumn<QString>("pace");

    // 9 of 10 right is 90 %, and a 2000 ms median shows as 2.0 s.
    QTest::newRow("one game") << QVector<AttemptSummary>{game(GameType::Pictures, 0, 9, 1, 2000)}
                              << QString("Best 90% \u00b7 Average 90%")
                              << QString("Quickest 2.0 s \u00b7 Average 2.0 s");
    // 2 of 3 is 66.67 % and shows as 66, not 67. The 33.33 % of the other game brings the average
    // to 50. Paces of 2.34 and 3.46 s show as 2.3 quickest and 2.9 average.
    QTest::newRow("2 of 3 discards the remainder")
        << QVector<AttemptSummary>{game(GameType::Pictures, 0, 2, 1, 2340), game(GameType::Pictures, 1, 1, 2, 3460)}
        << QString("Best 66% \u00b7 Average 50%") << QString("Quickest 2.3 s \u00b7 Average 2.9 s");
    // 0 + 100 + 83.33 + 16.67 sums to a hair under 200 in floating point.
    QTest::newRow("whole average kept whole")
        << QVector<AttemptSummary>{game(GameType::Pictures, 0, 0, 1), game(GameType::Pictures, 1, 1, 0),
                                   game(GameType::Pictures, 2, 5, 1), game(GameType::Pictures, 3, 2, 10)}
        << QString("Best 100% \u00b7 Average 50%") << QString("Quickest 2.0 s \u00b7 Average 2.0 s");
}

void TestProgress::summaryTexts()
{
    QFETCH(QVector<AttemptSummary>, history);
    QFETCH(QString, success);
    QFETCH(QString, pace);

    // Both summary texts are built from the series alone.
    QCOMPARE(SuccessSummaryText(SuccessSeries(history, std::nullopt)), success);
    QCOMPARE(PaceSummaryText(PaceSeries(history, std::nullopt)), pace);
}

void TestProgress::historyCsv()
{
    // The game is marked unfinished, so its row says "left". Its file name holds quotes and a
    // comma, so the cell is quoted and its inner quotes doubled.
    AttemptSummary left = game(GameType::EmotiveWord, 1, 1, 2, 900, false);
    left.gameFile = QStringLiteral("emo \"sad\", 2.vesk");
    // PlayedAtText shows local time, so the expected date cells are computed on the test machine
    // rather than written out.
    const QString local1 = PlayedAtText(Monday);
    const QString local2 = PlayedAtText(Monday.addDays(1));
    // Rows come in the order given, each ending in CRLF. Games without recorded aids say "not
    // recorded" in the last column.
    QCOMPARE(HistoryCsv({game(GameType::Pictures, 0, 7, 1), left}),
             QStringLiteral("Date,Game Type,Game,Right,Wrong,Time,Ended,Aids\r\n") + local1
                 + QStringLiteral(",Pictures,file 0.vesk,7,1,01:05,finished,not recorded\r\n") + local2
                 + QStringLiteral(",Emotive Word,\"emo \"\"sad\"\", 2.vesk\",1,2,01:05,left,not recorded\r\n"));
}

// The aids come last, in a teacher's words, so that the columns of files
// written before stay where they were.
void TestProgress::historyCsvAids_data()
{
    QTest::addColumn<std::optional<QString>>("aids");
    QTest::addColumn<QString>("cell");
    // An absent value means the aids were not recorded, while an empty string means the game was
    // played without any.
    QTest::newRow("not recorded") << std::optional<QString>() << "not recorded";
    QTest::newRow("none") << std::optional<QString>(QString()) << "none";
    QTest::newRow("one aid") << std::optional<QString>(QStringLiteral("size-200")) << "200 %";
    // The aids are separated by spaces and turned into words: size-150 becomes "150 %", font:X
    // becomes X, and read-aloud becomes "read aloud". Joined with ", ", the cell is quoted because
    // of those commas.
    QTest::newRow("several, quoted for their commas")
        << std::optional<QString>(QStringLiteral("size-150 font:Andika read-aloud")) << "\"150 %, Andika, read aloud\"";
    // A cell starting with "=" is prefixed with an apostrophe, so a spreadsheet shows it as text
    // rather than reading it as a formula.
    QTest::newRow("a font named like a formula")
        << std::optional<QString>(QStringLiteral("font:=HYPERLINK(1)")) << "'=HYPERLINK(1)";
}

void TestProgress::historyCsvAids()
{
    QFETCH(std::optional<QString>, aids);
    QFETCH(QString, cell);
    AttemptSummary played = game(GameType::Pictures, 0, 7, 1);
    played.aids = aids;
    const QStringList lines = HistoryCsv({played}).split(QStringLiteral("\r\n"));
    QVERIFY(lines.at(0).endsWith(QStringLiteral(",Ended,Aids")));
    QVERIFY2(lines.at(1).endsWith(QStringLiteral(",finished,") + cell), qPrintable(lines.at(1)));
}

void TestProgress::playedAtIsAShortDateWithTheTime_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    // "2026-12-07" read fine, but every other date of the program is the
    // short date: one form throughout.
    QTest::newRow("en_US") << "en_US"
                           << "12/7/2026 09:05";
    QTest::newRow("de_DE") << "de_DE"
                           << "07.12.2026 09:05";
    QTest::newRow("en_GB") << "en_GB"
                           << "07/12/2026 09:05";
}

void TestProgress::playedAtIsAShortDateWithTheTime()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    const QDateTime played(QDate(2026, 12, 7), QTime(9, 5, 40));
    // The local time is passed in as UTC and must come back as local 09:05, whatever the machine's
    // zone.
    QCOMPARE(PlayedAtText(played.toUTC(), QLocale(locale)), text);
    // An invalid date-time gives an empty text.
    QCOMPARE(PlayedAtText(QDateTime()), QString());
}

QTEST_GUILESS_MAIN(TestProgress)
#include "tst_progress.moc"
