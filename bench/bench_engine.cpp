// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Plays a generated 1,000-line game of each type against a view that shows
// nothing and prints how long an answer click takes until the next question
// is built (99th percentile). Then times starting a game on a generated
// 100,000-line file up to its first question.
#include "GameView.h"
#include "GeneratedGames.h"
#include "VodaEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Implements every view hook as a no-op, so the measured time is the engine's own work. type is
// what the engine sees as the active game type, and main sets it before each game.
class SilentView : public GameView
{
public:
    GameType type = GameType::Pictures;
    GameType activeGameType() const override { return type; }
    void ClearChoices() override {}
    void ClearCounters() override {}
    void ShowStartHint() override {}
    void setInstruction(GameType, const QString &) override {}
    void setQuestionText(GameType, const QString &) override {}
    void applyMarks(GameType, const TextMarks &) override {}
    void setChoiceCaption(int, const QString &) override {}
    void showPicture(const QImage &) override {}
    void hidePicture() override {}
    void showCounters(const QString &, const QString &, const QString &) override {}
    void startClock() override {}
    void stopClock() override {}
    // Any message the engine shows aborts the run, so a game that reports a problem is never timed
    // as if it had played.
    void showMessage(const QString &text) override { qFatal("unexpected message: %s", qPrintable(text)); }
    void GameOver(const Attempt &) override {}
    void keepLeftAttempt(const Attempt &) override {}
};

} // namespace

int main()
{
    QTemporaryDir dir;
    bench::writePicture(dir.path());

    SilentView view;
    VodaEngine engine(view);
    engine.ProgramFolder = dir.path();
    engine.WordList = bench::wordList();

    std::printf("answer click to the next question built, 1,000-line games (target well under 4 ms):\n");
    for (int type = 0; type < GameTypeCount; ++type) {
        view.type = GameType(type);
        engine.NewGame(bench::writeGameFile(dir.path(), QStringLiteral("game%1.vesk").arg(type), view.type, 1000));
        std::vector<double> buildingClicks;
        QElapsedTimer timer;
        // Plays the whole game by always clicking choice 1, right or wrong, until the engine
        // reports the game is no longer running.
        while (engine.GameRunning) {
            const int line = engine.data().LineIndex;
            timer.start();
            engine.AnswerClicked(1);
            // nsecsElapsed keeps sub-millisecond detail; for example, 1,250,000 ns becomes 1.25
            // ms.
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            // Only clicks that moved to another line or ended the game are kept. A click that
            // stays on the same line builds no question, so it is left out of the statistics.
            if (engine.data().LineIndex != line || !engine.GameRunning)
                buildingClicks.push_back(ms);
        }
        // A percentile of 1.0 is the largest value, reported here as max.
        std::printf("  %-13s p99 %.3f ms, median %.3f ms, max %.3f ms (%zu questions)\n",
                    qPrintable(GameTypeCaption(GameType(type)) + u':'), bench::percentile(buildingClicks, 0.99),
                    bench::percentile(buildingClicks, 0.5), bench::percentile(buildingClicks, 1.0),
                    buildingClicks.size());
    }

    view.type = GameType::FiveWords;
    const QString big = bench::writeGameFile(dir.path(), QStringLiteral("big.vesk"), view.type, 100000);
    std::vector<double> starts;
    // Each of the 7 runs starts the same 100,000-line FiveWords file afresh with NewGame.
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        engine.NewGame(big);
        starts.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Checks both that the game is running and that it holds all 100,000 lines, so a start
        // that failed early cannot pass as a fast one.
        if (!engine.GameRunning || engine.data().LineCount != 100000)
            qFatal("the big game did not start");
    }
    std::printf("start of a 100,000-line game (%lld bytes) to its first question: median %.1f ms, max %.1f ms "
                "(target < 150 ms)\n",
                static_cast<long long>(QFile(big).size()), bench::percentile(starts, 0.5),
                bench::percentile(starts, 1.0));
    return 0;
}
