// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "AppServices.h"
#include "GameView.h"
#include "HistoryStore.h"
#include "PlayerSettings.h"
#include "VodaEngine.h"

#include <QWidget>
#include <array>

class AnswerBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTextEdit;
class QTimer;
class ReaderNews;
class TClickFlash;
class TPlayerForm;

// The main window: the command buttons, the six game-type tabs with their
// questions, the game list, the answer boxes, the counters and the status
// bar. It shows what the exam engine decides and runs the game flow around
// it: start-up, Start Game, the clock, the end of a game and Exit.
class TVESKForm : public QWidget, public GameView
{
    Q_OBJECT

public:
    // Reads the program folder and the word list (the window's creation step).
    explicit TVESKForm(const AppServices &services, QWidget *parent = nullptr);
    ~TVESKForm() override;

    // The player window, created after this one and shown by start-up. The
    // About and results windows are shown through ShowAbout and ViewScores.
    void setPlayerWindow(TPlayerForm *player);

    // Gives the movie buttons of window (this one, the About or the results
    // window) their movies below the program folder. Start-up does it for
    // this window; the other two get theirs when they are created.
    void LoadMovies(QWidget *window);

    // Start-up when first shown: movies, installation checks, then the player
    // window. Runs once, from the event loop right after the first show.
    void FormShow();

    // Plays a game file of the given type as a pupil would see it, for a
    // teacher trying out a game: from then on the window keeps no result and
    // no attempt. Call it once start-up has run (after the first show).
    void TryOut(GameType type, const QString &gameFilePath);

    // Reads the current tab's game list again (games a teacher assigned
    // came or went), keeping the chosen game chosen while it is listed.
    void refreshGameList();

    // Commands.
    void NewGame();
    void GameTimerTimer();
    void ShowHelp();
    void VeskPageControlChange(int index);
    // Answer box 1..9 was clicked for a step; see VodaEngine::AnswerClicked.
    void AnswerClicked(int box, StepToken step);
    // Answer box 1..9 was clicked for the step on screen.
    void AnswerClicked(int box);

    // Resetting parts of the window.
    void ShowStartHint() override;
    void ClearChoices() override;
    void ClearCounters() override;
    void ShowDefaultAnswerLayout();
    void ShowEightAnswers();
    void ShowStyleAnswerLayout();

    // Shows the reading texts in the reading font and spacing of settings;
    // the colours and the size are the whole program's.
    void applySettings(const PlayerSettings &settings);
    const PlayerSettings &settings() const { return m_settings; }
    // With reading aloud on, says the instruction of the question on screen
    // (and its text where the machine allows it); nothing between games.
    void sayInstruction();

    VodaEngine &engine() { return m_engine; }
    const QString &ProgramFolder() const { return m_engine.ProgramFolder; }
    QString PlayerName;
    // An installation check failed: at creation (start-up then ends the
    // program) or at a change of tab. The program's exit status tells it.
    bool InstallFailed = false;

    // Components, named as the rest of the program refers to them.
    TClickFlash *NewClickFlash = nullptr;
    TClickFlash *ScoresClickFlash = nullptr;
    TClickFlash *HelpClickFlash = nullptr;
    TClickFlash *AboutClickFlash = nullptr;
    TClickFlash *ExitClickFlash = nullptr;
    QPushButton *SettingsButton = nullptr;
    QListWidget *GameFileListBox = nullptr;
    QTabBar *VeskPageControl = nullptr;
    std::array<QLabel *, GameTypeCount> InstructionLabels{};
    QWidget *ShowPanel = nullptr;
    QLabel *ImageY31 = nullptr;
    // The text boxes exist from the first showing of their tab's sheet on.
    QTextEdit *LastWordMemo = nullptr;
    QTextEdit *FillInRichEdit = nullptr;
    QTextEdit *SynonymRichEdit = nullptr;
    QTextEdit *EmotiveRichEdit = nullptr;
    QTextEdit *StyleRichEdit = nullptr;
    std::array<AnswerBox *, 10> ans{}; // ans[1]..ans[9]
    QLabel *SCL = nullptr;
    QLabel *RCL = nullptr;
    QLabel *WCL = nullptr;
    QLabel *TCL = nullptr;
    std::array<QLabel *, 7> VeskStatusBar{};
    // Right of the last panel, only where a school's results server is set:
    // the games still to be sent to it.
    QLabel *OutboxPanel = nullptr;
    QTimer *GameTimer = nullptr;
    // What a screen reader is told as the game goes on.
    ReaderNews *GameNews = nullptr;

