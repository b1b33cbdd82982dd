// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "HistoryStore.h"
#include "Hive.h"
#include "RegistryUnit.h"
#include "support/Attempts.h"
#include "support/ResultWriter.h"
#include "support/TempHives.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <sqlite3.h>

// Lets the aids data column carry std::optional<QString> values.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

constexpr HistoryStore::Sending ToServer = HistoryStore::Sending::ToServer;
// A fixed UTC start, so every attempt's times and their order are the same on each run.
const QDateTime Morning(QDate(2026, 12, 14), QTime(8, 0), Qt::UTC);

AttemptAnswer answer(int line, int point, const QString &caption, const QString &rightCaption, qint64 millis)
{
    // The answer is right exactly when the chosen caption equals the right one; millis is the time
    // the answer took.
    return {line, point, caption, rightCaption, 8, caption == rightCaption, millis};
}

// A One Word game of "weather.vesk" ended `minutes` after Morning.
Attempt game(int minutes, const QVector<AttemptAnswer> &answers, bool finished = true)
{
    // Each game runs the 30 seconds up to its minute mark, so a larger minutes value is a later
    // game: game(0) runs from 07:59:30 to 08:00:00 UTC.
    return AttemptBuilder()
        .type(GameType::OneWord)
        .gameFile(QStringLiteral("one weather.vesk"))
        .lines(3)
        .answers(answers)
        .played(Morning.addSecs(60 * minutes - 30), Morning.addSecs(60 * minutes))
        .finished(finished);
}

// A file that cannot be opened hashes to an empty array; comparing hashes before and after shows
// whether a read wrote to the hive.
QByteArray fileHash(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Runs SQL on a hive file behind the store's back, as a damaging tool would.
void execOn(const QString &fileName, const char *sql)
{
    sqlite3 *db = nullptr;
    // A failed open returns from this helper at once; the test is already marked failed.
    QCOMPARE(sqlite3_open(QFile::encodeName(fileName).constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // The handle is closed before the result is checked, so a failed statement still closes the
    // file.
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}

// The history's version as the file holds it, or -1.
qint64 storedHistoryVersion(const QString &fileName)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(fileName).constData(), &db);
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db, "SELECT version FROM history_version", -1, &query, nullptr);
    // A missing row gives -1.
    const qint64 version = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int64(query, 0) : -1;
    sqlite3_finalize(query);
    sqlite3_close(db);
    return version;
}

} // namespace

class TestHistoryStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void keptAttemptsMakeTheProgress();
    void attemptsComeBackWithTheirAnswers();
    void playersMatchWithoutCase();
    void resultAndAttemptTogetherOrNotAtAll();
    void deletingAPlayerDeletesTheirHistory();
    void hiveOfTheEarlierVersionGetsTheHistoryOnFirstWrite();
    void unusableHistoryIsNamedAndSparesTheResults_data();
    void unusableHistoryIsNamedAndSparesTheResults();
    void killedWriterLeavesNoHalfAttempt();
    void outboxKeepsWhatWaitsToBeSent();
    void refusedGamesAreSetAsideUntilRetried();
    void historyOfTheEarlierVersionTakesRefusalsOnFirstNeed();
    void aidsComeBackWhereverTheAttemptIsRead_data();
    void aidsComeBackWhereverTheAttemptIsRead();
    void historyWithoutAidsReadsNotRecordedAndStaysUsable();

private:
    // Each call builds a new store over the same hive files, so no check relies on an object left
    // from an earlier step.
    TRegOptions store() { return TRegOptions(m_hives); }
    HistoryStore history() const { return HistoryStore(m_hives.user); }

    std::unique_ptr<TempHives> m_temp;
    // Paths of the test's hives, copied from m_temp, which must outlive every store built from
    // them.
    HivePaths m_hives;
};

