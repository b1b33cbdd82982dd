// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Fields.h"
#include "GameText.h"
#include "TextMarks.h"
#include "VeskError.h"
#include "VodaEngine.h"
#include "support/FakeGameView.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The five-underscore token that stands for a blanked word. The tests compare it against the shown
// text character for character, so counting or finding it in `text()` locates the blanks.
const QString Blank = QStringLiteral("_____");

// Drawable entries are everything between HEAD and the two TAIL lines.
const QStringList WordListFixture = {"HEAD",  "apple", "brick", "cloud", "drum", "engine", "flute",
                                     "grape", "harp",  "igloo", "jelly", "kite", "TAIL1",  "TAIL2"};
// The three fixture entries outside the drawable range. `wrongChoicesFromTheWordList` checks that
// no shown caption is ever one of them.
const QSet<QString> UndrawnEntries = {"HEAD", "TAIL1", "TAIL2"};

// Thirteen '|' fields. Fields 0, 4, 8 and 12 are the narrative pieces, and each of the three
// choice points owns the three fields after its piece. `rightAnswer` treats the first of those
// three, field 4*(point-1)+1, as right; for point 2 that is field 5, "swung open wide".
const QString StyleLine =
    QStringLiteral("The knight rode out|at break of dawn|at six-ish|super early|and the castle gates|swung open "
                   "wide|went whatever|got opened|behind him as|the trumpets sounded|some horns went off|noise "
                   "happened|into the morning.");
// Same layout as StyleLine, so a game of both lines has 2 lines × 3 choice points = 6 steps.
const QString OtherStyleLine =
    QStringLiteral("The queen looked up|with sorrow deep|kinda sad|all mopey|and the river|flowed softly on|went "
                   "by|just moved|while the bells|rang out in mourning|made a racket|dinged|for the king.");

// Every reseed takes the next of a fixed run of seeds, so games repeat.
RandomGenerator::SeedSource countingSeeds(uint32_t first = 1)
{
    // The counter lives in a shared_ptr, so every copy of the returned function advances one run
    // and the counter outlives this call.
    auto next = std::make_shared<uint32_t>(first);
    // Returns the counter times a fixed odd constant, then bumps the counter. The unsigned product
    // wraps modulo 2^32: with first = 1 the seeds are 2654435761, then 5308871522 − 4294967296 =
    // 1013904226.
    return [next] { return (*next)++ * 2654435761u; };
}

// Ends the test program when a test runs far too long: a picking loop that
// never ends would otherwise hang the suite silently.
class HangGuard
{
public:
    // The watcher thread starts in the member initialiser and waits up to `seconds`. The predicate
    // covers spurious wakeups and a finish that came before the wait began. A timeout with
    // `m_finished` still false ends the whole test process through qFatal.
    explicit HangGuard(int seconds)
        : m_thread([this, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_changed.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; }))
                  qFatal("the test did not finish within %d seconds", seconds);
          })
    {}
    // Setting the flag under the lock keeps the watcher from checking it and then sleeping past
    // the notify. The join is required because destroying a joinable std::thread calls
    // std::terminate.
    ~HangGuard()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Shared between the test thread and the watcher; read and written only under `m_mutex`.
    bool m_finished = false;
    std::thread m_thread; // last: starts once the members above exist
};

// An engine on a fake view, with a program folder holding two pictures.
// It knows the right answer of each step from the game file alone, not from
// the engine, so the engine's judging can be checked against it.
class Game
{
public:
    // Members are built in declaration order: `millis`, `dir` and `view` exist before `engine`
    // takes the view and the clock. Type, program folder and word list are set before any `start`.
    // The two pictures get different sizes (cat 120×90, dog 60×60), so a test can tell from the
    // shown picture's size which one is up.
    explicit Game(GameType type, RandomGenerator::SeedSource seeds = countingSeeds())
        : engine(view, std::move(seeds), fakeClock())
    {
        view.activeType = type;
        engine.ProgramFolder = dir.path();
        engine.WordList = WordListFixture;
        QDir().mkpath(pictureFolder());
        writePicture(QStringLiteral("cat.jpg"), Qt::red, QSize(120, 90));
        writePicture(QStringLiteral("dog.jpg"), Qt::blue, QSize(60, 60));
    }

    // Picture names in a game line are resolved against this folder inside the temporary program
    // folder. The failure tests build their expected path the same way.
    QString pictureFolder() const { return dir.path() + QStringLiteral("/exams/pictures/images"); }

