// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Times the progress window for a player with 10,000 games and 2,000
// questions answered 500 times each (a million answers): opening a new window
// on that progress (both charts, both tables, painted once), and choosing
// another game type in it. The progress is made in memory, so the figures
// leave out reading the history store. The window is drawn on the offscreen
// platform unless QT_QPA_PLATFORM names another.
#include "BenchTiming.h"
#include "ProgressUnit.h"
#include "ProgressView.h"
#include "TimeChart.h"
#include "VeskApplication.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int GameCount = 10000;
constexpr int QuestionCount = 2000;
constexpr int AskedPerQuestion = 500;
constexpr int Runs = 7;

// Three years of games, a few a day, every type in turn; rates and paces
// vary from game to game.
ProgressData largeProgress()
{
    ProgressData data;
    const QDateTime first(QDate(2024, 1, 8), QTime(8, 0), Qt::UTC);
    data.attempts.reserve(GameCount);
    for (int i = 0; i < GameCount; ++i) {
        AttemptSummary game;
        game.id = QString::number(i);
        game.type = GameType(i % GameTypeCount);
        game.gameFile = QStringLiteral("game %1.vesk").arg(i % 300);
        game.lines = 10;
        game.right = 3 + (i * 7) % 8;
        game.wrong = 10 - game.right;
        game.steps = 10;
        game.startedAt = first.addSecs(qint64(i) * 9000);
        game.endedAt = game.startedAt.addSecs(200 + i % 400);
        game.finished = i % 9 != 0;
        game.medianMillis = 900 + (i * 131) % 8000;
        data.attempts.append(game);
    }
    data.questions.reserve(QuestionCount);
    for (int i = 0; i < QuestionCount; ++i) {
        data.questions.append({GameType(i % GameTypeCount), QStringLiteral("game %1.vesk").arg(i % 300), 1 + i % 40, 1,
                               QStringLiteral("answer %1").arg(i), (i * 37) % AskedPerQuestion, AskedPerQuestion});
    }
    return data;
}

void checkFilled(const TProgressForm &form)
{
    const ProgressView &view = *form.View;
    if (view.SuccessChart.games->points.isEmpty() || view.PaceChart.games->points.isEmpty()
        || view.LastGamesTable->rowCount() != ProgressView::LastGameCount
        || view.HardestTable->rowCount() != ProgressView::HardestQuestionCount)
        qFatal("the window is not filled");
}

// Opening a new window on the progress, up to its first painting; ms each.
std::vector<double> timeOpening(const AppServices &services, const ProgressData &data)
{
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        TProgressForm form(services);
        form.ShowProgress(QStringLiteral("Anna"), data);
        QCoreApplication::processEvents();
        form.grab();
        times.push_back(elapsedMs(timer));
        checkFilled(form);
    }
    return times;
}

// Choosing one game type after another in an open window, each painted.
std::vector<double> timeChoosingTypes(const AppServices &services, const ProgressData &data)
{
    TProgressForm form(services);
    form.ShowProgress(QStringLiteral("Anna"), data);
    QCoreApplication::processEvents();
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        form.View->TypeCombo->setCurrentIndex(1 + run % GameTypeCount);
        QCoreApplication::processEvents();
        form.grab();
        times.push_back(elapsedMs(timer));
        checkFilled(form);
    }
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    VeskApplication app(argc, argv);
    ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    AppServices services;
    services.dialogs = &dialogs;

    QElapsedTimer timer;
    timer.start();
    const ProgressData data = largeProgress();
    std::printf("made %d games and %d questions (%d answers) in %.0f ms\n", GameCount, QuestionCount,
                QuestionCount * AskedPerQuestion, elapsedMs(timer));

    const std::vector<double> opening = timeOpening(services, data);
    std::printf("opening the progress window: median %.1f ms, first %.1f ms (%d runs; target < 300 ms)\n",
                median(opening), opening.front(), Runs);
    const std::vector<double> choosing = timeChoosingTypes(services, data);
    std::printf("choosing another game type: median %.1f ms (%d runs)\n", median(choosing), Runs);
    return 0;
}
