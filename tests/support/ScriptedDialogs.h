// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "Dialogs.h"

#include <QCoreApplication>
#include <QList>
#include <QTest>

// Dialogs for tests: records every box and answers confirmations and save
// dialogs from the answers queued beforehand. A question without a queued
// answer fails the running test and is answered No or Cancel.
class ScriptedDialogs : public Dialogs
{
public:
    // The order of these kinds must match the kinds names in toString below, which indexes that
    // array by int(kind).
    enum class Kind { Message, Information, Confirm, InstallationError, SaveFile, Folder, Password, OpenFile };

    // One box as the code under test showed it; tests compare the boxes list against the boxes
    // they expect.
    struct Box
    {
        Kind kind;
        QString caption;
        // The box's text; for a save dialog the proposed name.
        QString text;

        // All three fields must match, so QCOMPARE on two lists of boxes also checks the caption
        // of each.
        bool operator==(const Box &other) const
        {
            return kind == other.kind && caption == other.caption && text == other.text;
        }
    };

    QList<Box> boxes;
    // The whole request of each save dialog, for tests that check more than its title and proposed
    // name.
    QList<SaveFileRequest> saveRequests;
    // Taken front first, one per confirm call; true answers Yes.
    QList<bool> confirmAnswers;
    // A path, or nothing for Cancel.
    QList<std::optional<QString>> saveAnswers;
    // A folder, a file to open or a password, or nothing for Cancel.
    QList<std::optional<QString>> folderAnswers;
    QList<std::optional<QString>> openAnswers;
    QList<std::optional<QString>> passwordAnswers;

    void showMessage(const QString &text) override
    {
        boxes.append({Kind::Message, QCoreApplication::applicationName(), text});
    }
    void showInformation(const QString &text) override { boxes.append({Kind::Information, InformationCaption, text}); }
    bool confirm(const QString &text) override
    {
        boxes.append({Kind::Confirm, ConfirmCaption, text});
        // Without a queued answer the test is marked failed, but the call still returns No so the
        // code under test runs on.
        if (confirmAnswers.isEmpty()) {
            failUnscripted("confirmation", text);
            return false;
        }
        return confirmAnswers.takeFirst();
    }
    void showInstallationError(const QString &text) override
    {
        boxes.append({Kind::InstallationError, InstallationErrorCaption, text});
    }
    std::optional<QString> askSaveFileName(const SaveFileRequest &request) override
    {
        // The box is recorded before the answer is looked up, so even an unscripted dialog appears
        // in boxes.
        boxes.append({Kind::SaveFile, request.title, request.proposedName});
        saveRequests.append(request);
        if (saveAnswers.isEmpty()) {
            failUnscripted("save dialog", request.title);
            return std::nullopt;
        }
        return saveAnswers.takeFirst();
    }

    // The second argument is ignored, so tests cannot check it.
    std::optional<QString> askOpenFileName(const QString &title, const QString &) override
    {
        boxes.append({Kind::OpenFile, title, QString()});
        if (openAnswers.isEmpty()) {
            failUnscripted("open dialog", title);
            return std::nullopt;
        }
        return openAnswers.takeFirst();
    }

    std::optional<QString> askFolder(const QString &title) override
    {
        boxes.append({Kind::Folder, title, QString()});
        if (folderAnswers.isEmpty()) {
            failUnscripted("folder dialog", title);
            return std::nullopt;
        }
        return folderAnswers.takeFirst();
    }
    std::optional<QString> askPassword(const QString &text) override
    {
        // Like showMessage, the caption is the application name and not a fixed caption.
        boxes.append({Kind::Password, QCoreApplication::applicationName(), text});
        if (passwordAnswers.isEmpty()) {
            failUnscripted("password prompt", text);
            return std::nullopt;
        }
        return passwordAnswers.takeFirst();
    }

private:
    static void failUnscripted(const char *what, const QString &text)
    {
        const QByteArray message = QByteArray("No scripted answer for the ") + what + ": " + text.toUtf8();
        // The failure is reported at this header's file and line, with the question's text in the
        // message to tell which one it was.
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    }
};

// QTest calls this overload to print a Box when QCOMPARE fails, and deletes the copy made by
// qstrdup.
inline char *toString(const ScriptedDialogs::Box &box)
{
    // Listed in Kind's order.
    static const char *const kinds[] = {"Message",  "Information", "Confirm",  "InstallationError",
                                        "SaveFile", "Folder",      "Password", "OpenFile"};
    const QByteArray text = QByteArray(kinds[int(box.kind)]) + " [" + box.caption.toUtf8() + "] " + box.text.toUtf8();
    return qstrdup(text.constData());
}
