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
    void choicesAreFlaggedFromEnoughFirstAttempts_data();
    void choicesAreFlaggedFromEnoughFirstAttempts();
    void rightAnswerComesFirstThenEveryBox();
    void averageRowIsTheMeanOfThePupilsRates();
    void aidsText_data();
    void aidsText();
    void aidsAddUpPerPupilAndForTheClass();
    void practiceGameNameKeepsTheType_data();
    void practiceGameNameKeepsTheType();
};

void TestClassResults::periodBounds_data()
{
    // The choice travels as an int and is turned back into a PeriodChoice in the test body.
    QTest::addColumn<int>("choice");
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QString>("text");
    // Sunday 13 December 2026: the week began on Monday the 7th.
    QTest::newRow("this week") << int(PeriodChoice::ThisWeek) << QDate(2026, 12, 7).startOfDay() << QDateTime()
                               << "12/7/2026 to 12/13/2026";
    // This month starts at midnight on the 1st and, like this week, has no end; the text ends at
    // today, 12/13.
    QTest::newRow("this month") << int(PeriodChoice::ThisMonth) << QDate(2026, 12, 1).startOfDay() << QDateTime()
                                << "12/1/2026 to 12/13/2026";
    // All has neither bound, so the text names the first game as its start.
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
    // PeriodOf takes the choice, today, and the first and last chosen dates; of these rows only
    // Dates uses the two dates, and there "to" is midnight of 11/6, the day after the last date,
    // while the text shows 11/5.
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
    // Records are split on \r\n, the CSV's record end.
    const QStringList lines = OverviewCsv(BuildOverview(rows)).split(QStringLiteral("\r\n"));
    // The header begins with U+FEFF, a byte order mark, ahead of the first heading.
    QVERIFY(lines[0].startsWith(QStringLiteral("\uFEFFPlayer,Account,")));
    QVERIFY(lines[0].endsWith(QStringLiteral(",Phrase Style games,Aids")));
    // After player and account come a rate and a game count for each of the six types, then the
    // aids: Anna's One Word, 1 right and 3 wrong, gives 25.0 over 2 games, and every other type an
    // empty rate and 0 games. A name opening with "=" gets a leading apostrophe, and its quotes
    // make the cell quoted.
    QCOMPARE(lines[1], "\"'=HYPERLINK(\"\"http://x\"\")\",pupils,,0,25.0,2,,0,,0,,0,,0,none");
    // An account opening with "@" gets the apostrophe too; with no games, the aids cell is empty
    // rather than "none".
    QCOMPARE(lines[2], "Zoë,'@SUM(A1),,0,,0,,0,,0,,0,,0,");
    // Zoë has no rate, so the mean row equals Anna's 25.0 over her 2 games.
    QCOMPARE(lines[3], "Mean of the pupils' rates,,,0,25.0,2,,0,,0,,0,,0,none");
}

void TestClassResults::hardQuestionsCsvSeparatesNamesBySemicolons()
{
    const auto answer = [](const QString &player, const QString &caption) {
        return PupilFirstAnswer{player, "pupils", GameType::OneWord, "animals.vesk", 1,
                                1,      4,        caption,           "cat",          caption == u"cat"};
    };
    // One row per choice, the right one first: "cat" picked by 1 of 3 pupils, 33.3, against 25.0
    // for a guess among 4; "dog" by 2, 66.7.
    const QVector<HardQuestion> questions =
        RankHardQuestions({answer("Smith, Anna", "dog"), answer("Ben", "dog"), answer("-Cleo", "cat")});
    // The question's words go last, guarded like every text cell.
    const QStringList lines =
        HardQuestionsCsv(questions, {"=The black _____ slept, all afternoon."}).split(QStringLiteral("\r\n"));
    QVERIFY(lines[0].startsWith(QStringLiteral("\uFEFFGame type,")));
    QVERIFY(lines[0].endsWith(QStringLiteral(",Picked by,Question")));
    // Three pupils are too few to flag the choices.
    QCOMPARE(lines[1],
             "One Word,animals.vesk,1,1,33.3,3,4,25.0,no,0,cat,yes,33.3,'-Cleo,"
             "\"'=The black _____ slept, all afternoon.\"");
    // The pickers are sorted and joined by "; ", and the comma in "Smith, Anna" makes the cell
    // quoted; "-Cleo" above gets the apostrophe like any name opening with "-".
    QCOMPARE(lines[2],
             "One Word,animals.vesk,1,1,33.3,3,4,25.0,no,0,dog,no,66.7,\"Ben; Smith, Anna\","
             "\"'=The black _____ slept, all afternoon.\"");
}