    // Saved with an explicit JPEG format. A failed write aborts, since every later check on
    // picture sizes would rest on it.
    void writePicture(const QString &name, QColor colour, QSize size) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        if (!image.save(pictureFolder() + u'/' + name, "JPEG"))
            qFatal("cannot write the picture fixture");
    }

    // Writes each line as UTF-8 ended by CRLF, truncating any earlier game file at the same path,
    // then starts the engine on it. An empty list gives an empty file. The lines are also kept in
    // `lines`, so right answers come from the file text, not from the engine.
    void start(const QStringList &gameLines)
    {
        lines = gameLines;
        path = dir.filePath(QStringLiteral("game.vesk"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the game file");
        for (const QString &line : gameLines)
            file.write(line.toUtf8() + "\r\n");
        file.close();
        engine.NewGame(path);
    }

    // The fake view's active type, set in the constructor; it picks the per-type text, instruction
    // and box set the helpers read.
    GameType type() const { return view.activeType; }
    // Question texts are stored per game type, indexed by the type's value.
    QString text() const { return view.questionTexts[size_t(type())]; }
    // Fields of the line the engine is on now. QStringList::value gives an empty string past the
    // end, so after the last line this splits an empty line instead of reading out of range.
    TFields fields() const { return SplitFields(lines.value(engine.data().LineIndex)); }

    // Boxes are numbered from 1. Synonyms and Emotive Word fill four boxes, Phrase Style uses
    // boxes 1, 5 and 9, and the other types use eight.
    QVector<int> shownBoxes() const
    {
        switch (type()) {
        case GameType::Synonyms:
        case GameType::EmotiveWord:
            return {1, 2, 3, 4};
        case GameType::PhraseStyle:
            return {1, 5, 9};
        default:
            return {1, 2, 3, 4, 5, 6, 7, 8};
        }
    }

    // Captions in box order, so tests can compare the whole row or join it to check that every box
    // is empty.
    QStringList shownCaptions() const
    {
        QStringList captions;
        for (const int box : shownBoxes())
            captions << view.captions[size_t(box)];
        return captions;
    }

    // The words of the shown text; the fixtures' fields hold no blanks.
    QStringList words() const { return text().split(u' ', Qt::SkipEmptyParts); }

    // Which blank, from the left (0-based), is marked as the one asked.
    int markedBlank() const
    {
        // Walks the mark calls newest first and stops at the first Blank-style mark. The number of
        // blanks before that mark's start is its 0-based index. Example: in " _____ _____ a …" a
        // mark at offset 7 has " _____ " to its left, one blank, so the index is 1.
        for (auto call = view.markCalls.crbegin(); call != view.markCalls.crend(); ++call) {
            for (const TextMark &mark : call->marks) {
                if (mark.style == MarkStyle::Blank)
                    return int(text().left(mark.start).count(Blank));
            }
        }
        // No Blank mark was ever drawn.
        return -1;
    }

    // The Phrase Style choice point (1..3) whose phrases the boxes show.
    int shownChoicePoint() const
    {
        // The boxes show the phrases in their own order, so all three phrases of each point are
        // compared with box 1's caption. The first point holding it wins.
        const TFields line = fields();
        for (int point = 1; point <= 3; ++point) {
            for (int phrase = 1; phrase <= 3; ++phrase) {
                if (line[4 * (point - 1) + phrase] == view.captions[1])
                    return point;
            }
        }
        // Box 1 shows no phrase of this line.
        return 0;
    }

    // Each type's right answer is taken from the file line alone. Pictures use field 1, Synonyms
    // field 1, Emotive Word field 0, and Phrase Style the first phrase of the shown point. One
    // Word and Five Words rely on each fixture field being one word, so a word's position in the
    // shown text is its field index.
    QString rightAnswer() const
    {
        const TFields line = fields();
        switch (type()) {
        case GameType::Pictures:
            // TrimToLetters strips punctuation, so "dog!" is judged as "dog".
            return TrimToLetters(line[1]);
        case GameType::OneWord:
            // One blank per One Word line: its word position is the field that was blanked.
            return TrimToLetters(line[int(words().indexOf(Blank))]);
        case GameType::FiveWords: {
            // Word positions of all blanks, left to right. Example: blanks at {0, 1, 3, 4, 5} with
            // the marked blank 2 give field 3.
            QVector<int> blanks;
            for (int index = 0; index < words().size(); ++index) {
                if (words().at(index) == Blank)
                    blanks << index;
            }
            return TrimToLetters(line[blanks.value(markedBlank(), -1)]);
        }
        case GameType::Synonyms:
            return line[1];
        case GameType::EmotiveWord:
            return line[0];
        case GameType::PhraseStyle:
            return line[4 * (shownChoicePoint() - 1) + 1];
        }
        // Reached only for a type value outside the switch.
        return QString();
    }

    // The one shown box with this caption, or 0.
    int boxShowing(const QString &caption) const
    {
        int found = 0;
        for (const int box : shownBoxes()) {
            if (view.captions[size_t(box)] == caption) {
                if (found)
                    return 0;
                found = box;
            }
        }
        return found;
    }

    int rightBox() const { return boxShowing(rightAnswer()); }

    // The first shown box whose caption differs from the right answer; 0 when every shown caption
    // equals it.
    int wrongBox() const
    {
        const QString right = rightAnswer();
        for (const int box : shownBoxes()) {
            if (view.captions[size_t(box)] != right)
                return box;
        }
        return 0;
    }

    // Answers until a message appears or the game stops; at most `limit` clicks.
    void answerRightWhileQuiet(int limit)
    {
        // Three stops: the click limit, the end of the game, or any message, which is how a
        // content fault shows. The right box is worked out afresh before each click, because each
        // answer moves the question on.
        for (int click = 0; click < limit && engine.GameRunning && view.messages.isEmpty(); ++click)
            engine.AnswerClicked(rightBox());
    }

    // The attempt clock stands still until a test moves it on.
    AttemptClock fakeClock()
    {
        // The first function gives wall time as ClockStart plus `millis`, the second gives
        // `millis` itself. Both read `millis` through `this` when called, so a test moves the
        // engine's clock by raising `game.millis`, and a Game must stay at one address while the
        // engine holds these.
        return {[this] { return ClockStart.addMSecs(millis); }, [this] { return millis; }};
    }

    // A fixed UTC start lets attempt start and end times be compared exactly, time spec included.
    static inline const QDateTime ClockStart{QDate(2026, 12, 14), QTime(8, 30), Qt::UTC};
    qint64 millis = 0;
    QTemporaryDir dir;
    FakeGameView view;
    VodaEngine engine;
    QStringList lines;
    QString path;
};

// A count of zero or less gives an empty list.
QStringList repeated(const QString &line, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << line;
    return lines;
}

// The calls a game ended for a faulty file makes, from the clock stop on.
const QStringList FaultEnding = {"stopClock",     "showMessage", "ClearChoices",
                                 "ClearCounters", "hidePicture", "ShowStartHint"};

} // namespace

class TestVodaEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test slots run in the order declared. Each `_data` slot fills the rows for the slot of the
    // same name without the suffix, and QFETCH reads one column of the current row.
    void wholeGame_data();
    void wholeGame();
    void everyStepIsToldWhole_data();
    void everyStepIsToldWhole();
    void stepCounter_data();
    void stepCounter();
    void clicksOutsideAGameCountNothing();
    void lateClicksCountNothing();
    void startingAgainResetsTheCounts();
    void clockTicks();
    void clockText_data();
    void clockText();
    void instructionsFollowTheMarks_data();
    void instructionsFollowTheMarks();
    void instructionShownFollowsTheMarks();

    void picturesOrderRepeatsFromStart();
    void picturesLineChecks_data();
    void picturesLineChecks();
    void pictureFailuresLetTheGameGoOn_data();
    void pictureFailuresLetTheGameGoOn();
    void pictureNamesStayInTheImagesFolder_data();
    void pictureNamesStayInTheImagesFolder();

    void oneWordBlanksTheOnlyEligibleWord();
    void oneWordNeverBlanksTheFirstWord();
    void wrongChoicesFromTheWordList_data();
    void wrongChoicesFromTheWordList();
    void fiveWordsBlanksMoveLeftToRight();
    void fiveWordsNeverBlanksOneWordTwice();
    void synonymsQuestion();
    void emotiveWordQuestion();
    void phraseStyleMarksFollowTheChoicePoint();

    void finishedGameKeepsItsAttempt();
    void answersNameTheirStep_data();
    void answersNameTheirStep();
    void leftGamesKeepTheirAttempt_data();
    void leftGamesKeepTheirAttempt();

    void contentFaultsEndTheGame_data();
    void contentFaultsEndTheGame();
    void faultyLinesAreNeverToldAsQuestions_data();
    void faultyLinesAreNeverToldAsQuestions();
    void emptyGameFile();
    void unreadableGameFile();
};

// Steps per game follow the type. Pictures, One Word, Synonyms and Emotive Word take one answer
// per line, Five Words five per story (2 stories → 10), and Phrase Style three per line (2 lines →
// 6).
void TestVodaEngine::wholeGame_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("instruction");

    QTest::newRow("Pictures")
        << int(GameType::Pictures)
        << QStringList{"cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee", "dog.jpg|dog!|cat|cow|hen|pig|fox|owl|bee",
                       "cat.jpg|kitten|puppy|calf|chick|piglet|cub|owlet|bee"}
        << 3
        << "Look at the picture. Then read the words below it.\nClick on the word that tells what the "
           "picture is.";
    QTest::newRow("One Word") << int(GameType::OneWord)
                              << QStringList{"The|cat|sat|on|the|mat.", "A|big|dog|ran|home.",
                                             "She|reads|books|every|day."}
                              << 3 << "Click on the word that best fits the sentence.";
    QTest::newRow("Five Words")
        << int(GameType::FiveWords)
        << QStringList{"Once|upon|a|time|there|lived|a|king|who|loved|gold.",
                       "The|old|man|walked|his|dog|to|the|park|every|morning."}
        << 10
        << "The story below has some blank spaces, where words have been left out. Read the story and "
           "click on the word that has been left out. The place where the word is to fit is underlined "
           "in blue.";
    QTest::newRow("Synonyms")
        << int(GameType::Synonyms)
        << QStringList{"huge|enormous|tiny|quick|pale|The elephant was huge and grey.",
                       "glad|happy|sad|angry|tired|She was glad to see you.",
                       "swift|fast|slow|heavy|loud|A swift fox ran past."}
        << 3
        << "Read the sentence below. Look at the blue underlined word. Click on the word that means the "
           "same, or nearly the same, as the underlined word.";
    QTest::newRow("Emotive Word")
        << int(GameType::EmotiveWord)
        << QStringList{"terrified|The|terrified|child|ran|home|through|the|rain.",
                       "furious|The|furious|man|shouted|at|the|barking|dogs."}
        << 2
        << "In the text below, the writer has included a word that is supposed to express emotions of "
           "the persons. It is called an emotive word. Click on the word below that provides such an "
           "emotive function.";
    QTest::newRow("Phrase Style") << int(GameType::PhraseStyle) << QStringList{StyleLine, OtherStyleLine} << 6
                                  << "The text below is written in a specific literary style. \nOne of the "
                                     "phrases in blue agrees with the style of the paragraph. Click on the "
                                     "line below that best suits the style of the text.";
}

