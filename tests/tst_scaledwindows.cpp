// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AboutUnit.h"
#include "AnswerBox.h"
#include "ClickFlash.h"
#include "PlayerUnit.h"
#include "ReadingAids.h"
#include "SettingsUnit.h"
#include "VeskUnit.h"
#include "support/GuiTestMain.h"
#include "support/ProgramWindows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTabBar>

// Run at each size the program offers (QT_SCALE_FACTOR from the test's
// environment): every part of every window lies inside the part around it,
// and every caption fits its box, so nothing is cut at that size.

namespace {

// Class name, object name and geometry in the parent's coordinates, used in every problem line.
QString describe(const QWidget *widget)
{
    const QRect g = widget->geometry();
    return QStringLiteral("%1 %2 (%3,%4 %5x%6)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

// The caption's text as drawn, without its shortcut marker.
QString drawnText(QString text)
{
    // A doubled "&" shows as one, and a single "&" marks a shortcut and is not drawn. "Save &&
    // &Quit" becomes "Save \x01 &Quit", then "Save \x01 Quit", then "Save & Quit".
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
}

// What is cut in widget: a caption larger than its box.
QString captionProblem(const QWidget *widget)
{
    QString text;
    QRect room;
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        // Wrapped labels lay their text out to fit, and empty ones have nothing to cut, so neither
        // is checked.
        if (label->wordWrap() || label->text().isEmpty())
            return {};
        // A label treats "&" as a shortcut marker only when it has a buddy.
        text = label->buddy() ? drawnText(label->text()) : label->text();
        // The contents rect leaves out the label's frame and margins.
        room = label->contentsRect();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        // A movie button shows its movie; its caption is a label below it.
        if (button->text().isEmpty() || qobject_cast<const TClickFlash *>(button))
            return {};
        text = drawnText(button->text());
        room = button->rect();
        if (qobject_cast<const QPushButton *>(button))
            room.adjust(4, 2, -4, -2); // the frame of a push button
        else if (!qobject_cast<const AnswerBox *>(button))
            room.setLeft(room.left() + 20); // the mark of a check box
    } else if (const auto *choice = qobject_cast<const QComboBox *>(widget)) {
        text = choice->currentText();
        QStyleOptionComboBox option;
        option.initFrom(choice);
        option.editable = choice->isEditable();
        // The room is the edit field the style gives, without the arrow.
        room = choice->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, choice);
    } else {
        return {};
    }
    // The size of the text as drawn with the part's font, lines included.
    const QSize needed = widget->fontMetrics().size(0, text);
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return {};
    return QStringLiteral("\"%1\" needs %2x%3 in %4x%5")
        .arg(text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// Every problem of window and the visible parts inside it.
QStringList cutParts(const QWidget *window)
{
    QStringList problems;
    const QList<QWidget *> parts = window->findChildren<QWidget *>();
    for (const QWidget *part : parts) {
        // Hidden parts and separate windows are skipped.
        if (!part->isVisibleTo(window) || part->isWindow())
            continue;
        const QWidget *parent = part->parentWidget();
        // A scroll area's own parts are laid out by it.
        if (qobject_cast<const QAbstractScrollArea *>(parent) || parent->inherits("QAbstractScrollArea"))
            continue;
        // Geometry is in the parent's coordinates, so it must lie inside the parent's own rect.
        if (!parent->rect().contains(part->geometry()))
            problems << QStringLiteral("%1 lies outside %2").arg(describe(part), describe(parent));
        const QString caption = captionProblem(part);
        if (!caption.isEmpty())
            problems << describe(part) + QStringLiteral(": ") + caption;
    }
    // The tabs stand side by side in their bar, each caption whole; the
    // tabs' frames may run past the bar's bottom edge.
    if (const auto *tabs = window->findChild<QTabBar *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect tab = tabs->tabRect(i);
            const QSize caption = tabs->fontMetrics().size(0, tabs->tabText(i));
            // A tab must start at or after the bar's left edge and end by its right edge, and its
            // caption must fit its width and the bar's height.
            if (tab.left() < 0 || tab.right() > tabs->width() - 1 || caption.width() > tab.width()
                || caption.height() > tabs->height())
                problems << QStringLiteral("tab \"%1\" (%2,%3 %4x%5) is cut in its bar (%6x%7)")
                                .arg(tabs->tabText(i))
                                .arg(tab.x())
                                .arg(tab.y())
                                .arg(tab.width())
                                .arg(tab.height())
                                .arg(tabs->width())
                                .arg(tabs->height());
        }
    }
    return problems;
}

} // namespace

class TestScaledWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void runsAtTheAskedSize();
    void mainWindowWithEachGameType_data();
    void mainWindowWithEachGameType();
    void mainWindowInOtherColours_data();
    void mainWindowInOtherColours();
    void playerWindow();
    void settingsAboutAndResultsWindows();

private:
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<ProgramWindows> m_windows;
};

void TestScaledWindows::init()
{
    m_fixture = std::make_unique<ProgramFixture>();
    // The size is the test's; the program must not start itself anew.
    m_fixture->services.restartAtSize = [](const QString &, int) { return false; };
    m_windows = std::make_unique<ProgramWindows>(*m_fixture);
    // The windows are started once per test, from a fresh fixture.
    m_windows->start();
}

