// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QLatin1String>
#include <QString>
#include <optional>

// What the save dialog is to offer.
struct SaveFileRequest
{
    QString title;
    // One name filter in Qt's form, description and patterns in brackets:
    // "CSV (Comma delimited)(*.csv)".
    QString filter;
    // Added to a name typed without an extension, without the dot: "csv".
    QString defaultSuffix;
    QString proposedName;
};

// The modal boxes and the save dialog, so that rules can ask the user and
// tests can answer instead. Texts use a single line feed as line break.
class Dialogs
{
public:
    static constexpr QLatin1String InformationCaption{"Information"};
    static constexpr QLatin1String ConfirmCaption{"Confirm"};
    static constexpr QLatin1String InstallationErrorCaption{"Installation Error"};

    virtual ~Dialogs() = default;

    // A box captioned with the application's name, no icon, button OK.
    virtual void showMessage(const QString &text) = 0;
    // A box captioned InformationCaption, information icon, button OK.
    virtual void showInformation(const QString &text) = 0;
    // A box captioned ConfirmCaption, question icon, buttons Yes and No;
    // true only when the user chose Yes.
    virtual bool confirm(const QString &text) = 0;
    // A plain box captioned InstallationErrorCaption, button OK.
    virtual void showInstallationError(const QString &text) = 0;
    // The file chosen in a save dialog, or nothing when the user cancelled.
    // The dialog does not warn about an existing file: the caller asks.
    virtual std::optional<QString> askSaveFileName(const SaveFileRequest &request) = 0;
    // An existing file chosen in an open dialog titled title that offers
    // the files matching filter (in the form of SaveFileRequest::filter),
    // or nothing when the user cancelled.
    virtual std::optional<QString> askOpenFileName(const QString &title, const QString &filter) = 0;
    // A folder chosen in a folder dialog titled title, or nothing when the
    // user cancelled.
    virtual std::optional<QString> askFolder(const QString &title) = 0;
    // A password typed into a prompt showing text, its characters hidden,
    // or nothing when the user cancelled. The caller keeps it in memory only.
    virtual std::optional<QString> askPassword(const QString &text) = 0;
};

// The save of an export as the user meets it: a save dialog titled title,
// with the CSV filter, proposing proposedName; a question before an existing
// file is replaced; text written with WriteExportFile; then a message that
// the file has been saved. Cancel or No writes nothing and shows nothing
// more. A failed write raises WriteExportFile's error.
void SaveExport(Dialogs &dialogs, const QString &title, const QString &proposedName, const QString &text);