void TestVodaEngine::wholeGame()
{
    QFETCH(int, type);
    QFETCH(QStringList, lines);
    QFETCH(int, steps);
    QFETCH(QString, instruction);

    // Braces keep the cast from being read as a function declaration.
    Game game{GameType(type)};
    game.start(lines);
    // The type's instruction is shown as soon as the game starts.
    QCOMPARE(game.view.instructions[size_t(type)], instruction);
    QVERIFY(game.view.clockRunning);
    // The file's name is up before its first question.
    QCOMPARE(game.view.calls.constFirst(), QStringLiteral("showGameFileName game.vesk"));

    // Every third answer is wrong.
    int right = 0;
    int wrong = 0;
    for (int step = 0; step < steps; ++step) {
        QVERIFY(game.engine.GameRunning);
        QCOMPARE(game.view.messages, QStringList{});
        // Steps 2, 5, 8 … are answered wrong. With 10 steps that gives 7 right and 3 wrong; with 2
        // steps, none wrong.
        const bool answerRight = step % 3 != 2;
        const int box = answerRight ? game.rightBox() : game.wrongBox();
        // A box of 0 means the right answer is not shown, or is shown twice. The message names the
        // step and the expected caption.
        QVERIFY2(box > 0, qPrintable(QStringLiteral("step %1: no box for %2").arg(step).arg(game.rightAnswer())));
        game.engine.AnswerClicked(box);
        // Picks the counter to raise by the same flag that chose the box.
        ++(answerRight ? right : wrong);
        // The right and wrong counters are shown after every answer, not only at the end.
        QCOMPARE(game.view.right, QString::number(right));
        QCOMPARE(game.view.wrong, QString::number(wrong));
    }

    QCOMPARE(game.view.gameOvers, 1);
    QCOMPARE(game.view.calls.constLast(), QStringLiteral("GameOver"));
    QVERIFY(!game.engine.GameRunning);
    QVERIFY(!game.view.clockRunning);
    // Both placeholders take `steps`, so 10 steps expect "10/10".
    QCOMPARE(game.view.step, QStringLiteral("%1/%1").arg(steps));
    QCOMPARE(game.engine.AnswerCount, steps);
    QCOMPARE(game.engine.data().RightCount, right);
    QCOMPARE(game.engine.data().WrongCount, wrong);
    // The builder emptied the boxes and hid the picture before the end.
    QCOMPARE(game.shownCaptions().join(QString()), QString());
    QCOMPARE(game.text(), QString());
    QVERIFY(!game.view.pictureVisible);
}

void TestVodaEngine::everyStepIsToldWhole_data()
{
    // Same rows as `wholeGame`; the unused instruction column is simply not fetched.
    wholeGame_data();
}

// The window tells a screen reader about a question once it is all on
// screen, and about each answer once it is judged, in the order they came.
void TestVodaEngine::everyStepIsToldWhole()
{
    QFETCH(int, type);
    QFETCH(QStringList, lines);
    QFETCH(int, steps);

    Game game{GameType(type)};
    game.start(lines);
    QVector<bool> judged;
    for (int step = 0; step < steps; ++step) {
        // One question is told per step before its answer, and only once all its captions are set:
        // the last told question equals the whole caption array.
        QCOMPARE(game.view.questionsShown.size(), step + 1);
        QCOMPARE(game.view.questionsShown.last(), game.view.captions);
        QVERIFY(!game.shownCaptions().join(QString()).isEmpty());
        const bool answerRight = step % 3 != 2;
        game.engine.AnswerClicked(answerRight ? game.rightBox() : game.wrongBox());
        judged << answerRight;
        // Judgements are told in answer order, each right or wrong as clicked.
        QCOMPARE(game.view.judgements, judged);
    }
    // After the last answer no further question is told.
    QCOMPARE(game.view.questionsShown.size(), steps);
    QCOMPARE(game.view.gameOvers, 1);
}

// The step counter shows answers so far over the whole game's steps. Four Five Words stories give
// 4 × 5 = 20, and six Phrase Style lines give 6 × 3 = 18.
void TestVodaEngine::stepCounter_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("answers");
    QTest::addColumn<QString>("step");

    QTest::newRow("first answer of ten One Word lines")
        << int(GameType::OneWord) << "The|cat|sat|on|the|mat." << 10 << 1 << "1/10";
    QTest::newRow("third blank of the second of four stories")
        << int(GameType::FiveWords) << "Once|upon|a|time|there|lived|a|king" << 4 << 8 << "8/20";
    QTest::newRow("last answer of six Phrase Style lines")
        << int(GameType::PhraseStyle) << StyleLine << 6 << 18 << "18/18";
    QTest::newRow("second choice point of the first Phrase Style line")
        << int(GameType::PhraseStyle) << StyleLine << 6 << 2 << "2/18";
    QTest::newRow("last answer of two Pictures lines")
        << int(GameType::Pictures) << "cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee" << 2 << 2 << "2/2";
    QTest::newRow("second answer of three Synonyms lines")
        << int(GameType::Synonyms) << "huge|enormous|tiny|quick|pale|It was huge." << 3 << 2 << "2/3";
    QTest::newRow("third answer of five Emotive Word lines")
        << int(GameType::EmotiveWord) << "sad|The|sad|dog|sat|alone" << 5 << 3 << "3/5";
}

void TestVodaEngine::stepCounter()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    QFETCH(int, lineCount);
    QFETCH(int, answers);
    QFETCH(QString, step);

    Game game{GameType(type)};
    game.start(repeated(line, lineCount));
    // Nothing is counted before the first answer.
    QVERIFY(game.view.calls.contains(QStringLiteral("ClearCounters")));
    QCOMPARE(game.view.step, QString());

    for (int answer = 0; answer < answers; ++answer)
        game.engine.AnswerClicked(game.rightBox());
    QCOMPARE(game.view.step, step);
    QCOMPARE(game.view.right, QString::number(answers));
    QCOMPARE(game.view.wrong, QStringLiteral("0"));
    // The last answer is the one whose two parts match, as in "18/18"; "2/18" is not.
    const bool lastAnswer = step.section(u'/', 0, 0) == step.section(u'/', 1, 1);
    QCOMPARE(game.view.gameOvers, lastAnswer ? 1 : 0);
    QCOMPARE(game.engine.GameRunning, !lastAnswer);
}

void TestVodaEngine::clicksOutsideAGameCountNothing()
{
    Game game{GameType::Synonyms};
    // A click before any game leaves the count at zero and makes no view call.
    game.engine.AnswerClicked(1); // before any game
    QCOMPARE(game.engine.AnswerCount, 0);
    QCOMPARE(game.view.calls, QStringList{});

    game.start({"huge|enormous|tiny|quick|pale|It was huge."});
    game.engine.AnswerClicked(game.rightBox());
    QCOMPARE(game.view.gameOvers, 1);
    game.view.calls.clear();
    // Boxes 1 to 9 cover every box any type uses, Phrase Style's box 9 included.
    for (int box = 1; box <= 9; ++box)
        game.engine.AnswerClicked(box); // after the end
    QCOMPARE(game.engine.AnswerCount, 1);
    QCOMPARE(game.engine.data().RightCount, 1);
    QCOMPARE(game.engine.data().WrongCount, 0);
    QCOMPARE(game.view.calls, QStringList{});

    game.start(repeated(QStringLiteral("huge|enormous|tiny|quick|pale|It was huge."), 3));
    game.engine.AnswerClicked(1);
    // Leaving stops the clock; the click that follows changes nothing.
    game.engine.AbandonGame(); // a tab change
    QVERIFY(!game.view.clockRunning);
    game.view.calls.clear();
    game.engine.AnswerClicked(1);
    QCOMPARE(game.engine.AnswerCount, 1);
    QCOMPARE(game.view.calls, QStringList{});
    // Leaving a game does not count as a game over.
    QCOMPARE(game.view.gameOvers, 1); // only the first game's
}