void TestHistoryStore::initTestCase()
{
    // Test mode points QStandardPaths at test locations, away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestHistoryStore::init()
{
    // Fresh hives per test, so no history carries over.
    m_temp = std::make_unique<TempHives>();
    m_hives = m_temp->hives;
}

void TestHistoryStore::keptAttemptsMakeTheProgress()
{
    const Attempt first =
        game(0,
             {answer(1, 1, "rain", "rain", 3000), answer(2, 1, "sun", "snow", 5000), answer(3, 1, "fog", "fog", 1000)});
    const Attempt second = game(10, {answer(1, 1, "rain", "rain", 2000), answer(2, 1, "hail", "snow", 4000)}, false);
    history().keep("Anna", first);
    history().keep("Anna", second);

    const ProgressData progress = history().progress("Anna");
    QCOMPARE(progress.attempts.size(), 2);
    AttemptSummary expected = SummaryOf(first);
    QCOMPARE(progress.attempts.at(0), expected);
    // The median takes the lower middle for an even count: the first game's times 3000, 5000, 1000
    // sort to 1000, 3000, 5000 with median 3000, while the second's 2000 and 4000 give 2000, not
    // their mean.
    QCOMPARE(progress.attempts.at(0).medianMillis, 3000);
    QCOMPARE(progress.attempts.at(1), SummaryOf(second));
    QCOMPARE(progress.attempts.at(1).medianMillis, 2000);

    // Line 2 was asked twice and missed twice; lines 1 and 3 never missed.
    QVector<QuestionRecord> questions = progress.questions;
    // Sorting on line fixes the order, so the comparison does not depend on the order the store
    // returns.
    std::sort(questions.begin(), questions.end(),
              [](const QuestionRecord &a, const QuestionRecord &b) { return a.line < b.line; });
    QCOMPARE(questions,
             (QVector<QuestionRecord>{{GameType::OneWord, "one weather.vesk", 1, 1, "rain", 0, 2},
                                      {GameType::OneWord, "one weather.vesk", 2, 1, "snow", 2, 2},
                                      {GameType::OneWord, "one weather.vesk", 3, 1, "fog", 0, 1}}));
    // A player with no games gets an empty progress, not an error.
    QVERIFY(history().progress("Bob").attempts.isEmpty());
}

void TestHistoryStore::attemptsComeBackWithTheirAnswers()
{
    // Names and captions are stored exactly, quotes and all.
    Attempt hostile = game(5, {answer(1, 2, "'); DROP TABLE attempts;--", "it's \"fine\"", 1)});
    hostile.gameFile = QStringLiteral("x'; DELETE FROM answers; --.vesk");
    history().keep("O'Brien", hostile);
    history().keep("O'Brien", game(1, {}));

    // Attempts come back in order of play: game(1), kept second, comes first, and the quoted game
    // second.
    const QVector<Attempt> attempts = history().attempts("O'Brien");
    QCOMPARE(attempts.size(), 2);
    QCOMPARE(attempts.at(1).gameFile, hostile.gameFile);
    QCOMPARE(attempts.at(1).answers, hostile.answers);
    QCOMPARE(attempts.at(1).startedAt, hostile.startedAt);
    QVERIFY(attempts.at(0).answers.isEmpty());
}

void TestHistoryStore::playersMatchWithoutCase()
{
    history().keep("Anna", game(0, {}));
    history().keep(QStringLiteral("ANNA"), game(1, {}));
    // Anna, ANNA and anna are one player.
    QCOMPARE(history().progress(QStringLiteral("anna")).attempts.size(), 2);
}

void TestHistoryStore::resultAndAttemptTogetherOrNotAtAll()
{
    const Attempt attempt = game(0, {answer(1, 1, "rain", "rain", 900)});
    // Written with an attempt and ToServer, a result also keeps the attempt and queues it for
    // sending.
    store().WriteResult("Anna", "/exams/one/one weather.vesk", "00:30", 1, 1, 0, attempt, ToServer);
    QString time, date;
    int lines = 0, right = 0, wrong = 0;
    // The result is looked up by the bare file name, though it was written with a path.
    QVERIFY(store().ReadResult("Anna", "one weather.vesk", time, date, lines, right, wrong));
    QCOMPARE(history().attempts("Anna").size(), 1);
    QCOMPARE(history().queuedCount(), 1);

    // The same attempt again cannot be kept twice, so the result that came
    // with it is not written either.
    QVERIFY_THROWS_EXCEPTION(VeskError,
                             store().WriteResult("Anna", "/exams/one/one rain.vesk", "00:10", 1, 1, 0, attempt,
                                                 ToServer));
    // The second write failed as a whole: its result for a different file is absent too, and the
    // attempt and queue counts are unchanged.
    QVERIFY(!store().ReadResult("Anna", "one rain.vesk", time, date, lines, right, wrong));
    QCOMPARE(history().attempts("Anna").size(), 1);
    QCOMPARE(history().queuedCount(), 1);
}

void TestHistoryStore::deletingAPlayerDeletesTheirHistory()
{
    store().AddPlayer("Anna");
    store().AddPlayer("Bob");
    history().keep("Anna", game(0, {answer(1, 1, "rain", "snow", 10)}));
    history().keep("Bob", game(0, {answer(1, 1, "rain", "snow", 10)}));

    // Deleting matches the name without case, as keeping does, and leaves Bob's history alone.
    QVERIFY(store().DeletePlayer("anna"));
    QVERIFY(history().progress("Anna").attempts.isEmpty());
    QVERIFY(history().progress("Anna").questions.isEmpty());
    QCOMPARE(history().attempts("Bob").size(), 1);

    // A player with nothing left but a history is still deleted.
    history().keep("Cleo", game(0, {}));
    // Cleo was never added as a player, yet DeletePlayer reports success and removes her history.
    QVERIFY(store().DeletePlayer("Cleo"));
    QVERIFY(history().attempts("Cleo").isEmpty());
}

void TestHistoryStore::hiveOfTheEarlierVersionGetsTheHistoryOnFirstWrite()
{
    // This overload writes a result with no attempt, so the hive has no history yet.
    store().WriteResult("Anna", "pic cats.vesk", "01:00", 4, 3, 1);
    const QByteArray before = fileHash(m_hives.user);

    // Reading the progress of a hive without history changes nothing.
    QVERIFY(history().progress("Anna").attempts.isEmpty());
    QCOMPARE(fileHash(m_hives.user), before);

    // The first keep brings the history in and leaves the earlier result readable.
    history().keep("Anna", game(0, {}));
    QCOMPARE(history().attempts("Anna").size(), 1);
    QString time, date;
    int lines = 0, right = 0, wrong = 0;
    QVERIFY(store().ReadResult("Anna", "pic cats.vesk", time, date, lines, right, wrong));
    QCOMPARE(right, 3);
}

void TestHistoryStore::unusableHistoryIsNamedAndSparesTheResults_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<QString>("named");

    // Each damage leaves a history the store cannot use; the error must name the part that is
    // wrong.
    QTest::newRow("a later version") << QByteArray("UPDATE history_version SET version = 3") << "history_version";
    QTest::newRow("a table missing") << QByteArray("DROP TABLE answers") << "answers";
    QTest::newRow("a column missing") << QByteArray("ALTER TABLE attempts DROP COLUMN median_ms") << "median_ms";
}

