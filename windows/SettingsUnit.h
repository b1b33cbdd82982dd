// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "PlayerSettings.h"

#include <QDialog>
#include <QSize>

class QCheckBox;
class QComboBox;
class QLabel;

// The fonts offered for reading, by family: the program's own first (""),
// then those of the fonts made for easy reading that are installed.
QStringList ReadingFontChoices();

// The largest of SizePercents at which a window of the size window at 100 %
// fits in screen (the room a screen gives at 100 %); 0 when none does.
int LargestFittingSize(const QSize &window, const QSize &screen);
// Why the window at percent does not fit in screen, naming the largest size
// that does; "" when it fits.
QString SizeFitNote(int percent, const QSize &window, const QSize &screen);

// A pupil's settings window: size, colours, reading font and spacing, and
// reading aloud.
// It lays its controls out by itself, so it fits at every size; OK (or
// Enter) takes the choice, Cancel (or Escape) leaves it. Who opens it keeps
// and applies the choice (chosen()) on accepted().
class TSettingsForm : public QDialog
{
    Q_OBJECT

public:
    TSettingsForm(const QString &player, const PlayerSettings &settings, QWidget *parent = nullptr);

    // The settings as the controls show them now.
    PlayerSettings chosen() const;
    // Keeps the size as it is, telling why.
    void holdSize(const QString &why);
    // Tells beside the size when the chosen one does not fit in screen (the
    // room it gives at 100 %) with a main window of the size window.
    void showScreenRoom(const QSize &window, const QSize &screen);
    // Keeps reading aloud as it is (it cannot be heard here), telling why.
    void holdReadAloud(const QString &why);

    QComboBox *SizeBox = nullptr;
    QComboBox *ColoursBox = nullptr;
    QComboBox *FontBox = nullptr;
    QCheckBox *SpacingBox = nullptr;
    QCheckBox *ReadAloudBox = nullptr;
    // Why a size takes effect only later, or nothing.
    QLabel *SizeNote = nullptr;
    // Why the chosen size does not fit in the screen, or nothing.
    QLabel *FitNote = nullptr;
    // Why reading aloud cannot be chosen, or nothing.
    QLabel *ReadAloudNote = nullptr;

private:
    void showSettings(const PlayerSettings &settings);
    void showFit();

    QSize m_window;
    QSize m_screen;
};
