// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ProgressUnit.h"

#include "Dialogs.h"
#include "FormStyle.h"
#include "HistoryStore.h"
#include "KeyboardAccess.h"
#include "ProgressView.h"
#include "RegistryUnit.h"
#include "ResultsExport.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Wide enough for the aids beside the answers, and for a 1,280-pixel
// screen.
constexpr QSize StartSize(1180, 720);

} // namespace

TProgressForm::TProgressForm(const AppServices &services, QWidget *parent) : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("ProgressForm"));
    // A window of its own even when another window owns it.
    setWindowFlag(Qt::Window);
    buildLayout();
}

void TProgressForm::buildLayout()
{
    SetBackground(this, VeskColours::Window);
    setFont(TimesFont(16));
    resize(StartSize);
    CloseOnEscape(this);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(StartSize.width() / 2, StartSize.height() / 2));

    View = new ProgressView(this);
    ExportButton = new QPushButton(QStringLiteral("&Export History"), this);
    ExportButton->setAccessibleName(QStringLiteral("Export History"));
    // Queued, so that an error of the save reaches the application's error
    // handler from the event loop rather than through the button's input
    // handling.
    connect(ExportButton, &QPushButton::clicked, this, &TProgressForm::ExportHistory, Qt::QueuedConnection);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ExportButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(View, 1);
    layout->addLayout(buttons);
}

void TProgressForm::ShowFor(const QString &player)
{
    ShowProgress(player, HistoryStore(m_services.hives.user).progress(player));
}

void TProgressForm::ShowProgress(const QString &player, const ProgressData &data)
{
    setWindowTitle(QStringLiteral("VESK Voda Progress for ") + player);
    View->setProgress(player, data);
    ExportButton->setEnabled(!data.attempts.isEmpty());
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
    // The keys that opened it go on here.
    activateWindow();
}

void TProgressForm::ExportHistory()
{
    SaveExport(*m_services.dialogs, QStringLiteral("VESK Voda Export History"),
               ExportFileName(QStringLiteral("VESK History for "), View->player(), TodayShortDate()),
               HistoryCsv(View->progress().attempts));
}
