// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Progress.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QTableWidget;
class TimeChart;
struct ChartLine;

// The pupil's progress for one game type or all of them: the success rate
// and the pace of every game over time, the last games and the questions
// answered wrong most often. It shows the data it is given and reads nothing
// itself, so that the pupil's own window and a teacher's window can show
// progress from wherever it comes.
class ProgressView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int LastGameCount = 50;
    static constexpr int HardestQuestionCount = 20;

    // One chart: the games as a line with a marker per game, and the best
    // and the average as horizontal lines across it.
    struct Chart
    {
        TimeChart *view = nullptr;
        ChartLine *games = nullptr;
        ChartLine *best = nullptr;
        ChartLine *average = nullptr;
    };

    explicit ProgressView(QWidget *parent = nullptr);

    void setProgress(const QString &player, const ProgressData &data);
    const QString &player() const { return m_player; }
    const ProgressData &progress() const { return m_data; }

    // "All game types" first, then the six types in their tab order.
    QComboBox *TypeCombo = nullptr;
    // Shown instead of everything below the type choice when there is no game
    // to show.
    QLabel *EmptyLabel = nullptr;
    Chart SuccessChart;
    Chart PaceChart;
    QLabel *LastGamesLabel = nullptr;
    QTableWidget *LastGamesTable = nullptr;
    QLabel *HardestLabel = nullptr;
    QTableWidget *HardestTable = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    Chart makeChart(const QString &accessibleName, const QString &valueFormat);
    TypeFilter chosenFilter() const;
    void showChosenType();
    void fitAids();
    void fillChart(Chart &chart, const QString &title, const ProgressSeries &series, const QString &summary,
                   double valueCeiling);
    void fillHardest(TypeFilter filter);

    QString m_player;
    ProgressData m_data;
    QWidget *m_content = nullptr;
};
