// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Dialogs.h"

// The dialogs on screen: message boxes and the file dialog of Qt, modal and
// above every window of the program.
class QtDialogs : public Dialogs
{
public:
    void showMessage(const QString &text) override;
    void showInformation(const QString &text) override;
    bool confirm(const QString &text) override;
    void showInstallationError(const QString &text) override;
    std::optional<QString> askSaveFileName(const SaveFileRequest &request) override;
    std::optional<QString> askOpenFileName(const QString &title, const QString &filter) override;
    std::optional<QString> askFolder(const QString &title) override;
    std::optional<QString> askPassword(const QString &text) override;
};
