// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QApplication>

class Dialogs;

// The application with its general error handler: an error that escapes an
// event handler abandons that handler's work, its message is shown in a plain
// box, and the program runs on.
class VeskApplication : public QApplication
{
public:
    VeskApplication(int &argc, char **argv);

    void setDialogs(Dialogs *dialogs) { m_dialogs = dialogs; }
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void showError(const QString &message);

    Dialogs *m_dialogs = nullptr;
};
