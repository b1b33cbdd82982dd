// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Plays a generated 1,000-line game of each type through the real main window
// (offscreen) and prints how long an answer click takes until the next
// question is shown, widget updates and painting included (99th percentile),
// with every aid off and again with the aids on. Then times Start Game on a
// 100,000-line game file to its first question.
#include "AnswerBox.h"
#include "GeneratedGames.h"
#include "Hive.h"
#include "ReadingAids.h"
#include "Speaker.h"
#include "VeskApplication.h"
#include "VeskUnit.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHives.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QTabBar>
#include <cstdio>

namespace {

// The box a pupil would click for the right answer of the current step.
int rightBox(TVESKForm &form)
{
    const int box = form.engine().data().RightBox;
    if (form.activeGameType() == GameType::PhraseStyle) {
        const int wide[] = {1, 5, 9};
        return wide[box - 1];
    }
    return box;
}

void selectGame(TVESKForm &form, GameType type, const QString &fileName)
{
    form.VeskPageControl->setCurrentIndex(int(type));
    form.GameFileListBox->setCurrentItem(form.GameFileListBox->findItems(fileName, Qt::MatchExactly).value(0));
}

QString gameName(int type)
{
    return QStringLiteral("bench %1.vesk").arg(type);
}

// Takes what is to be read aloud and says nothing: the speech itself runs on
// the speech module's own thread, so the window's part is what is timed.
class SilentSpeaker : public Speaker
{
public:
    QString unavailableReason() const override { return {}; }
    void say(const QString &text) override { m_said = text; }
    void stop() override {}

private:
    QString m_said;
};

void timeAnswerClicks(TVESKForm &form, const ScriptedDialogs &dialogs)
{
    for (int type = 0; type < GameTypeCount; ++type) {
        // Through another tab, so the list is read afresh.
        form.VeskPageControl->setCurrentIndex((type + 1) % GameTypeCount);
        selectGame(form, GameType(type), gameName(type));
        form.NewGame();
        QCoreApplication::processEvents();
        if (!form.engine().GameRunning)
            qFatal("the game did not start: %s", qPrintable(dialogs.boxes.value(0).text));
        std::vector<double> clicks;
        QElapsedTimer timer;
        while (form.engine().GameRunning) {
            const int line = form.engine().data().LineIndex;
            timer.start();
            form.AnswerClicked(rightBox(form));
            QCoreApplication::processEvents(); // layout and painting of the new question
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (form.engine().data().LineIndex != line || !form.engine().GameRunning)
                clicks.push_back(ms);
        }
        std::printf("  %-13s p99 %.3f ms, median %.3f ms, max %.3f ms\n",
                    qPrintable(GameTypeCaption(GameType(type)) + u':'), bench::percentile(clicks, 0.99),
                    bench::percentile(clicks, 0.5), bench::percentile(clicks, 1.0));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    VeskApplication app(argc, argv);
    TempHives dir;
    const QString folder = dir.path(QStringLiteral("program"));
    bench::writePicture(folder);
    bench::writeGameFile(folder + GameTypeFolder(GameType::Pictures), QStringLiteral("pic animals 1.vesk"),
                         GameType::Pictures, 1);
    QFile words(folder + QStringLiteral("/exams/words.txt"));
    if (!words.open(QIODevice::WriteOnly))
        qFatal("cannot write the word list");
    words.write(bench::wordList().join(QStringLiteral("\r\n")).toUtf8());
    words.close();

    for (int type = 0; type < GameTypeCount; ++type)
        bench::writeGameFile(folder + GameTypeFolder(GameType(type)), gameName(type), GameType(type), 1000);
    const QString big = QStringLiteral("big.vesk");
    bench::writeGameFile(folder + GameTypeFolder(GameType::FiveWords), big, GameType::FiveWords, 100000);

    ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    const HivePaths hives = dir.hives;
    Hive(hives.machine)
        .setValues(SplitKeyPath(QStringLiteral("Software\\vezezude")), {{QStringLiteral("location"), folder}});
    SilentSpeaker speaker;
    AppServices services{hives, &dialogs, {}};
    services.speaker = [&speaker]() -> Speaker & { return speaker; };
    TVESKForm form(services);
    form.PlayerName = QStringLiteral("Bench");
    form.show();
    QCoreApplication::processEvents();

    std::printf("answer click to the next question shown, 1,000-line games, window offscreen (target < 4 ms):\n");
    timeAnswerClicks(form, dialogs);

    // The size is the whole program's scale factor, set when it starts.
    std::printf("the same with high contrast, a reading font, wider spacing and reading aloud (the text too):\n");
    Hive(hives.machine)
        .setValues(SplitKeyPath(QStringLiteral("Software\\vezezude\\settings")),
                   {{SettingValues::ReadQuestionText, qint32(1)}});
    PlayerSettings aids;
    aids.colours = ColourScheme::HighContrast;
    aids.readingFont = QStringLiteral("Andika");
    aids.wideSpacing = true;
    aids.readAloud = true;
    ApplyColourScheme(aids.colours);
    form.applySettings(aids);
    timeAnswerClicks(form, dialogs);
    ApplyColourScheme(ColourScheme::Program);

    form.VeskPageControl->setCurrentIndex(0);
    selectGame(form, GameType::FiveWords, big);
    std::vector<double> starts;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        form.NewGame();
        QCoreApplication::processEvents();
        starts.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("Start Game on a 100,000-line file to the first question shown: median %.1f ms (target < 150 ms)\n",
                bench::percentile(starts, 0.5));
    return 0;
}