namespace {

// A first try at step 1 of a line in hard.vesk, right exactly when the caption matches the right
// caption; choices defaults to 4.
PupilFirstAnswer firstAnswer(const QString &player, GameType type, int line, const QString &caption,
                             const QString &rightCaption, int choices = 4)
{
    return {player, "pupils", type, "hard.vesk", line, 1, choices, caption, rightCaption, caption == rightCaption};
}

// A class whose stronger half (right on lines 2 and 3) all pick "dog" on
// line 1, where "cat" is right and the weaker half picks it; choices boxes
// were offered on each line.
QVector<PupilFirstAnswer> strongerHalfPicksWrong(GameType type, int pupils, int choices)
{
    QVector<PupilFirstAnswer> answers;
    for (int pupil = 0; pupil < pupils; ++pupil) {
        // Names are padded to two digits, "Pupil 00" on, so they sort in the order made.
        const QString player = QStringLiteral("Pupil %1").arg(pupil, 2, 10, QLatin1Char('0'));
        // Even-numbered pupils are the strong half: of 19 pupils, 10 strong and 9 weak; of 20, 10
        // each.
        const bool strong = pupil % 2 == 0;
        answers << firstAnswer(player, type, 1, strong ? "dog" : "cat", "cat", choices)
                << firstAnswer(player, type, 2, strong ? "red" : "blue", "red", choices)
                << firstAnswer(player, type, 3, strong ? "sun" : "moon", "sun", choices);
    }
    return answers;
}

} // namespace

// The rows place the bound between 19 and 20 first attempts: 19 gives only the too-few note, 20
// flags the choice.
void TestClassResults::choicesAreFlaggedFromEnoughFirstAttempts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("pupils");
    QTest::addColumn<bool>("miskeyed");
    QTest::addColumn<int>("unused");
    QTest::addColumn<QString>("notes");
    const QString tooFew19 = "too few first attempts (19) to flag choices";
    const QString tooFew3 = "too few first attempts (3) to flag choices";
    const QString flagged = "the stronger pupils prefer a wrong choice: check the game file";
    QTest::newRow("Synonyms, 19 pupils") << int(GameType::Synonyms) << 19 << false << 0 << tooFew19;
    // Near guessing says what the class did, however small.
    QTest::newRow("Synonyms, 3 pupils") << int(GameType::Synonyms) << 3 << false << 0 << "near guessing; " + tooFew3;
    // With 20 pupils only "cat" and "dog" were picked: 2 of the 4 Synonyms choices stay unused,
    // and 6 of the 8 for Pictures.
    QTest::newRow("Synonyms, 20 pupils") << int(GameType::Synonyms) << 20 << true << 2
                                         << flagged + "; 2 of 4 choices never picked";
    QTest::newRow("Pictures, 20 pupils") << int(GameType::Pictures) << 20 << true << 6
                                         << flagged + "; 6 of 8 choices never picked";
    // The wrong boxes were drawn for each pupil: no box stood unpicked
    // before the whole class.
    QTest::newRow("One Word, 20 pupils") << int(GameType::OneWord) << 20 << true << 0 << flagged;
    // One Word and Emotive Word are flagged but report no unused choices, with 20 and 21 pupils
    // alike.
    QTest::newRow("Emotive Word, 21 pupils") << int(GameType::EmotiveWord) << 21 << true << 0 << flagged;
}

void TestClassResults::choicesAreFlaggedFromEnoughFirstAttempts()
{
    QFETCH(int, type);
    QFETCH(int, pupils);
    QFETCH(bool, miskeyed);
    QFETCH(int, unused);
    QFETCH(QString, notes);
    // Pictures rows offer 8 choices and the others 4, matching the unused counts in the data.
    const int choices = GameType(type) == GameType::Pictures ? 8 : 4;
    const QVector<HardQuestion> questions = RankHardQuestions(strongerHalfPicksWrong(GameType(type), pupils, choices));
    const auto lineOne = std::find_if(questions.cbegin(), questions.cend(),
                                      [](const HardQuestion &question) { return question.line == 1; });
    QVERIFY(lineOne != questions.cend());
    QCOMPARE(lineOne->pupils, pupils);
    QCOMPARE(lineOne->likelyMiskeyed, miskeyed);
    QCOMPARE(lineOne->unusedChoices, unused);
    // With the comparison on, the notes are joined by "; " to match the data's text.
    QCOMPARE(HardQuestionNotes(*lineOne, true).join("; "), notes);
    // One pupil's questions compare nobody.
    QVERIFY(HardQuestionNotes(*lineOne, false).isEmpty());
}