// A click names the step that was on screen when its box was pressed; once
// that step has been answered or its game replaced, it is too late.
void TestVodaEngine::lateClicksCountNothing()
{
    Game game{GameType::Synonyms};
    const QStringList lines = repeated(QStringLiteral("huge|enormous|tiny|quick|pale|It was huge."), 3);
    game.start(lines);
    // The token names the step on screen now; a click carrying it is judged only while that step
    // is current.
    const StepToken first = game.engine.currentStep();
    game.engine.AnswerClicked(game.rightBox(), first);
    // Same token after the step was answered, so this wrong click must not count.
    game.engine.AnswerClicked(game.wrongBox(), first); // a second press for the answered step
    QCOMPARE(game.engine.AnswerCount, 1);
    QCOMPARE(game.view.step, QStringLiteral("1/3"));
    QCOMPARE(game.view.wrong, QStringLiteral("0"));

    // A fresh token for the second step is accepted and judged wrong.
    game.engine.AnswerClicked(game.wrongBox(), game.engine.currentStep());
    QCOMPARE(game.engine.AnswerCount, 2);
    QCOMPARE(game.view.wrong, QStringLiteral("1"));

    const StepToken beforeRestart = game.engine.currentStep();
    game.start(lines);
    // A token from before the restart names a step of the replaced game, so the new game counts
    // nothing and runs on.
    game.engine.AnswerClicked(game.rightBox(), beforeRestart);
    QCOMPARE(game.engine.AnswerCount, 0);
    QVERIFY(game.engine.GameRunning);
}

void TestVodaEngine::startingAgainResetsTheCounts()
{
    Game game{GameType::Synonyms};
    const QStringList lines = repeated(QStringLiteral("huge|enormous|tiny|quick|pale|It was huge."), 4);
    game.start(lines);
    game.engine.AnswerClicked(game.rightBox());
    game.engine.AnswerClicked(game.wrongBox());
    // One tick makes Seconds non-zero, so the reset below is really checked.
    game.engine.GameTimerTimer();
    game.start(lines);
    QCOMPARE(game.engine.AnswerCount, 0);
    QCOMPARE(game.engine.data().RightCount, 0);
    QCOMPARE(game.engine.data().WrongCount, 0);
    QCOMPARE(game.engine.data().Seconds, 0);
    QCOMPARE(game.engine.data().LineIndex, 0);
    QCOMPARE(game.view.step, QString());
    QVERIFY(game.engine.GameRunning);
}

void TestVodaEngine::clockTicks()
{
    Game game{GameType::Synonyms};
    game.start({"huge|enormous|tiny|quick|pale|It was huge."});
    QString shown;
    // Each tick returns the clock text; after 59 ticks it reads "00:59".
    for (int tick = 0; tick < 59; ++tick)
        shown = game.engine.GameTimerTimer();
    QCOMPARE(shown, QStringLiteral("00:59"));
    // The sixtieth tick rolls the minutes over while Seconds keeps counting to 60.
    QCOMPARE(game.engine.GameTimerTimer(), QStringLiteral("01:00"));
    QCOMPARE(game.engine.data().Seconds, 60);
}

void TestVodaEngine::clockText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");

    // Minutes are neither wrapped at 60 nor held to two digits: 6005 s is 100 min 5 s, "100:05",
    // and 15360 s is 256 × 60, "256:00".
    QTest::newRow("0") << 0 << "00:00";
    QTest::newRow("59") << 59 << "00:59";
    QTest::newRow("60") << 60 << "01:00";
    QTest::newRow("3599") << 3599 << "59:59";
    QTest::newRow("100 minutes") << 6000 << "100:00";
    QTest::newRow("100 minutes 5") << 6005 << "100:05";
    QTest::newRow("256 minutes keep their digits") << 15360 << "256:00";
}

void TestVodaEngine::clockText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(ClockText(seconds), text);
}

void TestVodaEngine::picturesOrderRepeatsFromStart()
{
    // Pictures never reseed, so two fresh engines with different seed
    // sources show the same order. Worked by hand from state 0: the rotation
    // swaps slots 1 and 2, then the draws give the permutation
    // 1, 2, 8, 4, 5, 7, 3, 6.
    const QString line = QStringLiteral("cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee");
    // "cat" lands in box 2, so RightBox is 2.
    const QStringList expected = {"dog", "cat", "fox", "hen", "pig", "cow", "bee", "owl"};
    // Two unrelated seed runs: expecting the same captions for both is what shows that Pictures
    // take no seed.
    for (const uint32_t firstSeed : {1u, 977u}) {
        Game game{GameType::Pictures, countingSeeds(firstSeed)};
        game.start({line});
        QCOMPARE(game.shownCaptions(), expected);
        QCOMPARE(game.engine.data().RightBox, 2);
        // 120×90 is the size cat.jpg was written at, so the first line's picture is shown.
        QCOMPARE(game.view.picture.size(), QSize(120, 90));
        QVERIFY(game.view.pictureVisible);
    }
}

// A Pictures line uses fields 0–8, a picture name plus eight words. Field 9 is tolerated, and so
// is a field 10 of only spaces; a non-blank field 10 or later is reported.
void TestVodaEngine::picturesLineChecks_data()
{
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("reported");

    QTest::newRow("eight words") << "" << false;
    QTest::newRow("field 9 present") << "|nine" << false;
    QTest::newRow("field 10 only blanks") << "|nine|  " << false;
    QTest::newRow("field 10 present") << "|nine|ten" << true;
    QTest::newRow("fields past 10") << "|nine|ten|eleven" << true;
}

void TestVodaEngine::picturesLineChecks()
{
    QFETCH(QString, tail);
    QFETCH(bool, reported);

    Game game{GameType::Pictures};
    // The second line is clean, so the game has two steps whatever the first line carries.
    game.start({"cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee" + tail, "dog.jpg|dog|cat|cow|hen|pig|fox|owl|bee"});
    // The report is the bare file error message, with no problem text added.
    QCOMPARE(game.view.messages, reported ? QStringList{FileErrorMessage(game.path)} : QStringList{});
    if (reported) {
        // Reported once the question is up.
        const int message = int(game.view.calls.indexOf(QStringLiteral("showMessage")));
        QVERIFY(message > game.view.calls.indexOf(QStringLiteral("showPicture")));
        QVERIFY(message > game.view.calls.indexOf(QStringLiteral("setChoiceCaption 8 ") + game.view.captions[8]));
    }
    // The game goes on.
    QVERIFY(game.engine.GameRunning);
    game.engine.AnswerClicked(game.rightBox());
    QCOMPARE(game.view.right, QStringLiteral("1"));
    QCOMPARE(game.view.step, QStringLiteral("1/2"));
}

void TestVodaEngine::pictureFailuresLetTheGameGoOn_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");

    // The second line fails to load its picture, so the cat of the first line is still on screen
    // when it does.
    QTest::newRow("missing") << "gone.jpg|dog|cat|cow|hen|pig|fox|owl|bee"
                             << "the file does not exist.";
    QTest::newRow("not JPEG") << "note.jpg|dog|cat|cow|hen|pig|fox|owl|bee"
                              << "it is not JPEG data.";
    QTest::newRow("missing, field 10 not looked at") << "gone.jpg|dog|cat|cow|hen|pig|fox|owl|bee|nine|ten"
                                                     << "the file does not exist.";
    // An empty field 0 makes the path the images folder plus '/', hence the folder reason.
    QTest::newRow("no picture name") << "|dog|cat|cow|hen|pig|fox|owl|bee"
                                     << "it is a folder, not a file.";
}

