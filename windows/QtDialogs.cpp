// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString &caption, const QString &text,
                                    QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void QtDialogs::showMessage(const QString &text)
{
    showBox(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok);
}

void QtDialogs::showInformation(const QString &text)
{
    showBox(QMessageBox::Information, InformationCaption, text, QMessageBox::Ok);
}

bool QtDialogs::confirm(const QString &text)
{
    return showBox(QMessageBox::Question, ConfirmCaption, text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void QtDialogs::showInstallationError(const QString &text)
{
    showBox(QMessageBox::NoIcon, InstallationErrorCaption, text, QMessageBox::Ok);
}

std::optional<QString> QtDialogs::askSaveFileName(const SaveFileRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, QString(), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
