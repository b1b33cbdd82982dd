// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "VeskApplication.h"

#include "AccessibleRoles.h"

#include "Dialogs.h"
#include "VeskError.h"

VeskApplication::VeskApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The application title: task bar and the caption of plain message boxes.
    setApplicationName(QStringLiteral("VESK Voda"));
    // Lets the desktop show the windows with the menu entry's name and icon.
    setDesktopFileName(QStringLiteral("org.example.vezezude"));
    InstallAccessibleRoles();
}

bool VeskApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const VeskError &error) {
        showError(error.message());
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void VeskApplication::showError(const QString &message)
{
    if (m_dialogs)
        m_dialogs->showMessage(message);
    else
        qWarning("%s", qPrintable(message));
}