void TestVodaEngine::pictureFailuresLetTheGameGoOn()
{
    QFETCH(QString, line);
    QFETCH(QString, reason);

    Game game{GameType::Pictures};
    // A file named like a JPEG that holds plain text, for the "not JPEG" row.
    QFile note(game.pictureFolder() + QStringLiteral("/note.jpg"));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("a picture of a dog");
    note.close();

    game.start({"cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee", line, "dog.jpg|dog|cat|cow|hen|pig|fox|owl|bee"});
    game.engine.AnswerClicked(game.rightBox());
    QCOMPARE(game.view.messages.size(), 1);
    // The expected path is built as folder + '/' + field 0, the same for every row.
    const QString picturePath = game.pictureFolder() + u'/' + SplitFields(line)[0];
    QCOMPARE(game.view.messages.first(), QStringLiteral("Cannot load picture \"%1\": %2").arg(picturePath, reason));

    // The choices are up and the picture box keeps the cat of the first line.
    QCOMPARE(game.view.captions[game.engine.data().RightBox], QStringLiteral("dog"));
    QCOMPARE(game.view.picture.size(), QSize(120, 90));
    QVERIFY(game.view.pictureVisible);
    // Only the cat reached the view; a failed picture is never shown.
    QCOMPARE(game.view.calls.count(QStringLiteral("showPicture")), 1);
    QVERIFY(!game.view.calls.contains(QStringLiteral("hidePicture")));

    QVERIFY(game.engine.GameRunning);
    game.engine.AnswerClicked(game.rightBox());
    QCOMPARE(game.view.right, QStringLiteral("2"));
    // The third line's dog, 60×60, shows, so an earlier failure does not stop later pictures.
    QCOMPARE(game.view.picture.size(), QSize(60, 60));
}

void TestVodaEngine::pictureNamesStayInTheImagesFolder_data()
{
    QTest::addColumn<QString>("pictureName");

    // Each name reaches a real picture if followed, so only the refusal keeps
    // it off the screen.
    QTest::newRow("parent folder") << "../images/dog.jpg";
    QTest::newRow("subfolder path") << "./dog.jpg";
    QTest::newRow("absolute path") << "/dog.jpg";
    QTest::newRow("Windows separator") << "x\\dog.jpg";
}

void TestVodaEngine::pictureNamesStayInTheImagesFolder()
{
    QFETCH(QString, pictureName);

    Game game{GameType::Pictures};
    // On Linux "x\\dog.jpg" is an ordinary file name.
    game.writePicture(QStringLiteral("x\\dog.jpg"), Qt::blue, QSize(60, 60));
    game.start({"cat.jpg|cat|dog|cow|hen|pig|fox|owl|bee", pictureName + "|dog|cat|cow|hen|pig|fox|owl|bee"});
    game.engine.AnswerClicked(game.rightBox());

    QCOMPARE(game.view.messages,
             QStringList{QStringLiteral("There is an error in line 2 of file: \n%1\nThe picture name \"%2\" holds "
                                        "\"/\", \"\\\" or \"..\", but a picture must be a file of "
                                        "exams/pictures/images itself.")
                             .arg(game.path, pictureName)});
    // As with any picture failure, the cat stays and the game goes on.
    QCOMPARE(game.view.picture.size(), QSize(120, 90));
    QCOMPARE(game.view.captions[game.engine.data().RightBox], QStringLiteral("dog"));
    QVERIFY(game.engine.GameRunning);
}

void TestVodaEngine::oneWordBlanksTheOnlyEligibleWord()
{
    Game game{GameType::OneWord};
    // Field 0 is never blanked, so "mat." is the only word that can be.
    game.start({"The|mat."});
    // The shown text has a space before and after, and the blank replaces "mat." whole,
    // punctuation included.
    QCOMPARE(game.text(), QStringLiteral(" The _____ "));
    QVERIFY(game.shownCaptions().contains(QStringLiteral("mat")));
    // The caption is trimmed to letters, while the text keeps the word's position.
    QVERIFY(!game.shownCaptions().contains(QStringLiteral("mat.")));
    QCOMPARE(game.view.captions[game.engine.data().RightBox], QStringLiteral("mat"));
    QCOMPARE(game.engine.data().SubStep, 1);
}

void TestVodaEngine::oneWordNeverBlanksTheFirstWord()
{
    Game game{GameType::OneWord};
    const int lines = 60;
    // Sixty identical lines with the engine reseeding each question, so the blank's position
    // varies across lines.
    game.start(repeated(QStringLiteral("Cat|sat|on|the|mat"), lines));
    QSet<int> blanked;
    for (int line = 0; line < lines; ++line) {
        const QStringList words = game.words();
        QCOMPARE(words.count(Blank), 1);
        QVERIFY2(words.first() != Blank, qPrintable(game.text()));
        blanked.insert(int(words.indexOf(Blank)));
        game.engine.AnswerClicked(game.rightBox());
    }
    QCOMPARE(game.view.right, QString::number(lines));
    // Reseeding at each question spreads the blank over the eligible words.
    QCOMPARE(blanked, (QSet<int>{1, 2, 3, 4}));
}

void TestVodaEngine::wrongChoicesFromTheWordList_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");

    // Both lines hold "grape" and "drum", which are also drawable word-list entries.
    QTest::newRow("One Word") << int(GameType::OneWord) << "The|grape|fell|on|the|drum.";
    QTest::newRow("Five Words") << int(GameType::FiveWords) << "A|grape|fell|on|the|drum|and|rolled";
}

void TestVodaEngine::wrongChoicesFromTheWordList()
{
    QFETCH(int, type);
    QFETCH(QString, line);

    // The story's words "grape" and "drum" are in the word list as well:
    // when they are answers they must not come back as wrong choices.
    Game game{GameType(type)};
    const int lines = 40;
    game.start(repeated(line, lines));
    QSet<QString> storyWords;
    // Story words trimmed the way answers are, so "drum." becomes "drum".
    for (int field = 0; field < SplitFields(line).count; ++field)
        storyWords.insert(TrimToLetters(SplitFields(line)[field]));
    // The drawable range: the 14 fixture entries minus HEAD and the two tails, 11 words from
    // "apple" to "kite".
    const QStringList drawn = WordListFixture.mid(1, WordListFixture.size() - 3);

    while (game.engine.GameRunning) {
        const QStringList captions = game.shownCaptions();
        // Eight different captions, with no undrawable entry among them.
        QCOMPARE(QSet<QString>(captions.cbegin(), captions.cend()).size(), 8);
        QVERIFY(!QSet<QString>(captions.cbegin(), captions.cend()).intersects(UndrawnEntries));
        int answers = 0;
        for (const QString &caption : captions) {
            // A caption counts as an answer only when it is a story word missing from the shown
            // text. Every other caption must come from the drawable range.
            if (game.text().contains(caption) || !storyWords.contains(caption))
                QVERIFY2(drawn.contains(caption), qPrintable(caption));
            else
                ++answers;
        }
        // One answer per One Word line, five per Five Words story.
        QCOMPARE(answers, type == int(GameType::OneWord) ? 1 : 5);
        // Every blank of the line is answered, so each pass of the loop moves on one line.
        for (int step = 0; step < answers; ++step)
            game.engine.AnswerClicked(game.rightBox());
    }
    QCOMPARE(game.view.wrong, QStringLiteral("0"));
}

