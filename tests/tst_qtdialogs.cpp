// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "KeyboardAccess.h"
#include "QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// Once the modal dialog of type T is on screen, hands it to handle, which
// must close it.
template<typename T>
void whenShown(std::function<void(T *)> handle)
{
    // A zero-timeout single shot runs the lambda the next time events are processed, which is
    // after the dialog call below has put its dialog up and is waiting, so the active modal widget
    // is by then that dialog.
    QTimer::singleShot(0, [handle] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        // On failure QVERIFY2 records it and returns from this lambda only, so handle is not
        // called for a missing or wrong kind of dialog.
        QVERIFY2(dialog, "no modal dialog of the expected kind is shown");
        handle(dialog);
    });
}

// Dialog chooses which m_dialogs call the last test makes, and Windows chooses which windows are
// open before that call.
enum class Dialog { Information, Confirm, SaveFile };
enum class Windows { MainOnly, AboutOverMain, ModalOverMain };

} // namespace

// Both enums need a metatype declaration so QTest::addColumn and QFETCH can carry them as data
// columns.
Q_DECLARE_METATYPE(Dialog)
Q_DECLARE_METATYPE(Windows)

class TestQtDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void messageBoxes_data();
    void messageBoxes();
    void confirm_data();
    void confirm();
    void saveDialogChoosesWithoutOverwriteWarning();
    void saveDialogCancelled();
    void keysGoBackToTheWindowAfterADialog();
    void keysGoBackAfterAWindowsOwnDialog();
    void dialogsShowAboveEveryWindow_data();
    void dialogsShowAboveEveryWindow();

private:
    // One QtDialogs instance serves every test function and data row.
    QtDialogs m_dialogs;
};

void TestQtDialogs::initTestCase()
{
    // Test mode points QStandardPaths at test locations, so nothing the dialogs read or write
    // touches the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    // The application name is what the "plain" row expects as the caption of a box from
    // showMessage.
    QApplication::setApplicationName("VESK Voda");
}

void TestQtDialogs::messageBoxes_data()
{
    // kind indexes the show array in messageBoxes, and icon is kept as an int so it can be
    // compared with the box's icon.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");

    QTest::newRow("plain") << 0 << "VESK Voda" << int(QMessageBox::NoIcon);
    QTest::newRow("information") << 1 << "Information" << int(QMessageBox::Information);
    QTest::newRow("installation error") << 2 << "Installation Error" << int(QMessageBox::NoIcon);
}

void TestQtDialogs::messageBoxes()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(int, icon);

    const QString text = "Please select a Player\nor Create a New One";
    bool seen = false;
    // seen proves the handler ran; without it, a box that never appeared would leave every
    // QCOMPARE unchecked and the test would pass.
    whenShown<QMessageBox>([&](QMessageBox *box) {
        seen = true;
        // The box is closed before any check, because a failing QCOMPARE returns from the lambda
        // and would otherwise leave the modal box open with nothing to close it.
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        if (ok)
            ok->click();
        else
            box->reject();
        QCOMPARE(box->windowTitle(), caption);
        QCOMPARE(box->text(), text);
        QCOMPARE(int(box->icon()), icon);
        // All three kinds must offer exactly one Ok button.
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    });
    const std::function<void(const QString &)> show[] = {
        [this](const QString &t) { m_dialogs.showMessage(t); },
        [this](const QString &t) { m_dialogs.showInformation(t); },
        [this](const QString &t) { m_dialogs.showInstallationError(t); },
    };
    // For example the row "information" has kind 1, so showInformation is called with the text.
    show[kind](text);
    QVERIFY(seen);
}

void TestQtDialogs::confirm_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("confirmed");

    QTest::newRow("Yes") << "Yes" << true;
    QTest::newRow("No") << "No" << false;
    QTest::newRow("Escape") << "Escape" << false;
}

