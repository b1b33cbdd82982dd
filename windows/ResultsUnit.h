// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "AppServices.h"

#include <QWidget>

class QFrame;
class QLabel;
class QTableWidget;
class ResultSummary;
class TClickFlash;
class TProgressForm;

// The results window: every stored result of a player, one row per game
// file, the sums and success rates per game type, and the overall success
// rate; Export Results and Export Totals save the two tables as CSV files,
// and Progress opens the player's progress window.
// Created once and shown without blocking the other windows. It reads the
// store each time it becomes visible and never writes to it.
class TResultsForm : public QWidget
{
    Q_OBJECT

public:
    explicit TResultsForm(const AppServices &services, QWidget *parent = nullptr);
    ~TResultsForm() override;

    // The player whose results the next showing fills in.
    QString PlayerName;
    // The player whose results the tables show; the exports are named after
    // this one.
    QString ShownPlayer;

    QFrame *Panel1 = nullptr;
    // Both tables keep their header in the horizontal header, so their rows
    // 0.. are the data rows.
    QTableWidget *ScoresStringGrid = nullptr;
    QTableWidget *AveragesStringGrid = nullptr;
    QLabel *ResultsLabel = nullptr;
    TClickFlash *ResultsClickFlash = nullptr;
    TClickFlash *TotalsClickFlash = nullptr;
    TClickFlash *CloseClickFlash = nullptr;
    TClickFlash *ProgressClickFlash = nullptr;
    // Made when Progress is first pressed; this window owns it.
    TProgressForm *ProgressForm = nullptr;

    // Shows the window for player without blocking. When it is already
    // visible it only comes to the front and keeps what it shows.
    void ShowFor(const QString &player);

    // Ask for a file name and save the scores or the averages table there.
    void ExportResults();
    void ExportTotals();
    // Opens the progress window for the player whose results are shown.
    void ShowProgress();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void ShowResults();
    QStringList listResults() const;
    void fillScores(const QStringList &games, ResultSummary &summary);
    void fillAverages(const ResultSummary &summary);
    void clearTables();
    void exportTable(const QTableWidget &table, const QString &leadingWords, const QString &title);

    AppServices m_services;
};