void TestVodaEngine::fiveWordsBlanksMoveLeftToRight()
{
    // Exactly five eligible words: all are blanked, field 0 included.
    Game game{GameType::FiveWords};
    // Two stories, so after the first one's five blanks the game goes on to a fresh start.
    game.start({"Once|upon|a|time|there|lived", "Once|upon|a|time|there|lived"});
    QCOMPARE(game.text(), QStringLiteral(" _____ _____ a _____ _____ _____ "));
    QCOMPARE(game.view.lastMarks(), (TextMarks{{1, 5, MarkStyle::Blank}}));
    const int captionWrites = game.view.captionWrites;

    const QStringList answers = {"Once", "upon", "time", "there", "lived"};
    // Offsets of the blanks in " _____ _____ a _____ _____ _____ ": each blank is five characters
    // plus a space, and the kept "a" adds two more before the third.
    const int blankAt[] = {1, 7, 15, 21, 27};
    for (int blank = 0; blank < 4; ++blank) {
        // At the third blank, click the first blank's word again: it is
        // still in its box and judged against the current blank only.
        const bool answerRight = blank != 2;
        game.engine.AnswerClicked(game.boxShowing(answerRight ? answers[blank] : answers[0]));
        // Each answer redraws the old blank as Plain and marks the next as Blank, whether the
        // answer was right or wrong.
        QCOMPARE(game.view.lastMarks(),
                 (TextMarks{{blankAt[blank], 5, MarkStyle::Plain}, {blankAt[blank + 1], 5, MarkStyle::Blank}}));
    }
    // The captions were not rewritten between blanks of one story.
    QCOMPARE(game.view.captionWrites, captionWrites); // the words stayed in their boxes
    game.engine.AnswerClicked(game.boxShowing(answers[4]));
    QCOMPARE(game.view.right, QStringLiteral("4"));
    QCOMPARE(game.view.wrong, QStringLiteral("1"));
    // Two stories of five blanks each give 10 steps, and the fifth answer is step 5.
    QCOMPARE(game.view.step, QStringLiteral("5/10"));
    // The next story starts again at its first blank.
    QCOMPARE(game.view.lastMarks(), (TextMarks{{1, 5, MarkStyle::Blank}}));
    QCOMPARE(game.engine.BlankPos, 1);
}

void TestVodaEngine::fiveWordsNeverBlanksOneWordTwice()
{
    // "cat" and "cat," trim alike: only one of them may be blanked.
    Game game{GameType::FiveWords};
    const int lines = 30;
    // Seven fields but only six different words after trimming, since "cat" and "cat," match.
    game.start(repeated(QStringLiteral("cat|cat,|dog|emu|fox|gnu|hen"), lines));
    QSet<QString> blankedSets;
    for (int line = 0; line < lines; ++line) {
        const QStringList words = game.words();
        QCOMPARE(words.count(Blank), 5);
        // Fields 0 and 1 trim alike, so they are never blanked together.
        QVERIFY2(!(words[0] == Blank && words[1] == Blank), qPrintable(game.text()));
        blankedSets.insert(game.text());
        for (int blank = 0; blank < 5; ++blank)
            game.engine.AnswerClicked(game.rightBox());
    }
    QCOMPARE(game.view.right, QString::number(5 * lines));
    // More than one blank pattern across the 30 lines shows the choice of blanks varies.
    QVERIFY(blankedSets.size() > 1);
}

void TestVodaEngine::synonymsQuestion()
{
    Game game{GameType::Synonyms};
    // "huge" first occurs inside "hugely" at offset 2; the whole word starts at offset 9.
    game.start({"huge|enormous!|tiny|quick|pale|A hugely huge beast."});
    QCOMPARE(game.text(), QStringLiteral("A hugely huge beast."));
    // Underlined at the whole-word occurrence; the choices shown as written.
    QCOMPARE(game.view.lastMarks(), (TextMarks{{9, 4, MarkStyle::Underline}}));
    const QStringList captions = game.shownCaptions();
    // "enormous!" keeps its punctuation as a caption, unlike One Word answers.
    QCOMPARE(QSet<QString>(captions.cbegin(), captions.cend()), (QSet<QString>{"enormous!", "tiny", "quick", "pale"}));
    QCOMPARE(game.view.captions[game.engine.data().RightBox], QStringLiteral("enormous!"));
}

void TestVodaEngine::emotiveWordQuestion()
{
    Game game{GameType::EmotiveWord};
    game.start(repeated(QStringLiteral("terrified|The|terrified|child|ran|home|through|an|owl's|rain."), 20));
    // The passage is fields 1 onward joined by spaces and padded like One Word text; field 0 is
    // only the answer.
    QCOMPARE(game.text(), QStringLiteral(" The terrified child ran home through an owl's rain. "));
    // Emotive Word questions draw no marks.
    QVERIFY(game.view.markCalls.isEmpty());
    // The allowed wrong choices: passage words as trimmed, leaving out "terrified" and "an".
    const QSet<QString> passageWords = {"The", "child", "ran", "home", "through", "owl's", "rain"};
    while (game.engine.GameRunning) {
        QStringList captions = game.shownCaptions();
        QCOMPARE(captions.count(QStringLiteral("terrified")), 1);
        captions.removeOne(QStringLiteral("terrified"));
        // Besides the one answer, three different passage words.
        QCOMPARE(QSet<QString>(captions.cbegin(), captions.cend()).size(), 3);
        QVERIFY2(passageWords.contains(QSet<QString>(captions.cbegin(), captions.cend())),
                 qPrintable(captions.join(u',')));
        game.engine.AnswerClicked(game.boxShowing(QStringLiteral("terrified")));
    }
    QCOMPARE(game.view.right, QStringLiteral("20"));
}

void TestVodaEngine::phraseStyleMarksFollowTheChoicePoint()
{
    Game game{GameType::PhraseStyle};
    game.start({StyleLine});
    const TFields fields = SplitFields(StyleLine);
    const QString text = game.text();

    QStringList shown[3];
    for (int point = 1; point <= 3; ++point) {
        // Each point's three shown captions are exactly that point's three phrases, in whatever
        // order.
        shown[point - 1] = game.shownCaptions();
        QStringList offered;
        for (int phrase = 1; phrase <= 3; ++phrase)
            offered << fields[4 * (point - 1) + phrase];
        QCOMPARE(QSet<QString>(shown[point - 1].cbegin(), shown[point - 1].cend()),
                 QSet<QString>(offered.cbegin(), offered.cend()));

        TextMarks expected;
        // From the second point on, a Plain mark over the whole text first clears the earlier
        // underlines.
        if (point > 1)
            expected << TextMark{0, int(text.size()), MarkStyle::Plain};
        for (const QString &phrase : shown[point - 1])
            expected << TextMark{int(text.indexOf(phrase)), int(phrase.size()), MarkStyle::Underline};
        QCOMPARE(game.view.lastMarks(), expected);

        game.engine.AnswerClicked(game.rightBox());
    }
    QCOMPARE(game.view.right, QStringLiteral("3"));

    const QString joiner = QStringLiteral("...");
    // The text is fixed at the start and joins each piece with its three phrases by "...".
    // Matching it against the boxes' order shows the boxes list each point's phrases in text
    // order.
    QCOMPARE(text,
             fields[0] + joiner + shown[0].join(joiner) + joiner + fields[4] + joiner + shown[1].join(joiner) + joiner
                 + fields[8] + joiner + shown[2].join(joiner) + joiner + fields[12]);
}

