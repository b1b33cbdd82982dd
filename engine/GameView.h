// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Attempt.h"
#include "GameType.h"
#include "TextMarks.h"

#include <QImage>
#include <QString>

// What the exam engine needs of the window that shows a game. The engine
// decides everything (texts, choices, marks, counters, when the clock runs);
// the window only shows what it is told. Answer boxes are numbered 1..9.
class GameView
{
public:
    virtual ~GameView() = default;

    // The game type of the active tab at this moment.
    virtual GameType activeGameType() const = 0;

    // Empties the captions of the nine answer boxes and the five text boxes.
    virtual void ClearChoices() = 0;
    // Empties the step, right, wrong and time counters and status panels 2 to 5.
    virtual void ClearCounters() = 0;
    // Puts the start hint into all six instruction labels.
    virtual void ShowStartHint() = 0;

    virtual void setInstruction(GameType type, const QString &text) = 0;
    // The text of the game type's text box (not used for Pictures).
    virtual void setQuestionText(GameType type, const QString &text) = 0;
    // Applies marks, in order, to the game type's text box.
    virtual void applyMarks(GameType type, const TextMarks &marks) = 0;
    virtual void setChoiceCaption(int box, const QString &text) = 0;

    // Shows a picture centred and unscaled in the picture box and makes the
    // box visible; hidePicture hides it.
    virtual void showPicture(const QImage &picture) = 0;
    virtual void hidePicture() = 0;

    // The step, right and wrong counters and their status bar panels.
    virtual void showCounters(const QString &step, const QString &right, const QString &wrong) = 0;

    virtual void startClock() = 0;
    virtual void stopClock() = 0;

    // The file name (no folder) of the game file just read for a new game.
    // A view without a place for it ignores it.
    virtual void showGameFileName(const QString &fileName) { Q_UNUSED(fileName) }

    // Every part of a question (or of its next blank or choice point) is on
    // screen: instruction, text, marks and choices. A view that tells a
    // screen reader what appeared does it here.
    virtual void questionShown() {}
    // An answer has been judged and the counters show it; the next question
    // (or the end of the game) follows.
    virtual void answerJudged(bool right) { Q_UNUSED(right) }

    // A plain message box with the application title; returns when closed.
    virtual void showMessage(const QString &text) = 0;

    // The last line has been answered: tell the pupil and record the result
    // together with the game's attempt. The engine has already stopped the
    // clock and cleared GameRunning.
    virtual void GameOver(const Attempt &attempt) = 0;
    // A game was left before its end (another tab, another Start Game, Exit,
    // a fault in the file): keep its attempt.
    virtual void keepLeftAttempt(const Attempt &attempt) = 0;
};