void TestHistoryStore::unusableHistoryIsNamedAndSparesTheResults()
{
    QFETCH(QByteArray, damage);
    QFETCH(QString, named);

    store().WriteResult("Anna", "pic cats.vesk", "01:00", 4, 3, 1);
    history().keep("Anna", game(0, {answer(1, 1, "rain", "snow", 10)}));
    execOn(m_hives.user, damage.constData());

    // Either read throwing ends the try block; the message must name the broken part and the
    // hive's path.
    try {
        history().progress("Anna");
        history().attempts("Anna");
        QFAIL("the damaged history was read");
    } catch (const VeskError &error) {
        QVERIFY2(error.message().contains(named), qPrintable(error.message()));
        QVERIFY2(error.message().contains(m_hives.user), qPrintable(error.message()));
    }
    // Writing to the damaged history is refused too.
    QVERIFY_THROWS_EXCEPTION(VeskError, history().keep("Anna", game(1, {})));

    // The results window reads the key tree only.
    QStringList games;
    // The hive's one result is still listed despite the broken history.
    QCOMPARE(store().GetResults("Anna", games), 1);
}

void TestHistoryStore::killedWriterLeavesNoHalfAttempt()
{
    QProcess writer;
    // Starts a child process that keeps writing results with attempts for Anna and prints a line
    // for each finished write.
    StartResultWriter(writer, m_hives.user, "Anna", 1000000, "one ", ResultWriterAttempts::With);
    QStringList written;
    // After 30 reported writes the process is killed wherever it is.
    while (written.size() < 30) {
        QVERIFY2(writer.waitForReadyRead(60000), "the writer stopped writing");
        while (writer.canReadLine())
            written.append(QString::fromUtf8(writer.readLine()).trimmed());
    }
    writer.kill();
    QVERIFY(writer.waitForFinished(-1));
    // Lines still buffered after the kill count as finished writes too.
    while (writer.canReadLine())
        written.append(QString::fromUtf8(writer.readLine()).trimmed());

    // Every write that returned is there, result and attempt alike, and every
    // attempt kept has all its answers and its result.
    const QVector<Attempt> attempts = history().attempts("Anna");
    // At least as many attempts as reported writes: a write may be kept whose line was never
    // printed.
    QVERIFY(attempts.size() >= written.size());
    QStringList games;
    store().GetResults("Anna", games);
    // Results and attempts match one for one, and each attempt has one answer per step, so no
    // write left one without the other.
    QCOMPARE(games.size(), attempts.size());
    for (const Attempt &attempt : attempts) {
        QCOMPARE(attempt.answers.size(), attempt.steps);
        QVERIFY(games.contains(attempt.gameFile));
    }
}

