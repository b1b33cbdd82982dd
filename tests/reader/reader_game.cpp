// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// The pupils' main window in a throw-away installation, played one step per
// line read from standard input, for a test that listens to it as a screen
// reader does:
//   start   starts a two-question Synonyms game
//   right   answers the question on screen with its right box
//   wrong   answers it with a wrong box
//   quit    ends the program
// Each step done is confirmed by a line "done <step>" on standard output.
#include "PlayerUnit.h"
#include "VeskApplication.h"
#include "VeskProgram.h"
#include "VeskUnit.h"
#include "support/ProgramFixture.h"

#include <QListWidget>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {

const QString GameName = QStringLiteral("syn reader.vesk");
const QByteArray GameLines = "huge|enormous|tiny|quick|pale|The whale was huge and grey.\r\n"
                             "angry|cross|sleepy|hollow|shiny|The farmer was angry.\r\n";

void startGame(TVESKForm &form)
{
    form.VeskPageControl->setCurrentIndex(int(GameType::Synonyms));
    const QList<QListWidgetItem *> found = form.GameFileListBox->findItems(GameName, Qt::MatchExactly);
    if (found.isEmpty())
        qFatal("the test game is not listed");
    form.GameFileListBox->setCurrentItem(found.first());
    form.NewGame();
}

// A Synonyms question's right box is the engine's; any other shown box is wrong.
void answer(TVESKForm &form, bool right)
{
    const int rightBox = form.engine().data().RightBox;
    form.AnswerClicked(right ? rightBox : rightBox % 4 + 1);
}

bool runStep(TVESKForm &form, const QByteArray &step)
{
    if (step == "start")
        startGame(form);
    else if (step == "right" || step == "wrong")
        answer(form, step == "right");
    else if (step == "quit")
        return false;
    else
        qFatal("unknown step %s", step.constData());
    std::printf("done %s\n", step.constData());
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const QTemporaryDir home;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.filePath(QString::fromLatin1(name)).toLocal8Bit());
    VeskApplication app(argc, argv);
    ProgramFixture fixture;
    fixture.writeFile(QStringLiteral("exams/synonym/") + GameName, GameLines);

    VeskProgram program;
    if (!program.create(fixture.services))
        qFatal("the windows could not be created");
    TVESKForm &form = *program.mainWindow();
    form.show();
    QCoreApplication::processEvents(); // start-up, which shows the player window
    program.playerWindow()->hide();
    form.PlayerName = QStringLiteral("Ada");

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, got);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            if (!runStep(form, pending.left(end).trimmed()))
                app.quit();
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
