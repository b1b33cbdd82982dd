// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QWidget>

// What a pupil who sees the window takes in at a glance (a question has
// appeared, an answer was judged, the game is over), told to screen readers.
// It draws nothing and takes no clicks or focus. To a reader it is a
// notification (AccessibleRoles) named by its news: each piece of news shows
// it anew, which readers announce as they announce any notification that
// appears, and renames it, which readers that follow it hear as well.
class ReaderNews : public QWidget
{
    Q_OBJECT

public:
    explicit ReaderNews(QWidget *parent);

    void tell(const QString &news);
    QString news() const { return accessibleName(); }
};
