// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// The game editor on a generated 10,000-question game of each type, in its
// real window (offscreen): how long opening takes until the window has
// painted the table, until every question is checked, and how long one
// keystroke in the line as stored takes, check and repaint included (median
// and 99th percentile of 200 keystrokes).
#include "BenchTiming.h"
#include "GameEditor.h"
#include "GameTableModel.h"
#include "GeneratedGames.h"
#include "Hive.h"
#include "VeskApplication.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHives.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QUndoStack>
#include <cstdio>

namespace {

// Each generated game has this many questions; the keystroke test edits question Questions / 2,
// i.e. 5,000.
constexpr int Questions = 10000;
constexpr int Keystrokes = 200;

// Fills the program folder with what the games need: the bench picture, a one-line Pictures game,
// and the word list in exams/words.txt, its words joined by CRLF. If the word list cannot be
// opened for writing, the run stops at once.
void writeProgramFolder(const QString &folder)
{
    bench::writePicture(folder);
    bench::writeGameFile(folder + GameTypeFolder(GameType::Pictures), QStringLiteral("pic animals 1.vesk"),
                         GameType::Pictures, 1);
    QFile words(folder + QStringLiteral("/exams/words.txt"));
    if (!words.open(QIODevice::WriteOnly))
        qFatal("cannot write the word list");
    words.write(bench::wordList().join(QStringLiteral("\r\n")).toUtf8());
}

} // namespace

int main(int argc, char *argv[])
{
    // Keeps any platform the caller already named and falls back to offscreen otherwise. This must
    // happen before the application object is built, because Qt reads QT_QPA_PLATFORM when that
    // object is constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    VeskApplication app(argc, argv);
    TempHives dir;
    const QString folder = dir.path(QStringLiteral("program"));
    writeProgramFolder(folder);
    ScriptedDialogs dialogs;
    AppServices services;
    services.hives = dir.hives;
    services.dialogs = &dialogs;
    // Records the temporary program folder as the location value under Software\vezezude in the
    // machine hive.
    Hive(services.hives.machine)
        .setValues(SplitKeyPath(QStringLiteral("Software\\vezezude")), {{QStringLiteral("location"), folder}});

    GameEditor editor(services);
    editor.show();
    // Waits until the window is really exposed, so the first game's opening time does not include
    // the window's first exposure.
    if (!QTest::qWaitForWindowExposed(&editor))
        qFatal("the editor is not shown");
    std::printf("%-13s %12s %12s %14s %14s\n", "game type", "open ms", "checked ms", "key median ms", "key p99 ms");
    for (int index = 0; index < GameTypeCount; ++index) {
        const GameType type = GameType(index);
        const QString path = bench::writeGameFile(folder + GameTypeFolder(type),
                                                  QStringLiteral("bench %1.vesk").arg(index), type, Questions);
        QElapsedTimer timer;
        timer.start();
        editor.openFile(path);
        // Repaints the table synchronously, so the open time includes the table actually painted
        // and not just queued for painting.
        editor.Table->viewport()->repaint();
        const double open = elapsedMs(timer);
        // While the problem label still reads Checking…, events are processed so the checks can go
        // on. The checked time runs from the same start as open, so it includes the opening.
        while (editor.ProblemCount->text().startsWith(QStringLiteral("Checking")))
            QCoreApplication::processEvents();
        const double checked = elapsedMs(timer);

        editor.selectQuestion(Questions / 2);
        editor.StoredLine->setFocus();
        // Moves the cursor to the end of the stored line without selecting, so the typed A is
        // appended and Backspace removes it again.
        editor.StoredLine->end(false);
        std::vector<double> keys;
        for (int key = 0; key < Keystrokes; ++key) {
            QElapsedTimer keyTimer;
            keyTimer.start();
            // Alternates A and Backspace, so after the 200 keystrokes (100 pairs) the line is back
            // to its starting text.
            QTest::keyClick(editor.StoredLine, key % 2 == 0 ? Qt::Key_A : Qt::Key_Backspace);
            // Both repaints are synchronous, so each keystroke's time includes painting the table
            // and the line.
            editor.Table->viewport()->repaint();
            editor.StoredLine->repaint();
            keys.push_back(elapsedMs(keyTimer));
        }
        std::printf("%-13s %12.1f %12.1f %14.2f %14.2f\n", qPrintable(GameTypeCaption(type)), open, checked,
                    bench::percentile(keys, 0.5), bench::percentile(keys, 0.99));
        // Marks the undo stack clean after the edits, before the next type's file is opened.
        editor.Undo->setClean();
    }
    return 0;
}
