// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AboutUnit.h"
#include "ClickFlash.h"
#include "support/GuiTestMain.h"
#include "support/UrlRecorder.h"

#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QUrl>

using Strings = QMap<QString, QString>;
// Registers the map of version strings as a metatype, which QTest::addColumn<Strings> needs before
// a data column can hold it.
Q_DECLARE_METATYPE(Strings)

class TestAboutUnit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionLines_data();
    void versionLines();
    void compiledInVersion();
    void showingTwiceDoesNotRepeatLines();
    void visitWebsiteAndClose();
    void logoDoesNothing();
};

// Each row pairs version strings with the memo text expected. A line appears only for a present,
// non-empty entry, as "Label:  value", and CompanyName is shown under the label Author. An empty
// map gives a notice instead of lines, while entries that are empty or unrelated give empty text.
void TestAboutUnit::versionLines_data()
{
    QTest::addColumn<Strings>("strings");
    QTest::addColumn<QString>("lines");

    const Strings full{{"CompanyName", "Ann Author"}, {"FileVersion", "1.2.3.4"}, {"Contact", "ann@example.org"}};
    QTest::newRow("all three") << full << "Author:  Ann Author\nFileVersion:  1.2.3.4\nContact:  ann@example.org";
    QTest::newRow("no contact") << Strings{{"CompanyName", "Ann Author"}, {"FileVersion", "1.2.3.4"}}
                                << "Author:  Ann Author\nFileVersion:  1.2.3.4";
    QTest::newRow("all empty") << Strings{{"CompanyName", ""}, {"FileVersion", ""}, {"Contact", ""}} << "";
    QTest::newRow("no version resource") << Strings{} << "No version information found";
    QTest::newRow("other entries only") << Strings{{"ProductName", "VESK Voda"}} << "";
}

void TestAboutUnit::versionLines()
{
    QFETCH(Strings, strings);
    QFETCH(QString, lines);
    // The form takes the given strings instead of the version built into the program, and the memo
    // is read only after show().
    TAboutForm about(VersionResource::fromStrings(strings));
    about.show();
    QCOMPARE(about.VersionMemo->toPlainText(), lines);
}

// Without arguments the form reads the version built into the program. This row pins the version,
// title, size and stay-on-top flag; author and contact are checked only by their labels.
void TestAboutUnit::compiledInVersion()
{
    TAboutForm about;
    about.show();
    const QStringList lines = about.VersionMemo->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("Author:  ")));
    QCOMPARE(lines[1], QStringLiteral("FileVersion:  1.2.16.239"));
    QVERIFY(lines[2].startsWith(QStringLiteral("Contact:  ")));
    QCOMPARE(about.windowTitle(), QStringLiteral("About VESK Voda"));
    QCOMPARE(about.size(), QSize(552, 577));
    QVERIFY(about.windowFlags() & Qt::WindowStaysOnTopHint);
}

// The text after a hide and a second show must equal the text after the first show, so showing
// does not append the lines again.
void TestAboutUnit::showingTwiceDoesNotRepeatLines()
{
    TAboutForm about;
    about.show();
    const QString first = about.VersionMemo->toPlainText();
    about.hide();
    about.show();
    QCOMPARE(about.VersionMemo->toPlainText(), first);
}

// A right-button press on the website control is enough to open the site. The recorder catches the
// https address so that no browser starts. The close control only hides the form.
void TestAboutUnit::visitWebsiteAndClose()
{
    UrlRecorder recorder(QStringLiteral("https"));
    TAboutForm about;
    about.show();
    QTest::mousePress(about.WebsiteClickFlash, Qt::RightButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.opened, QList<QUrl>{QUrl(VeskWebsite)});

    QTest::mousePress(about.CloseClickFlash, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    QVERIFY(!about.isVisible());
    about.show(); // it can be shown again
    QVERIFY(about.isVisible());
}

// Unlike the close control, a press on the logo leaves the form open.
void TestAboutUnit::logoDoesNothing()
{
    TAboutForm about;
    about.show();
    QTest::mousePress(about.LogoClickFlash, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    QVERIFY(about.isVisible());
}

VESK_GUI_TEST_MAIN(TestAboutUnit)
#include "tst_aboutunit.moc"