void TestVodaEngine::finishedGameKeepsItsAttempt()
{
    Game game{GameType::OneWord};
    // The clock already reads 5000 ms at the start, so the attempt's start time is taken when the
    // game starts.
    game.millis = 5000;
    game.start({"The|cat|sat.", "A|dog|ran."});
    game.millis += 1500;
    const QString first = game.rightAnswer();
    game.engine.AnswerClicked(game.rightBox());
    game.millis += 2500;
    const int wrongBox = game.wrongBox();
    const QString wrongCaption = game.view.captions[size_t(wrongBox)];
    const QString second = game.rightAnswer();
    game.engine.AnswerClicked(wrongBox);

    QCOMPARE(game.view.gameOvers, 1);
    QCOMPARE(game.view.attempts.size(), 1);
    // A copy: the next game's attempt may move the list's items.
    const Attempt attempt = game.view.attempts.first();
    // The attempt id parses as a UUID.
    QVERIFY(!QUuid::fromString(attempt.id).isNull());
    QCOMPARE(attempt.type, GameType::OneWord);
    QCOMPARE(attempt.gameFile, QStringLiteral("game.vesk"));
    QCOMPARE(attempt.lines, 2);
    QCOMPARE(attempt.right, 1);
    QCOMPARE(attempt.wrong, 1);
    QCOMPARE(attempt.steps, 2);
    QVERIFY(attempt.finished);
    // endedAt is 5000 + 1500 + 2500 = 9000 ms after ClockStart, the clock at the last answer.
    QCOMPARE(attempt.startedAt, Game::ClockStart.addMSecs(5000));
    QCOMPARE(attempt.endedAt, Game::ClockStart.addMSecs(9000));
    QCOMPARE(attempt.startedAt.timeSpec(), Qt::UTC);
    // Each answer records line, point, clicked caption, right caption, choices shown, whether it
    // was right, and a last value that matches the clock advance before that click (1500, then
    // 2500).
    QCOMPARE(attempt.answers,
             (QVector<AttemptAnswer>{{1, 1, first, first, 8, true, 1500},
                                     {2, 1, wrongCaption, second, 8, false, 2500}}));

    // Another game gets an attempt of its own.
    game.start({"The|cat|sat."});
    game.engine.AnswerClicked(game.rightBox());
    QCOMPARE(game.view.attempts.size(), 2);
    QVERIFY(game.view.attempts.at(1).id != attempt.id);
}

void TestVodaEngine::answersNameTheirStep_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QVector<int>>("points");
    QTest::addColumn<int>("choices");

    // Eight words with "a" twice, five blanks and eight choices per blank. Phrase Style has three
    // points of three choices; Synonyms one point of four.
    QTest::newRow("Five Words: a point per blank")
        << int(GameType::FiveWords) << "Once|upon|a|time|there|lived|a|king." << QVector<int>{1, 2, 3, 4, 5} << 8;
    QTest::newRow("Phrase Style: a point per choice point")
        << int(GameType::PhraseStyle) << StyleLine << QVector<int>{1, 2, 3} << 3;
    QTest::newRow("Synonyms: one point") << int(GameType::Synonyms) << "huge|enormous|tiny|quick|pale|It was huge."
                                         << QVector<int>{1} << 4;
}

void TestVodaEngine::answersNameTheirStep()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    QFETCH(QVector<int>, points);
    QFETCH(int, choices);

    Game game{GameType(type)};
    game.start({line});
    QStringList rightAnswers;
    while (game.engine.GameRunning) {
        // Captured before each click, since the click moves the question on.
        rightAnswers << game.rightAnswer();
        game.engine.AnswerClicked(game.rightBox());
    }
    QCOMPARE(game.view.attempts.size(), 1);
    const QVector<AttemptAnswer> answers = game.view.attempts.first().answers;
    QCOMPARE(answers.size(), points.size());
    for (int i = 0; i < answers.size(); ++i) {
        QCOMPARE(answers[i].line, 1);
        QCOMPARE(answers[i].point, points[i]);
        QCOMPARE(answers[i].caption, rightAnswers[i]);
        QCOMPARE(answers[i].rightCaption, rightAnswers[i]);
        QCOMPARE(answers[i].choices, choices);
        QVERIFY(answers[i].right);
    }
}

void TestVodaEngine::leftGamesKeepTheirAttempt_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answers");

    // The last row leaves before any answer; its attempt records no answers.
    QTest::newRow("tab change or Exit") << "abandon" << 1;
    QTest::newRow("another Start Game") << "start again" << 1;
    QTest::newRow("a fault in the next line") << "fault" << 1;
    QTest::newRow("left before any answer") << "abandon" << 0;
}

void TestVodaEngine::leftGamesKeepTheirAttempt()
{
    QFETCH(QString, how);
    QFETCH(int, answers);

    Game game{GameType::OneWord};
    game.start({"The|cat|sat.", how == "fault" ? "The|" : "A|dog|ran.", "A|hen|ran."});
    for (int i = 0; i < answers; ++i) {
        game.millis += 700;
        game.engine.AnswerClicked(game.wrongBox());
    }
    // These 300 ms pass after a fault ended the game, so only the other rows' endedAt includes
    // them: a fault gives 700, leaving before any answer gives 300.
    game.millis += 300;
    if (how == "abandon")
        game.engine.AbandonGame();
    else if (how == "start again")
        game.engine.NewGame(game.path);

    QVERIFY(game.view.calls.contains(QStringLiteral("keepLeftAttempt")));
    // A left game keeps an unfinished attempt and is not a game over.
    QCOMPARE(game.view.gameOvers, 0);
    const Attempt &attempt = game.view.attempts.first();
    QVERIFY(!attempt.finished);
    QCOMPARE(attempt.lines, 3);
    QCOMPARE(attempt.wrong, answers);
    QCOMPARE(attempt.right, 0);
    QCOMPARE(attempt.steps, answers);
    QCOMPARE(attempt.answers.size(), answers);
    QCOMPARE(attempt.endedAt, Game::ClockStart.addMSecs(700 * answers + 300 * (how != "fault")));

    // Leaving again, or answering after leaving, keeps nothing more.
    if (game.engine.GameRunning)
        game.engine.AbandonGame(); // the game started again
    // Attempts kept so far; neither a second leave nor a late click may add one.
    const int kept = int(game.view.attempts.size());
    game.engine.AbandonGame();
    game.engine.AnswerClicked(1);
    QCOMPARE(game.view.attempts.size(), kept);
}

void TestVodaEngine::contentFaultsEndTheGame_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("wordList");
    QTest::addColumn<QString>("problem");

    const int one = int(GameType::OneWord);
    const int five = int(GameType::FiveWords);
    QTest::newRow("One Word line without a word to blank")
        << one << QStringList{"The|cat|sat", "The|dog|ran", "The|cow|ate", "Hello|a|!"} << WordListFixture
        << "Line 4: no word that can be blanked";
    QTest::newRow("empty One Word line") << one << QStringList{"", "The|cat|sat"} << WordListFixture
                                         << "Line 1: no word that can be blanked";
    QTest::newRow("Five Words story with four different words")
        << five << QStringList{"Once|upon|a|time|there|lived", "cat|cat,|dog|emu|a|fox"} << WordListFixture
        << "Line 2: fewer than five different words to blank";
    QTest::newRow("empty Five Words line")
        << five << QStringList{""} << WordListFixture << "Line 1: fewer than five different words to blank";
    QTest::newRow("Emotive Word passage with two wrong choices")
        << int(GameType::EmotiveWord) << QStringList{"sad|The|sad|dog|ran|far", "sad|sad!|to|big|dog"}
        << WordListFixture << "Line 2: fewer than three different words to offer as wrong choices";
    QTest::newRow("empty Emotive Word line") << int(GameType::EmotiveWord) << QStringList{""} << WordListFixture
                                             << "Line 1: fewer than three different words to offer as wrong choices";
    // With only three entries, the range between the first and the last two is empty.
    QTest::newRow("word list without drawable entries")
        << one << QStringList{"The|cat|sat"} << QStringList{"a", "b", "c"}
        << "Line 1: the word list has too few different words to offer as wrong choices";
    QTest::newRow("empty word list") << five << QStringList{"Once|upon|a|time|there|lived"} << QStringList{}
                                     << "Line 1: the word list has too few different words to offer as wrong choices";
    // The only drawable word is "cow", repeated fifty times.
    QTest::newRow("word list of repeats")
        << one << QStringList{"The|cat|sat"} << (QStringList{"HEAD"} + repeated("cow", 50) + QStringList{"x", "y"})
        << "Line 1: the word list has too few different words to offer as wrong choices";
    // Drawable entries are "ant" to "gnu". Taking out the five answers leaves only "fly" and
    // "gnu".
    QTest::newRow("word list that the answers would empty")
        << five << QStringList{"ant|bat|cod|doe|eel"}
        << QStringList{"HEAD", "ant", "bat", "cod", "doe", "eel", "fly", "gnu", "T1", "T2"}
        << "Line 1: the word list has too few different words to offer as wrong choices";
}