void TestHistoryStore::outboxKeepsWhatWaitsToBeSent()
{
    // With no hive file written yet the count is 0, not an error.
    QCOMPARE(history().queuedCount(), 0); // no hive yet
    const Attempt first = game(1, {answer(1, 1, "rain", "snow", 10)});
    const Attempt second = game(2, {});
    history().keep("Anna", second, ToServer);
    history().keep("Bob", first, ToServer);
    // Kept without ToServer, this game never enters the outbox, hence two queued.
    history().keep("Anna", game(3, {}));

    QCOMPARE(history().queuedCount(), 2);
    const QVector<QueuedAttempt> queue = history().queued(10);
    QCOMPARE(queue.size(), 2);
    // The outbox is ordered by game time: Bob's game at minute 1 comes before Anna's at minute 2,
    // though it was kept later.
    QCOMPARE(queue.at(0).player, "Bob"); // the older game first
    QCOMPARE(queue.at(0).attempt.id, first.id);
    QCOMPARE(queue.at(0).attempt.answers, first.answers);
    QCOMPARE(queue.at(1).attempt.id, second.id);
    // queued(n) returns at most n attempts.
    QCOMPARE(history().queued(1).size(), 1);

    history().sent({first.id});
    history().sent({first.id}); // a second report changes nothing
    QCOMPARE(history().queuedCount(), 1);

    // Deleting a player takes their unsent games out of the outbox too.
    store().AddPlayer("Anna");
    QVERIFY(store().DeletePlayer("Anna"));
    QCOMPARE(history().queuedCount(), 0);
}

void TestHistoryStore::refusedGamesAreSetAsideUntilRetried()
{
    const Attempt first = game(1, {answer(1, 1, "rain", "snow", 10)});
    const Attempt damaged = game(2, {});
    const Attempt third = game(3, {});
    history().keep("Anna", first, ToServer);
    history().keep("Anna", damaged, ToServer);
    history().keep("Bob", third, ToServer);

    // Setting aside takes the attempt out of the outbox, leaving Anna's first and Bob's third in
    // order.
    history().setAside(damaged.id, "The results server refused the data: bad id.");
    QCOMPARE(history().queuedCount(), 2);
    const QVector<QueuedAttempt> queue = history().queued(10);
    QCOMPARE(queue.size(), 2);
    QCOMPARE(queue.at(0).attempt.id, first.id);
    QCOMPARE(queue.at(1).attempt.id, third.id);
    QVector<RefusedAttempt> refused = history().refused();
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.at(0).player, "Anna");
    QCOMPARE(refused.at(0).reason, "The results server refused the data: bad id.");
    // A refused entry holds the player, the reason as given and the attempt's summary.
    QCOMPARE(refused.at(0).attempt, SummaryOf(damaged));
    // Set aside, never deleted.
    QCOMPARE(history().attempts("Anna").size(), 2);

    // An attempt that left the outbox some other way is not set aside.
    history().sent({first.id});
    // first was already sent, so it is not set aside and the refused list still holds one.
    history().setAside(first.id, "late");
    QCOMPARE(history().refused().size(), 1);

    // Back in the outbox in the order of the games.
    QCOMPARE(history().retryRefused(), 1);
    QCOMPARE(history().retryRefused(), 0);
    QVERIFY(history().refused().isEmpty());
    // damaged, at minute 2, now heads the outbox ahead of Bob's third at minute 3, since first was
    // sent.
    QCOMPARE(history().queued(1).at(0).attempt.id, damaged.id);
    QCOMPARE(history().queuedCount(), 2);

    // Deleting a player deletes their refused games too.
    history().setAside(damaged.id, "again");
    store().AddPlayer("Anna");
    QVERIFY(store().DeletePlayer("Anna"));
    QVERIFY(history().refused().isEmpty());
    QCOMPARE(history().retryRefused(), 0);
    QCOMPARE(history().queuedCount(), 1);
}

