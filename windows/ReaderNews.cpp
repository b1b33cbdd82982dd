// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ReaderNews.h"

ReaderNews::ReaderNews(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReaderNews"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A reader's "showing" state needs a place on screen, however small.
    setGeometry(0, 0, 1, 1);
    setAccessibleName(QStringLiteral("Game news"));
    // Shown with the first news: a notification showing with its window would be
    // read out at every start.
    hide();
}

void ReaderNews::tell(const QString &news)
{
    // Hidden while renamed, so that a reader reading the notification as it shows
    // reads the new news, never the old.
    hide();
    setAccessibleName(news);
    show();
}
