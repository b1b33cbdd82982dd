// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>

namespace {

bool StaysOnTop(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// The windows of the program on screen (no menus or tips).
QList<QWidget *> ShownWindows()
{
    QList<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            shown.append(widget);
    }
    return shown;
}

// The window a dialog is shown over. A modal window that is open is where
// the user works, so the dialog goes over it. Otherwise a window that stays
// on top (About, results) would cover a dialog over any other window, so it
// goes over that one; otherwise over the active window.
QWidget *OwnerWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    QWidget *active = QApplication::activeWindow();
    if (active && StaysOnTop(active))
        return active;
    const QList<QWidget *> shown = ShownWindows();
    const auto onTop = std::find_if(shown.begin(), shown.end(), StaysOnTop);
    return onTop != shown.end() ? *onTop : active;
}

// A dialog is modal: hidden under a window of the program it would block that
// window with nothing visible to answer. While some window stays on top, so
// does the dialog, and the window system puts the newer one above.
void KeepAboveTheProgram(QDialog &dialog)
{
    const QList<QWidget *> shown = ShownWindows();
    if (std::any_of(shown.begin(), shown.end(), StaysOnTop))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
}

QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString &caption, const QString &text,
                                    QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, OwnerWindow());
    KeepAboveTheProgram(box);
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
    return showBox(QMessageBox::Question, ConfirmCaption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::showInstallationError(const QString &text)
{
    showBox(QMessageBox::NoIcon, InstallationErrorCaption, text, QMessageBox::Ok);
}

std::optional<QString> QtDialogs::askSaveFileName(const SaveFileRequest &request)
{
    QFileDialog dialog(OwnerWindow(), request.title, QString(), request.filter);
    KeepAboveTheProgram(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::askOpenFileName(const QString &title, const QString &filter)
{
    QFileDialog dialog(OwnerWindow(), title, QString(), filter);
    KeepAboveTheProgram(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::askFolder(const QString &title)
{
    QFileDialog dialog(OwnerWindow(), title);
    KeepAboveTheProgram(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::askPassword(const QString &text)
{
    QInputDialog dialog(OwnerWindow());
    KeepAboveTheProgram(dialog);
    dialog.setWindowTitle(QApplication::applicationName());
    dialog.setLabelText(text);
    dialog.setTextEchoMode(QLineEdit::Password);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}