void TestQtDialogs::confirm()
{
    QFETCH(QString, answer);
    QFETCH(bool, confirmed);

    // Caption, icon and buttons are read before answering, and the checks come after, so a failing
    // check cannot leave the box open.
    whenShown<QMessageBox>([&](QMessageBox *box) {
        const QString caption = box->windowTitle();
        const int icon = int(box->icon());
        const QMessageBox::StandardButtons buttons = box->standardButtons();
        if (answer == "Yes")
            box->button(QMessageBox::Yes)->click();
        else if (answer == "No")
            box->button(QMessageBox::No)->click();
        else
            QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(caption, "Confirm");
        QCOMPARE(icon, int(QMessageBox::Question));
        QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    });
    QCOMPARE(m_dialogs.confirm("The file already exists.\nDo you want to overwrite it?"), confirmed);
}

void TestQtDialogs::saveDialogChoosesWithoutOverwriteWarning()
{
    // The temporary directory and the empty file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString existing = dir.filePath("VESK Results for Anna 6-12-2026.csv");
    QFile file(existing);
    // The file must already exist, so that accepting its name is a case where an overwrite warning
    // could appear.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        const QString title = dialog->windowTitle();
        const QStringList filters = dialog->nameFilters();
        const QString suffix = dialog->defaultSuffix();
        const bool save = dialog->acceptMode() == QFileDialog::AcceptSave;
        // DontConfirmOverwrite is expected set, since a warning box raised on accept would have no
        // handler to close it.
        const bool quiet = dialog->testOption(QFileDialog::DontConfirmOverwrite);
        // The proposed name is the fourth field plus the suffix, "VESK Results for Anna 6-12-2026"
        // plus ".csv"; only its end is checked because the directory part is not fixed.
        const QStringList proposed = dialog->selectedFiles();
        dialog->selectFile(existing);
        static_cast<QDialog *>(dialog)->accept();
        QCOMPARE(title, "VESK Voda Export Results");
        QCOMPARE(filters, QStringList{"CSV (Comma delimited)(*.csv)"});
        QCOMPARE(suffix, "csv");
        QVERIFY(save);
        QVERIFY(quiet);
        QCOMPARE(proposed.size(), 1);
        QVERIFY2(proposed.first().endsWith("/VESK Results for Anna 6-12-2026.csv"), qPrintable(proposed.first()));
    });
    // The braced fields are the title, name filter, default suffix and proposed base name, as the
    // checks in the handler read them back.
    const auto chosen = m_dialogs.askSaveFileName(
        {"VESK Voda Export Results", "CSV (Comma delimited)(*.csv)", "csv", "VESK Results for Anna 6-12-2026"});
    QCOMPARE(chosen, std::optional<QString>(existing));
}

void TestQtDialogs::saveDialogCancelled()
{
    // Rejecting the file dialog must make askSaveFileName return no name at all.
    whenShown<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    QCOMPARE(m_dialogs.askSaveFileName({"VESK Voda Export Result Totals", "CSV (Comma delimited)(*.csv)", "csv",
                                        "VESK Results Totals for Anna"}),
             std::nullopt);
}

void TestQtDialogs::keysGoBackToTheWindowAfterADialog()
{
    QWidget main;
    main.show();
    main.activateWindow();
    // The main window must be active first, so that the check after the box shows the keys came
    // back to it.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    whenShown<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
    m_dialogs.showInformation("Congratulations!\nThe Game is Over\nPlay another game!");
    // Waiting for activation gives the window system time to hand activation back after the box
    // closes.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QCOMPARE(QApplication::activeWindow(), &main);
}

// A window's own dialog (the settings, "Assign to class") hands the keys
// back as the message boxes do, when it is closed by Escape.
void TestQtDialogs::keysGoBackAfterAWindowsOwnDialog()
{
    QWidget main;
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // The dialog is a child of main and deletes itself on close, so it must not be used after
    // Escape.
    auto *dialog = new QDialog(&main);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    KeysBackAfter(dialog);
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // Escape rejects the dialog, which closes it, and the checks then require main to be active
    // again.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QCOMPARE(QApplication::activeWindow(), &main);
}