    // Where a school's results server is set: from now on every game is also
    // kept for it, and one status bar panel, right of the last one, is made
    // for the games still to be sent; the program's start-up fills it in.
    QLabel *keepGamesForServer();

    // The program folder's folder of the game type the list shows.
    const QString &gameListFolder() const { return m_gameListFolder; }

    // GameView
    GameType activeGameType() const override;
    void setInstruction(GameType type, const QString &text) override;
    void setQuestionText(GameType type, const QString &text) override;
    void applyMarks(GameType type, const TextMarks &marks) override;
    void setChoiceCaption(int box, const QString &text) override;
    void showPicture(const QImage &picture) override;
    void hidePicture() override;
    void showCounters(const QString &step, const QString &right, const QString &wrong) override;
    void startClock() override;
    void stopClock() override;
    void showGameFileName(const QString &fileName) override;
    void questionShown() override;
    void answerJudged(bool right) override;
    void showMessage(const QString &text) override;
    void GameOver(const Attempt &attempt) override;
    void keepLeftAttempt(const Attempt &attempt) override;

Q_SIGNALS:
    // View Scores: show the results of player without blocking.
    void ViewScores(const QString &player);
    // About: show the About window.
    void ShowAbout();
    // Settings: show the settings of player.
    void ShowSettings(const QString &player);
    // A game's attempt has been kept in the player's history (and, where
    // keepGamesForServer() was called, in the outbox).
    void GameKept();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Stores a finished game's result with its attempt where the rules (or
    // the pupil) want it stored; whether it was.
    bool recordResult(const Attempt &attempt);
    // Keeps a game's attempt in the player's history on its own.
    void keepAttempt(const Attempt &attempt);
    // The attempt with the aids of the settings in force, which its record
    // keeps so that a teacher reads the result in its context.
    Attempt withAidsInForce(const Attempt &attempt) const;
    // Whether games also go to the school's server.
    HistoryStore::Sending m_sending = HistoryStore::Sending::LocalOnly;
    void FormCreate();
    void CloseForInstallProblem();
    void TakeChosenPlayer();
    void pointGameList(GameType type);
    void selectTabQuietly(int index);
    QTextEdit *richTextBox(GameType type) const;
    // The text box of type's sheet, or none before it is built.
    QWidget *textBox(GameType type) const;
    // The counters' values, each named with its caption for screen readers.
    void setCounter(QLabel *counter, const QString &caption, const QString &value);

    // The layout (VeskLayout.cpp).
    void buildLayout();
    void buildButtonPanel();
    void buildPages();
    void buildAnswersPanel();
    void buildStatusBar();
    // The panel of games still to be sent, right of the status bar's last.
    void buildOutboxPanel();
    void showSheet(int index);
    void buildTextBox(GameType type);

    void NewClickFlashMouseDown();
    void ScoresClickFlashMouseDown();
    void AboutClickFlashMouseDown();
    void ExitClickFlashMouseDown();

    AppServices m_services;
    VodaEngine m_engine;
    QStackedWidget *m_sheets = nullptr;
    QString m_gameListFolder;
    // Where the game lists come from, the program folder first (GameRoots).
    QStringList m_gameRoots;
    bool m_shownOnce = false;
    bool m_tryingOut = false;
    PlayerSettings m_settings;
    TPlayerForm *PlayerForm = nullptr;
    // The question as a screen reader is told it: its text, the marks applied
    // to it since, and the last answer's judgement, told with what follows.
    QString m_spokenText;
    TextMarks m_spokenMarks;
    QString m_spokenJudgement;
    // Reading aloud: the question's text is read too (the machine's
    // choice), and a new question's instruction is still to be said.
    bool m_questionTextReadAloud = false;
    bool m_instructionToSay = false;
    // Stops what is being read aloud, without loading speech to do it.
    void stopSpeaking();
};