void TestScaledWindows::cleanup()
{
    m_windows.reset();
    m_fixture.reset();
}

void TestScaledWindows::runsAtTheAskedSize()
{
    // Without QT_SCALE_FACTOR the size is 1.
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    QCOMPARE(m_windows->form->devicePixelRatio(), factor);
    // The scale changes only device pixels; the window keeps its size in layout pixels.
    QCOMPARE(m_windows->form->size(), QSize(833, 611)); // in the layout's own pixels
}

void TestScaledWindows::mainWindowWithEachGameType_data()
{
    QTest::addColumn<int>("type");
    // One row per game type, named by its caption.
    for (int type = 0; type < GameTypeCount; ++type)
        QTest::newRow(qPrintable(GameTypeCaption(GameType(type)))) << type;
}

void TestScaledWindows::mainWindowWithEachGameType()
{
    QFETCH(int, type);

    TVESKForm *form = m_windows->form;
    m_windows->choosePlayer(QStringLiteral("Ana"));
    // The page index is the game type's number.
    form->VeskPageControl->setCurrentIndex(type);
    form->GameFileListBox->setCurrentRow(0);
    // Starts a game with the first file of that type, so the window shows its playing layout.
    QTest::mousePress(form->NewClickFlash, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    QVERIFY(form->engine().GameRunning);
    // After a click on ans[1] the window is checked in its state after an answer.
    QTest::mouseClick(form->ans[1], Qt::LeftButton);
    QCoreApplication::processEvents();
    const QStringList problems = cutParts(form);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

void TestScaledWindows::mainWindowInOtherColours_data()
{
    QTest::addColumn<int>("scheme");
    QTest::newRow("high contrast") << int(ColourScheme::HighContrast);
    QTest::newRow("desktop") << int(ColourScheme::Desktop);
}

// A style sheet draws frames of its own round the boxes and may change
// faces: the captions must still fit.
void TestScaledWindows::mainWindowInOtherColours()
{
    QFETCH(int, scheme);

    TVESKForm *form = m_windows->form;
    m_windows->choosePlayer(QStringLiteral("Ana"));
    ApplyColourScheme(ColourScheme(scheme));
    form->VeskPageControl->setCurrentIndex(int(GameType::PhraseStyle));
    form->GameFileListBox->setCurrentRow(0);
    QTest::mousePress(form->NewClickFlash, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    const QStringList problems = cutParts(form);
    // The program's scheme is restored before the verdict, so a failing check does not leave other
    // colours for later tests.
    ApplyColourScheme(ColourScheme::Program);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

void TestScaledWindows::playerWindow()
{
    TPlayerForm *player = m_windows->player;
    // A player is added so that the list has an entry to lay out.
    TRegOptions(m_fixture->services.hives).AddPlayer(QStringLiteral("Ana"));
    // A press at this point is expected to show the player list.
    QTest::mousePress(player->IntroClickFlash, Qt::LeftButton, {}, QPoint(20, 140));
    QCoreApplication::processEvents();
    QVERIFY(player->PlayerListBox->isVisible());
    QStringList problems = cutParts(player);
    // A press here is expected to show the edit for a new player.
    QTest::mousePress(player->IntroClickFlash, Qt::LeftButton, {}, QPoint(20, 50));
    QCoreApplication::processEvents();
    QVERIFY(player->NewPlayerEdit->isVisible());
    problems << cutParts(player);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

void TestScaledWindows::settingsAboutAndResultsWindows()
{
    m_windows->choosePlayer(QStringLiteral("Ana"));
    QTest::mouseClick(m_windows->form->SettingsButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    auto *settings = m_windows->form->findChild<TSettingsForm *>();
    QVERIFY(settings);
    settings->holdSize(QStringLiteral("The size can be changed between games."));
    // Each choice shown, in each scheme.
    QStringList problems;
    // Each scheme is taken by the index of its entry in ColoursBox.
    for (int scheme = 0; scheme < settings->ColoursBox->count(); ++scheme) {
        ApplyColourScheme(ColourScheme(scheme));
        QCoreApplication::processEvents(); // laid out anew
        // Each item of each choice box is shown in turn, since each may need a different width.
        for (QComboBox *box : settings->findChildren<QComboBox *>()) {
            for (int item = 0; item < box->count(); ++item) {
                box->setCurrentIndex(item);
                QCoreApplication::processEvents();
                problems << cutParts(settings);
            }
        }
    }
    ApplyColourScheme(ColourScheme::Program);
    // The same problem found under many choices is reported once.
    problems.removeDuplicates();

    TAboutForm *about = m_windows->about();
    about->show();
    problems << cutParts(about);

    // The Scores button is expected to open the results window.
    QTest::mousePress(m_windows->form->ScoresClickFlash, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    QWidget *results = nullptr;
    // The results window is a top-level window, so it is found by its object name.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("ResultsForm"))
            results = window;
    }
    QVERIFY(results && results->isVisible());
    problems << cutParts(results);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

VESK_GUI_TEST_MAIN(TestScaledWindows)
#include "tst_scaledwindows.moc"