void TestQtDialogs::dialogsShowAboveEveryWindow_data()
{
    QTest::addColumn<Windows>("windows");
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("staysOnTop");

    QTest::newRow("information, main window only") << Windows::MainOnly << Dialog::Information << "main" << false;
    QTest::newRow("information, About open") << Windows::AboutOverMain << Dialog::Information << "about" << true;
    QTest::newRow("confirm, About open") << Windows::AboutOverMain << Dialog::Confirm << "about" << true;
    QTest::newRow("save dialog, About open") << Windows::AboutOverMain << Dialog::SaveFile << "about" << true;
    QTest::newRow("information, modal window open")
        << Windows::ModalOverMain << Dialog::Information << "modal" << false;
}

// A box is modal: shown under a window that stays on top (About), it would
// block that window with nothing visible to answer. So it goes over the
// topmost window of the program (a modal window that is open, else one that
// stays on top, else the active one) and stays on top itself while any window
// of the program does.
void TestQtDialogs::dialogsShowAboveEveryWindow()
{
    QFETCH(Windows, windows);
    QFETCH(Dialog, dialog);
    QFETCH(QString, owner);
    QFETCH(bool, staysOnTop);

    // All three windows exist for every row, but only those the row asks for are shown; their
    // object names are what shownOver is compared with.
    QWidget main;
    main.setObjectName("main");
    // about is a separate top-level window with the stays-on-top hint.
    QWidget about(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    about.setObjectName("about");
    QWidget modal;
    modal.setObjectName("modal");
    // Application modality makes modal block input to every other window while it is shown.
    modal.setWindowModality(Qt::ApplicationModal);
    main.show();
    if (windows == Windows::AboutOverMain)
        about.show();
    if (windows == Windows::ModalOverMain)
        modal.show();
    // The pupil's last click was in the main window (or the modal one).
    QWidget *active = windows == Windows::ModalOverMain ? &modal : &main;
    active->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(active));

    QString shownOver;
    const QWindow *transientFor = nullptr;
    // onTop starts opposite to the expected value, so if the handler never runs the last
    // comparison fails.
    bool onTop = !staysOnTop;
    auto inspect = [&](QDialog *box) {
        // A box with no parent gives an empty name, which matches no row's owner.
        shownOver = box->parentWidget() ? box->parentWidget()->objectName() : QString();
        transientFor = box->windowHandle()->transientParent();
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    switch (dialog) {
    case Dialog::Information:
        whenShown<QMessageBox>([&](QMessageBox *box) {
            inspect(box);
            box->button(QMessageBox::Ok)->click();
        });
        m_dialogs.showInformation("Congratulations!\nThe Game is Over\nPlay another game!");
        break;
    case Dialog::Confirm:
        whenShown<QMessageBox>([&](QMessageBox *box) {
            inspect(box);
            box->button(QMessageBox::No)->click();
        });
        // Answering No must make confirm return false.
        QVERIFY(!m_dialogs.confirm("Do you want to replace the old result with the new one?"));
        break;
    case Dialog::SaveFile:
        whenShown<QFileDialog>([&](QFileDialog *box) {
            inspect(box);
            box->reject();
        });
        // The rejected save dialog must give no file name.
        QCOMPARE(m_dialogs.askSaveFileName(
                     {"VESK Voda Export Results", "CSV (Comma delimited)(*.csv)", "csv", "VESK Results for Anna"}),
                 std::nullopt);
        break;
    }
    QCOMPARE(shownOver, owner);
    // The window system keeps a dialog above the window it is transient for.
    const QWidget *ownerWindow = owner == "about" ? &about : owner == "modal" ? &modal : &main;
    QVERIFY(transientFor);
    // The box's transient parent must be the native window of the expected owner, compared by
    // pointer.
    QVERIFY(transientFor == ownerWindow->windowHandle());
    // The box keeps the stays-on-top hint only in rows where About is open.
    QCOMPARE(onTop, staysOnTop);
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
