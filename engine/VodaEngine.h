// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "AttemptRecorder.h"
#include "Fields.h"
#include "GameData.h"
#include "GameText.h"
#include "GameType.h"
#include "GameView.h"
#include "RandomGenerator.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// How the text boxes draw the marks of a question: in blue (the program's
// own colours), or in the colour scheme's text colour, told apart by their
// underline and weight alone (high contrast, the desktop's colours).
enum class MarkColour {
    Blue,
    SchemeText,
};

// The instruction of a game type as the pupil reads it: the program's own
// words where the marks are blue; elsewhere the same sentences without the
// colour, which the pupil would look for in vain.
QString InstructionOf(GameType type, MarkColour marks);

// Plays a game: builds the question of each line, judges the answers, counts
// the steps and the time, and decides when the game ends. It owns the game
// state and shows everything through a GameView; the main window owns the
// engine and forwards its clicks, ticks and tab changes to it.
class VodaEngine
{
public:
    explicit VodaEngine(GameView &view, RandomGenerator::SeedSource seedSource = {},
                        AttemptClock attemptClock = AttemptClock::system());

    // Fields the main window shares with the engine.
    QString ProgramFolder; // no trailing "/"
    QStringList WordList;
    bool GameRunning = false;
    QString GameFileName; // full path of the loaded game file
    int32_t AnswerCount = 0;
    uint8_t RotateSlot = 1; // runs on over all games of a program run
    int32_t BlankPos = 0;
    // How the window draws the marks; the instructions follow it.
    MarkColour Marks = MarkColour::Blue;

    TGameData &data() { return m_data; }
    const TGameData &data() const { return m_data; }
    RandomGenerator &random() { return m_random; }
    const GameText &gameText() const { return m_gameText; }

    // Starts a game with a game file (the window has checked that one is
    // selected): loads it, has the view show its name and builds the first
    // question. A file that cannot be read, has no line, or holds a line
    // whose question cannot be built is reported through the view and leaves
    // no game running and no question on screen.
    void NewGame(const QString &gameFilePath);
    // Builds the question of a line; a line index at or past the last line
    // ends the game and hands over to GameView::GameOver.
    void BuildStep(int lineIndex);
    // The step on screen. It changes whenever a step is answered and whenever
    // a game is started or left, so a press can name the step it was made for.
    StepToken currentStep() const { return m_currentStep; }
    // An answer box (1..9) was clicked for a step; counts only while a game
    // runs and that step is still on screen. A click handled after its step
    // has been answered (the second press of a double-click, a press that
    // arrived before the first was handled) is dropped, so it cannot answer
    // a step the pupil has not seen.
    void AnswerClicked(int box, StepToken step);
    // An answer box was clicked for the step on screen.
    void AnswerClicked(int box) { AnswerClicked(box, currentStep()); }
    // One clock tick: one more second; gives the clock text to show.
    QString GameTimerTimer();
    // The pupil left the game (a tab change, Exit): no result is recorded,
    // the attempt is kept as left.
    void AbandonGame();

private:
    void buildPictures(const TFields &fields);
    void buildOneWord(TFields &fields);
    void buildFiveWords(TFields &fields);
    void buildSynonyms(const TFields &fields);
    void buildEmotiveWord(const TFields &fields);
    void buildPhraseStyle(const TFields &fields);

    void setTagsToSlotNumbers();
    void clearTags();
    void drawWrongChoices(int firstSlot, int lastSlot);
    bool isPlaced(const QString &choice, int slotsFilled) const;
    void showChoices(int count);
    bool showPictureOf(const QString &pictureName);
    void showStyleChoicePoint(int choicePoint, TextMarks marks);

    void showCaption(int box, const QString &caption);
    int rightBox(GameType type) const;
    void recordAnswer(GameType type, int box, bool right);
    // Ends the attempt of a game that is being left, if one is running.
    void leaveAttempt();
    QString stepText(GameType type) const;
    void moveOn(GameType type);
    void endGame();
    void endWithFileFault(const QString &problem);
    void endWithMessage(const QString &message);

    GameView &m_view;
    TGameData m_data;
    RandomGenerator m_random;
    GameText m_gameText;
    // The text of the current question, as shown; Five Words and Phrase Style
    // marks are found in it.
    QString m_questionText;
    StepToken m_currentStep = 0;
    // What each answer box shows (index 1..9), for the attempt's answers.
    std::array<QString, 10> m_captions;
    AttemptRecorder m_attempt;
};

// The clock text of a number of seconds: minutes, ":", seconds, each with
// at least two digits ("03:07"; "100:05" after 100 minutes).
QString ClockText(int seconds);
