// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "HistoryStore.h"
#include "RegistryUnit.h"
#include "ResultRecord.h"
#include "VeskError.h"
#include "support/Attempts.h"
#include "support/TempHives.h"

#include <QTest>

#include <optional>

// Registering the enum as a metatype lets it be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ResultRecorded)

namespace {

// The same player and game path are used to seed, to record and to read back, so all three meet
// the same stored result.
const QString Player = QStringLiteral("Anna");
const QString GameFile = QStringLiteral("/exams/pic/pic animals.vesk");

// A stored result as the results window reads it.
struct Stored
{
    // The clock text exactly as stored, compared as text rather than as seconds.
    QString time;
    int lines = 0;
    int right = 0;
    int wrong = 0;

    // QCOMPARE on std::optional<Stored> needs this, and all four fields must match.
    bool operator==(const Stored &other) const
    {
        return time == other.time && lines == other.lines && right == other.right && wrong == other.wrong;
    }
};

// Lines are derived as right plus wrong, so finishedGame("01:05", 65, 3, 2) has 5 lines; the clock
// text and the seconds are passed separately, and each caller keeps them consistent.
FinishedGame finishedGame(const QString &time, int seconds, int right, int wrong)
{
    return {Player, GameFile, time, seconds, right + wrong, right, wrong};
}

// QTest prints failing comparisons of std::optional<Stored> through this overload, found by
// argument-dependent lookup; QTest takes the qstrdup buffer and frees it with delete[].
char *toString(const std::optional<Stored> &stored)
{
    // An empty optional is printed as a phrase, so a missing result is readable in the failure
    // text.
    if (!stored)
        return qstrdup("no result");
    return qstrdup(QStringLiteral("%1, lines %2, right %3, wrong %4")
                       .arg(stored->time)
                       .arg(stored->lines)
                       .arg(stored->right)
                       .arg(stored->wrong)
                       .toUtf8()
                       .constData());
}

} // namespace

// These metatypes let the three types be data columns of keepOrReplace.
Q_DECLARE_METATYPE(FinishedGame)
Q_DECLARE_METATYPE(std::optional<Stored>)
Q_DECLARE_METATYPE(std::optional<bool>)

class TestResultRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row, so each one starts with fresh hives.
    void init();
    void keepOrReplace_data();
    void keepOrReplace();
    void failedWriteKeepsTheStoredResult();

private:
    std::optional<Stored> stored();

    // Replaced in init, which destroys the previous TempHives at that point.
    std::unique_ptr<TempHives> m_temp;
};

void TestResultRecord::init()
{
    m_temp = std::make_unique<TempHives>();
}

std::optional<Stored> TestResultRecord::stored()
{
    Stored result;
    // ReadResult also yields a date, which no check here compares.
    QString date;
    // A false return means nothing is stored for this player and game, which the tests compare as
    // an empty optional.
    if (!TRegOptions(m_temp->hives)
             .ReadResult(Player, GameFile, result.time, date, result.lines, result.right, result.wrong))
        return std::nullopt;
    return result;
}

void TestResultRecord::keepOrReplace_data()
{
    QTest::addColumn<std::optional<Stored>>("before");
    QTest::addColumn<FinishedGame>("game");
    // The pupil's answer to the question, when one is asked.
    QTest::addColumn<std::optional<bool>>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<ResultRecorded>("recorded");

    // Every row records this game: 3 right, 2 wrong, 65 seconds shown as 01:05.
    const auto game = finishedGame(QStringLiteral("01:05"), 65, 3, 2);
    // No answer means no question is expected; the ask callback then answers false.
    const auto none = std::optional<bool>();
    // The question is checked word for word; its two numbers are the new game's 3 right answers
    // and the seeded 4.
    const QString worse =
        QStringLiteral("You have played this game before\nand this result is worse than the previous one\n"
                       "Currently you have: 3 right answers\nPreviously you had: 4 right answers\n"
                       "Do you want to replace the old result with the new one?");
    // Seeds a five-line result with wrong = 5 - right, so before("09:00", 4) stores 4 right and 1
    // wrong.
    auto before = [](const QString &time, int right) { return std::optional<Stored>({time, 5, right, 5 - right}); };

    QTest::newRow("none stored") << std::optional<Stored>() << game << none << QString() << ResultRecorded::First;
    // Three right answers beat two even though 65 seconds is far slower than 10, and no question
    // is asked.
    QTest::newRow("more right answers, slower")
        << before("00:10", 2) << game << none << QString() << ResultRecorded::Replaced;
    // Four stored right answers beat three, so the pupil is asked; a yes replaces the result and a
    // no keeps it.
    QTest::newRow("fewer right answers, replaced")
        << before("09:00", 4) << game << std::optional<bool>(true) << worse << ResultRecorded::Replaced;
    QTest::newRow("fewer right answers, kept")
        << before("09:00", 4) << game << std::optional<bool>(false) << worse << ResultRecorded::Kept;
    // With equal right answers the time decides: 01:06 is 66 s, slower than the new 65 s.
    QTest::newRow("as many, a second faster")
        << before("01:06", 3) << game << none << QString() << ResultRecorded::Replaced;
    // A tie in both count and time keeps the stored result, as does a stored 64 s.
    QTest::newRow("as many, as fast") << before("01:05", 3) << game << none << QString() << ResultRecorded::Kept;
    QTest::newRow("as many, a second slower")
        << before("01:04", 3) << game << none << QString() << ResultRecorded::Kept;
    // "100:00" reads as 6000 s, so the 65-second game replaces it.
    QTest::newRow("as many, minutes beyond two digits")
        << before("100:00", 3) << game << none << QString() << ResultRecorded::Replaced;
    // A stored time that cannot be read, or an empty one, never blocks a result with as many right
    // answers.
    QTest::newRow("as many, stored time unreadable")
        << before("1:5x", 3) << game << none << QString() << ResultRecorded::Replaced;
    QTest::newRow("as many, stored time empty")
        << before("", 3) << game << none << QString() << ResultRecorded::Replaced;
}