void TestHistoryStore::historyOfTheEarlierVersionTakesRefusalsOnFirstNeed()
{
    store().WriteResult("Anna", "pic cats.vesk", "01:00", 4, 3, 1);
    const Attempt first = game(1, {});
    const Attempt second = game(2, {});
    history().keep("Anna", first, ToServer);
    // As the previous version wrote it.
    execOn(m_hives.user, "DROP TABLE refused; UPDATE history_version SET version = 1");
    // The hash taken now shows whether any of the reads below write.
    const QByteArray before = fileHash(m_hives.user);

    // Reading it changes nothing.
    QVERIFY(history().refused().isEmpty());
    QCOMPARE(history().queued(10).size(), 1);
    QCOMPARE(history().progress("Anna").attempts.size(), 1);
    // With no refused table, retryRefused returns 0 without creating one.
    QCOMPARE(history().retryRefused(), 0);
    QCOMPARE(fileHash(m_hives.user), before);

    // Writing keeps version 1 for the previous version, which refuses later
    // ones, until a game is first set aside.
    history().keep("Anna", second, ToServer);
    QCOMPARE(storedHistoryVersion(m_hives.user), 1);
    history().sent({first.id});
    QCOMPARE(storedHistoryVersion(m_hives.user), 1);

    history().setAside(second.id, "refused");
    // The first setAside brings the refused table in and raises the stored version to 2; the
    // result written earlier still reads back.
    QCOMPARE(storedHistoryVersion(m_hives.user), 2);
    QCOMPARE(history().refused().size(), 1);
    QCOMPARE(history().queuedCount(), 0);
    QString time, date;
    int lines = 0, right = 0, wrong = 0;
    QVERIFY(store().ReadResult("Anna", "pic cats.vesk", time, date, lines, right, wrong));
    QCOMPARE(right, 3);
}

void TestHistoryStore::aidsComeBackWhereverTheAttemptIsRead_data()
{
    QTest::addColumn<std::optional<QString>>("aids");
    // Three distinct states: not recorded (no value), none used (an empty string) and a list of
    // aids, each of which must survive every read path.
    QTest::newRow("not recorded") << std::optional<QString>();
    QTest::newRow("none") << std::optional<QString>(QString());
    QTest::newRow("several") << std::optional<QString>(QStringLiteral("size-150 font:Andika read-aloud"));
}

void TestHistoryStore::aidsComeBackWhereverTheAttemptIsRead()
{
    QFETCH(std::optional<QString>, aids);
    Attempt played = game(1, {answer(1, 1, "rain", "rain", 10)});
    played.aids = aids;
    history().keep("Anna", played, ToServer);

    // The aids come back from the progress, the attempt list, the outbox and, once set aside, the
    // refused list.
    QCOMPARE(history().progress("Anna").attempts.at(0).aids, aids);
    QCOMPARE(history().attempts("Anna").at(0).aids, aids);
    QCOMPARE(history().queued(1).at(0).attempt.aids, aids);
    history().setAside(played.id, "refused");
    QCOMPARE(history().refused().at(0).attempt.aids, aids);
}

void TestHistoryStore::historyWithoutAidsReadsNotRecordedAndStaysUsable()
{
    Attempt older = game(1, {});
    // Kept as none used, an empty string.
    older.aids = QString();
    history().keep("Anna", older, ToServer);
    // As the previous version wrote it: no aids at all.
    execOn(m_hives.user, "ALTER TABLE attempts DROP COLUMN aids");
    const QByteArray before = fileHash(m_hives.user);

    // Read as not recorded, which is not "none", without a write.
    QCOMPARE(history().progress("Anna").attempts.at(0).aids, std::nullopt);
    QCOMPARE(history().attempts("Anna").at(0).aids, std::nullopt);
    QCOMPARE(history().queued(1).at(0).attempt.aids, std::nullopt);
    QCOMPARE(fileHash(m_hives.user), before);

    // The next game brings the aids in, and the version stays the one the
    // previous program reads.
    Attempt aided = game(2, {});
    aided.aids = QStringLiteral("wide-spacing");
    // This keep adds the aids column back and keeps the stored version at 2.
    history().keep("Anna", aided, ToServer);
    QCOMPARE(storedHistoryVersion(m_hives.user), 2);
    QVector<AttemptSummary> games = history().progress("Anna").attempts;
    QCOMPARE(games.size(), 2);
    // The older game stays not recorded; only the new one carries its aids.
    QCOMPARE(games.at(0).aids, std::nullopt);
    QCOMPARE(games.at(1).aids, QStringLiteral("wide-spacing"));

    // The previous program names the columns it writes: its games still go
    // in, and read as not recorded.
    execOn(m_hives.user,
           "INSERT INTO attempts(id, player, folded_player, type, game_file, lines, right, wrong, steps, started_at,"
           " ended_at, finished, median_ms) VALUES('old-1', 'Anna', 'anna', 1, 'one x.vesk', 0, 0, 0, 0,"
           " 1800000000000, 1800000000000, 1, 0)");
    // The inserted row, which names no aids column, reads back third and as not recorded.
    games = history().progress("Anna").attempts;
    QCOMPARE(games.size(), 3);
    QCOMPARE(games.at(2).id, QStringLiteral("old-1"));
    QCOMPARE(games.at(2).aids, std::nullopt);
}

QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