void TestVodaEngine::contentFaultsEndTheGame()
{
    QFETCH(int, type);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, wordList);
    QFETCH(QString, problem);

    // A picking loop that never finds enough different words would spin; the guard ends the run
    // after 60 s instead.
    const HangGuard guard(60);
    Game game{GameType(type)};
    game.engine.WordList = wordList;
    game.start(lines);
    // Right answers carry the game to a fault on a later line; the first message stops the loop.
    game.answerRightWhileQuiet(20);

    // The file error message, then the line number and the problem on a new line.
    QCOMPARE(game.view.messages, QStringList{FileErrorMessage(game.path) + u'\n' + problem});
    // From the last clock stop on, the calls are exactly the fault ending: message, emptied boxes,
    // cleared counters, hidden picture and start hint.
    QCOMPARE(game.view.calls.mid(game.view.calls.lastIndexOf(QStringLiteral("stopClock"))), FaultEnding);
    QCOMPARE(game.view.gameOvers, 0);
    QVERIFY(!game.engine.GameRunning);
    QVERIFY(!game.view.clockRunning);
    QVERIFY(game.view.startHintShown);
    QCOMPARE(game.view.step, QString());
    QCOMPARE(game.shownCaptions().join(QString()), QString());

    // After a fault, a click counts nothing.
    const int answers = game.engine.AnswerCount;
    game.engine.AnswerClicked(1);
    QCOMPARE(game.engine.AnswerCount, answers);
}

void TestVodaEngine::faultyLinesAreNeverToldAsQuestions_data()
{
    // Same rows; the problem column is not fetched.
    contentFaultsEndTheGame_data();
}

void TestVodaEngine::faultyLinesAreNeverToldAsQuestions()
{
    QFETCH(int, type);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, wordList);

    const HangGuard guard(60);
    Game game{GameType(type)};
    game.engine.WordList = wordList;
    game.start(lines);
    game.answerRightWhileQuiet(20);
    // Each question told was answered; the faulty line was not told.
    QCOMPARE(game.view.questionsShown.size(), game.engine.AnswerCount);
    QCOMPARE(game.view.judgements.size(), game.engine.AnswerCount);
}

void TestVodaEngine::emptyGameFile()
{
    Game game{GameType::OneWord};
    // An empty list writes an empty file.
    game.start({});
    QCOMPARE(game.view.messages,
             QStringList{FileErrorMessage(game.path) + QStringLiteral("\nThe game file has no questions.")});
    // Only the file name is shown before the fault ending; no question appears.
    QCOMPARE(game.view.calls, QStringList{QStringLiteral("showGameFileName game.vesk")} + FaultEnding);
    QVERIFY(!game.engine.GameRunning);
}

void TestVodaEngine::unreadableGameFile()
{
    Game game{GameType::Synonyms};
    // A running game with one answer, so leaving it has something to keep.
    game.start(repeated(QStringLiteral("huge|enormous|tiny|quick|pale|It was huge."), 3));
    game.engine.AnswerClicked(game.rightBox());
    game.view.calls.clear();

    const QString missing = game.dir.filePath(QStringLiteral("gone.vesk"));
    QString readError;
    try {
        // The read error for the missing path, as GameText raises it, is the message the engine
        // must show unchanged.
        GameText::fromFile(missing);
    } catch (const VeskError &error) {
        readError = error.message();
    }
    QVERIFY(readError.contains(missing));

    game.engine.NewGame(missing);
    QCOMPARE(game.view.messages, QStringList{readError});
    // The game on screen is left; its question goes; the file name is not
    // shown, as nothing was read.
    QCOMPARE(game.view.calls, QStringList{"keepLeftAttempt"} + FaultEnding);
    QVERIFY(game.view.startHintShown);
    QCOMPARE(game.shownCaptions().join(QString()), QString());
    QVERIFY(!game.engine.GameRunning);
    game.engine.AnswerClicked(1);
    // The counts were reset by the failed start, and a click counts nothing.
    QCOMPARE(game.engine.AnswerCount, 0);
}

void TestVodaEngine::instructionsFollowTheMarks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("blue");
    QTest::addColumn<QString>("schemeText");

    const QString pictures = "Look at the picture. Then read the words below it.\n"
                             "Click on the word that tells what the picture is.";
    QTest::newRow("Pictures") << int(GameType::Pictures) << pictures << pictures;
    const QString oneWord = "Click on the word that best fits the sentence.";
    QTest::newRow("One Word") << int(GameType::OneWord) << oneWord << oneWord;
    const QString fiveWords = "The story below has some blank spaces, where words have been left out. Read the "
                              "story and click on the word that has been left out. The place where the word is to "
                              "fit is underlined";
    // The two Five Words texts differ only in " in blue." against ".".
    QTest::newRow("Five Words") << int(GameType::FiveWords) << fiveWords + " in blue." << fiveWords + ".";
    QTest::newRow("Synonyms") << int(GameType::Synonyms)
                              << "Read the sentence below. Look at the blue underlined word. Click on the word that "
                                 "means the same, or nearly the same, as the underlined word."
                              << "Read the sentence below. Look at the underlined word. Click on the word that means "
                                 "the same, or nearly the same, as the underlined word.";
    const QString emotive = "In the text below, the writer has included a word that is supposed to express emotions "
                            "of the persons. It is called an emotive word. Click on the word below that provides "
                            "such an emotive function.";
    QTest::newRow("Emotive Word") << int(GameType::EmotiveWord) << emotive << emotive;
    QTest::newRow("Phrase Style") << int(GameType::PhraseStyle)
                                  << "The text below is written in a specific literary style. \nOne of the phrases in "
                                     "blue agrees with the style of the paragraph. Click on the line below that best "
                                     "suits the style of the text."
                                  << "The text below is written in a specific literary style. \nOne of the underlined "
                                     "phrases agrees with the style of the paragraph. Click on the line below that "
                                     "best suits the style of the text.";
}

// With the program's colours the instructions keep their exact words; with
// marks in the scheme's text colour they never name a colour.
void TestVodaEngine::instructionsFollowTheMarks()
{
    QFETCH(int, type);
    QFETCH(QString, blue);
    QFETCH(QString, schemeText);

    // Blue marks give the instructions as written; scheme-coloured marks give a text that never
    // mentions blue in any case.
    QCOMPARE(InstructionOf(GameType(type), MarkColour::Blue), blue);
    QCOMPARE(InstructionOf(GameType(type), MarkColour::SchemeText), schemeText);
    QVERIFY(!schemeText.contains(QStringLiteral("blue"), Qt::CaseInsensitive));
}

// The engine shows the instruction for the marks the window draws.
void TestVodaEngine::instructionShownFollowsTheMarks()
{
    const QStringList lines{"huge|enormous|tiny|quick|pale|The elephant was huge and grey.",
                            "glad|happy|sad|angry|tired|She was glad to see you."};
    Game game{GameType::Synonyms};
    game.start(lines);
    // The game starts with blue marks and the blue instruction.
    QCOMPARE(game.view.instructions[size_t(GameType::Synonyms)], InstructionOf(GameType::Synonyms, MarkColour::Blue));
    // Changing the marks mid-game takes effect when the next question is shown, here after the
    // first answer.
    game.engine.Marks = MarkColour::SchemeText;
    game.engine.AnswerClicked(game.rightBox());
    QCOMPARE(game.view.instructions[size_t(GameType::Synonyms)],
             InstructionOf(GameType::Synonyms, MarkColour::SchemeText));
}

// Runs the tests without a GUI application; the QImage work above needs none.
QTEST_GUILESS_MAIN(TestVodaEngine)
#include "tst_vodaengine.moc"