void TestClassResults::rightAnswerComesFirstThenEveryBox()
{
    // Nobody got it right: the right answer is there all the same, first.
    QVector<PupilFirstAnswer> answers;
    for (const auto &[player, caption] : {std::pair{"Anna", "dog"}, {"Ben", "cow"}, {"Cleo", "dog"}})
        answers << firstAnswer(player, GameType::Synonyms, 1, caption, "cat");
    QVector<HardQuestion> questions = RankHardQuestions(answers);
    QCOMPARE(questions.size(), 1);
    HardQuestion &question = questions[0];
    // AddUnpickedChoices adds the offered captions that nobody chose, here "cat" and "hen", at 0
    // picks.
    AddUnpickedChoices(question, {"cat", "cow", "dog", "hen"});
    QStringList listed;
    for (const ChoiceShare &choice : question.choiceShares)
        listed << QStringLiteral("%1 %2 %3 %4")
                      .arg(choice.caption, choice.right ? "right" : "wrong")
                      .arg(choice.picks)
                      .arg(choice.players.join(u','));
    // The right caption comes first, then the wrong ones by picks, 2, 1, 0; an unpicked choice
    // lists no players.
    QCOMPARE(listed, (QStringList{"cat right 0 ", "dog wrong 2 Anna,Cleo", "cow wrong 1 Ben", "hen wrong 0 "}));
    // Shares are over the pupils who answered: 2 of 3.
    QCOMPARE(question.choiceShares[1].share, 2.0 / 3);
    QCOMPARE(question.choiceShares[3].share, 0.0);

    // One pupil's misses show what was right for them, at 0.
    const QVector<HardQuestion> missed = MissedQuestions(answers, {"Ben", "pupils"});
    QCOMPARE(missed.size(), 1);
    QCOMPARE(missed[0].choiceShares.size(), 2);
    QCOMPARE(missed[0].choiceShares[0].caption, "cat");
    QCOMPARE(missed[0].choiceShares[1].caption, "cow");
}

void TestClassResults::averageRowIsTheMeanOfThePupilsRates()
{
    // Anna answered 1 of 10 right, Ben 3 of 3: the mean of their rates is
    // 55%, where the share of all answers would be 4 of 13, 31%.
    const QVector<PupilTypeRow> rows = {
        {"5A", "Anna", "pupils", GameType::OneWord, 1, 1, 9, QDateTime::currentDateTimeUtc()},
        {"5A", "Ben", "pupils", GameType::OneWord, 1, 3, 0, QDateTime::currentDateTimeUtc()},
    };
    const ClassOverview overview = BuildOverview(rows);
    // The cells are indexed by the game type's number.
    const OverviewCell &mean = overview.average.cells[size_t(GameType::OneWord)];
    QCOMPARE(*mean.rate, 55.0);
    // The cell shows the mean rate and the sum of both pupils' games, 1 + 1.
    QCOMPARE(CellText(mean), "55% · 2 games");
    QVERIFY(ClassAverageCaption().contains("mean of the pupils' rates", Qt::CaseInsensitive));
}

// The aids string is read word by word: "size-150" as "150 %", "read-aloud" as "read aloud",
// "wide-spacing" as "wide spacing", "font:Andika" as the font's name; a count of one takes "game",
// not "games".
void TestClassResults::aidsText_data()
{
    QTest::addColumn<qint64>("games");
    QTest::addColumn<qint64>("aided");
    QTest::addColumn<qint64>("unrecorded");
    QTest::addColumn<QString>("aids");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("description");
    QTest::newRow("no games") << qint64(0) << qint64(0) << qint64(0) << ""
                              << ""
                              << "No games.";
    // Games played without any aid read "none", while no games at all leave the cell empty.
    QTest::newRow("none") << qint64(4) << qint64(0) << qint64(0) << ""
                          << "none"
                          << "No game was played with aids.";
    QTest::newRow("some") << qint64(5) << qint64(2) << qint64(0) << "size-150 read-aloud"
                          << "2 of 5 games: 150 %, read aloud"
                          << "Played with aids: 2 of 5 games (150 %, read aloud).";
    QTest::newRow("one of one") << qint64(1) << qint64(1) << qint64(0) << "font:Andika"
                                << "1 of 1 game: Andika"
                                << "Played with aids: 1 of 1 game (Andika).";
    // Unrecorded games follow the aided count after " · " in the cell and get a sentence of their
    // own in the description.
    QTest::newRow("some not recorded")
        << qint64(5) << qint64(1) << qint64(3) << "wide-spacing"
        << "1 of 5 games: wide spacing · 3 not recorded"
        << "Played with aids: 1 of 5 games (wide spacing). Aids not recorded: 3 games, sent by an older version of "
           "the program.";
    QTest::newRow("none, some not recorded")
        << qint64(3) << qint64(0) << qint64(1) << ""
        << "none · 1 not recorded"
        << "No game was played with aids. Aids not recorded: 1 game, sent by an older version of the program.";
    // When every game is unrecorded the cell reads only "not recorded", though the description
    // still starts from no aided game.
    QTest::newRow("all not recorded") << qint64(2) << qint64(0) << qint64(2) << ""
                                      << "not recorded"
                                      << "No game was played with aids. Aids not recorded: 2 games, sent by an "
                                         "older version of the program.";
}

