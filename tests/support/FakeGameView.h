// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "GameView.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

// A GameView that shows nothing and remembers everything: the current state
// of each element, and a log of every call in order (for checks of order).
class FakeGameView : public GameView
{
public:
    // One applyMarks call: the game type whose text was marked and the marks given for it, kept in
    // call order in markCalls.
    struct MarkCall
    {
        GameType type;
        TextMarks marks;
    };

    // Returned by activeGameType; tests set it to choose which game type the view reports as
    // active.
    GameType activeType = GameType::Pictures;

    // One entry per logged call, in call order; captions, counters and the file name are written
    // into the entry, so a check can compare each with one string.
    QStringList calls;
    std::array<QString, GameTypeCount> instructions;
    std::array<QString, GameTypeCount> questionTexts;
    QVector<MarkCall> markCalls;
    std::array<QString, 10> captions; // element k is answer box k
    // Counts every caption write, even one that repeats the text already there.
    int captionWrites = 0;
    QImage picture;
    bool pictureVisible = false;
    QString step, right, wrong;
    bool clockRunning = false;
    QString gameFileName;
    QStringList messages;
    int gameOvers = 0;
    QVector<Attempt> attempts; // every attempt handed over, finished or left
    // Set by ShowStartHint and cleared by any later setInstruction, so it tells whether the hint
    // was shown after the last instruction.
    bool startHintShown = false;
    // Kept out of the call log: the questions whose every part was on screen
    // (the captions at that moment) and each judgement, in order.
    QVector<std::array<QString, 10>> questionsShown;
    QVector<bool> judgements;

    GameType activeGameType() const override { return activeType; }

    // Empties the captions and every type's question text, but leaves instructions, the picture
    // and the counters as they were.
    void ClearChoices() override
    {
        calls << QStringLiteral("ClearChoices");
        captions.fill(QString());
        questionTexts.fill(QString());
    }
    void ClearCounters() override
    {
        // Clears the three counter texts; only showCounters fills them again.
        calls << QStringLiteral("ClearCounters");
        step.clear();
        right.clear();
        wrong.clear();
    }
    void ShowStartHint() override
    {
        calls << QStringLiteral("ShowStartHint");
        startHintShown = true;
    }
    void setInstruction(GameType type, const QString &text) override
    {
        calls << QStringLiteral("setInstruction");
        instructions[size_t(type)] = text;
        startHintShown = false;
    }
    void setQuestionText(GameType type, const QString &text) override
    {
        calls << QStringLiteral("setQuestionText");
        questionTexts[size_t(type)] = text;
    }
    void applyMarks(GameType type, const TextMarks &marks) override
    {
        calls << QStringLiteral("applyMarks");
        markCalls.append({type, marks});
    }
    void setChoiceCaption(int box, const QString &text) override
    {
        calls << QStringLiteral("setChoiceCaption %1 %2").arg(box).arg(text);
        // at() throws std::out_of_range for a box outside 0 to 9 instead of writing past the
        // array.
        captions.at(size_t(box)) = text;
        ++captionWrites;
    }
    void showPicture(const QImage &image) override
    {
        calls << QStringLiteral("showPicture");
        picture = image;
        pictureVisible = true;
    }
    void hidePicture() override
    {
        // The last picture is kept; only the flag says it is hidden.
        calls << QStringLiteral("hidePicture");
        pictureVisible = false;
    }
    void showCounters(const QString &stepText, const QString &rightText, const QString &wrongText) override
    {
        calls << QStringLiteral("showCounters %1 %2 %3").arg(stepText, rightText, wrongText);
        step = stepText;
        right = rightText;
        wrong = wrongText;
    }
    void startClock() override
    {
        calls << QStringLiteral("startClock");
        clockRunning = true;
    }
    void stopClock() override
    {
        calls << QStringLiteral("stopClock");
        clockRunning = false;
    }
    void showGameFileName(const QString &fileName) override
    {
        calls << QStringLiteral("showGameFileName ") + fileName;
        gameFileName = fileName;
    }
    // Copies all ten captions as they stand, so a later ClearChoices does not change what this
    // question showed.
    void questionShown() override { questionsShown << captions; }
    void answerJudged(bool right) override { judgements << right; }
    void showMessage(const QString &text) override
    {
        calls << QStringLiteral("showMessage");
        messages << text;
    }
    // Both a finished game and a left one land in attempts; only this one counts towards
    // gameOvers, so attempts.size() minus gameOvers gives the left ones.
    void GameOver(const Attempt &attempt) override
    {
        calls << QStringLiteral("GameOver");
        ++gameOvers;
        attempts << attempt;
    }
    void keepLeftAttempt(const Attempt &attempt) override
    {
        calls << QStringLiteral("keepLeftAttempt");
        attempts << attempt;
    }

    // The last marks applied, or none.
    TextMarks lastMarks() const { return markCalls.isEmpty() ? TextMarks{} : markCalls.last().marks; }
};