void TestResultRecord::keepOrReplace()
{
    QFETCH(std::optional<Stored>, before);
    QFETCH(FinishedGame, game);
    QFETCH(std::optional<bool>, answer);
    QFETCH(QString, question);
    QFETCH(ResultRecorded, recorded);

    // Only rows that have a stored result seed one before recording.
    if (before)
        TRegOptions(m_temp->hives)
            .WriteResult(Player, GameFile, before->time, before->lines, before->right, before->wrong);
    // The attempt names the file without its folder and has the game's five lines.
    const Attempt attempt = AttemptBuilder().gameFile(QStringLiteral("pic animals.vesk")).lines(5);
    // Every question text is kept, so the check can tell both whether a question was asked and how
    // many times.
    QStringList asked;
    auto ask = [&](const QString &text) {
        asked.append(text);
        // Rows that expect no question also expect asked to stay empty, so this fallback false
        // never decides their outcome.
        return answer.value_or(false);
    };

    // ToServer sending is what makes a written attempt show up in the queued count below.
    QCOMPARE(RecordResult(m_temp->hives, game, attempt, HistoryStore::Sending::ToServer, ask), recorded);

    QCOMPARE(asked, question.isEmpty() ? QStringList() : QStringList{question});
    // First and Replaced both write the new result; only Kept leaves the stored one.
    const bool written = recorded != ResultRecorded::Kept;
    const Stored now{game.time, game.lines, game.right, game.wrong};
    // After a write the stored result must equal the new game; otherwise it must equal what was
    // seeded, including nothing at all.
    QCOMPARE(stored(), written ? std::optional<Stored>(now) : before);
    // The attempt goes with a written result, and only with it.
    const HistoryStore history(m_temp->hives.user);
    QCOMPARE(history.attempts(Player).size(), written ? 1 : 0);
    // The queue holds one send waiting for the server exactly when a result was written.
    QCOMPARE(history.queuedCount(), written ? 1 : 0);
}

void TestResultRecord::failedWriteKeepsTheStoredResult()
{
    const Attempt attempt = AttemptBuilder().gameFile(QStringLiteral("pic animals.vesk")).lines(5);
    // Neither recording here may ask: the first has nothing stored and the second has more right
    // answers, so any question fails the test.
    auto noQuestion = [](const QString &text) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
        return false;
    };
    // 2 right and 3 wrong in two minutes, recorded locally only.
    const FinishedGame first = finishedGame(QStringLiteral("02:00"), 120, 2, 3);
    QCOMPARE(RecordResult(m_temp->hives, first, attempt, HistoryStore::Sending::LocalOnly, noQuestion),
             ResultRecorded::First);

    // The same attempt cannot be kept twice, so the better result that
    // comes with it is not written either.
    const FinishedGame better = finishedGame(QStringLiteral("01:00"), 60, 5, 0);
    // The second call reuses the same attempt object, which RecordResult refuses with a VeskError.
    QVERIFY_THROWS_EXCEPTION(VeskError,
                             RecordResult(m_temp->hives, better, attempt, HistoryStore::Sending::LocalOnly,
                                          noQuestion));
    // The stored result is still the first game's, not the better one's.
    QCOMPARE(stored(), std::optional<Stored>({first.time, first.lines, first.right, first.wrong}));
    // History keeps just the one attempt.
    QCOMPARE(HistoryStore(m_temp->hives.user).attempts(Player).size(), 1);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestResultRecord)
#include "tst_resultrecord.moc"