void TestClassResults::aidsText()
{
    QFETCH(qint64, games);
    QFETCH(qint64, aided);
    QFETCH(qint64, unrecorded);
    QFETCH(QString, aids);
    QFETCH(QString, cell);
    QFETCH(QString, description);
    // AidsSeen takes games, aided, unrecorded and the aids string, in that order.
    const AidsSeen seen{games, aided, unrecorded, aids};
    QCOMPARE(AidsCellText(seen), cell);
    QCOMPARE(AidsDescription(seen), description);
}

// A pupil's aids are those of every game type; the class's those of every
// pupil. The Aids column sorts by the games played with aids.
void TestClassResults::aidsAddUpPerPupilAndForTheClass()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVector<PupilTypeRow> rows = {
        {"5A", "Anna", "pupils", GameType::Pictures, 3, 3, 0, now},
        {"5A", "Anna", "pupils", GameType::OneWord, 2, 1, 1, now},
        {"5A", "Ben", "pupils", GameType::OneWord, 4, 2, 2, now},
        {"5A", "Cleo", "pupils", std::nullopt, 0, 0, 0, {}},
    };
    // Anna: 1 aided of 3 Pictures games and 2 of 2 One Word; Ben: 1 of his 4 games unrecorded;
    // Cleo: no games.
    rows[0].aidedGames = 1;
    rows[0].aids = QStringLiteral("read-aloud");
    rows[1].aidedGames = 2;
    rows[1].unrecordedGames = 0;
    rows[1].aids = QStringLiteral("size-200 read-aloud");
    rows[2].unrecordedGames = 1;
    ClassOverview overview = BuildOverview(rows);
    // Anna's types add up to 3 of 5 aided games, and the aids of both rows come together as "200
    // %, read aloud".
    QCOMPARE(AidsCellText(overview.pupils[0].aids), "3 of 5 games: 200 %, read aloud");
    QCOMPARE(AidsCellText(overview.pupils[1].aids), "none · 1 not recorded");
    QCOMPARE(AidsCellText(overview.pupils[2].aids), "");
    // The class adds every pupil: 3 of 9 games aided, and Ben's 1 unrecorded.
    QCOMPARE(AidsCellText(overview.average.aids), "3 of 9 games: 200 %, read aloud · 1 not recorded");

    const auto order = [&] {
        QStringList players;
        for (const OverviewRow &row : std::as_const(overview.pupils))
            players << row.pupil.player;
        return players;
    };
    // The sort goes by aided games; Ben and Cleo, both at 0, keep their order in either direction.
    SortPupils(overview.pupils, AidsColumn, Qt::DescendingOrder);
    QCOMPARE(order(), (QStringList{"Anna", "Ben", "Cleo"}));
    SortPupils(overview.pupils, AidsColumn, Qt::AscendingOrder);
    QCOMPARE(order(), (QStringList{"Ben", "Cleo", "Anna"}));
}

void TestClassResults::practiceGameNameKeepsTheType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("forWhom");
    QTest::addColumn<QString>("fileName");
    // A name is a short word for the type, "practice", the class or pupil, the date as yyyy-MM-dd,
    // then ".vesk".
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
    // A "/" in the name becomes "-", so the name stays a single file name.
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
    // GameTypeFolder is appended to the root with no separator added here.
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

    // The roots, the questions, the name and the date go in; the one question here gives one game.
    const QVector<PracticeGame> games = MakePracticeGames({program.path()}, {question}, forWhom, QDate(2026, 12, 13));
    QCOMPARE(games.size(), 1);
    QCOMPARE(games[0].fileName, fileName);
    // ResultGameType must read the same type back from the file name alone.
    QCOMPARE(ResultGameType(games[0].fileName), std::optional<GameType>(GameType(type)));
}

QTEST_GUILESS_MAIN(TestClassResults)
#include "tst_classresults.moc"
