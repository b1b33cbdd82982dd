// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "VersionInfo.h"

#include <QWidget>

class QPlainTextEdit;
class QTextEdit;
class TClickFlash;

// The web site that Visit Website opens.
inline const QString VeskWebsite = QStringLiteral("https://vezezude.example.org/");

// The About window: version lines, a description of the examination the
// program practises for, Visit Website and Close. Created once, then shown
// and hidden; the version lines are rebuilt at every showing.
class TAboutForm : public QWidget
{
    Q_OBJECT

public:
    explicit TAboutForm(VersionResource version = VersionResource::compiledIn(), QWidget *parent = nullptr);
    ~TAboutForm() override;

    QPlainTextEdit *VersionMemo = nullptr;
    QTextEdit *Memo1 = nullptr;
    TClickFlash *LogoClickFlash = nullptr;
    TClickFlash *WebsiteClickFlash = nullptr;
    TClickFlash *CloseClickFlash = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void FormShow();
    void WebsiteClickFlashMouseDown();
    void CloseClickFlashMouseDown();

    VersionResource m_version;
};
