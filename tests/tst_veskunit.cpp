// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AboutUnit.h"
#include "AnswerBox.h"
#include "ClickFlash.h"
#include "GameFolders.h"
#include "PlayerUnit.h"
#include "ResultsUnit.h"
#include "VeskProgram.h"
#include "VeskUnit.h"
#include "support/GuiTestMain.h"
#include "support/ProgramWindows.h"
#include "support/UrlRecorder.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QTabBar>
#include <QTimer>
#include <QUrl>

namespace {

using Kind = ScriptedDialogs::Kind;

// The hint every instruction label shows while no game runs; it is checked after start-up and
// after a refused start.
const QString StartHint =
    QStringLiteral("Click on the game title on the right\nThen click on the Start Game button to play the game.");
// The message text for the start-up installation problems tested here: a missing location, a
// missing word list and an unreadable word list.
const QString Privileges =
    QStringLiteral("You do not have system privileges to run this program\n"
                   "Please ask your system administrator to set your account\nto the Limited account");

// Lists, as strings, the numbers of the answer boxes 1 to 9 that are visible relative to the form,
// so the result does not depend on whether the form itself is on screen. Index 0 of ans is never
// looked at. The strings compare directly with data rows such as {"1", "5", "9"}.
QStringList shownAnswerBoxes(const TVESKForm &form)
{
    QStringList shown;
    for (int box = 1; box <= 9; ++box) {
        if (form.ans[size_t(box)]->isVisibleTo(&form))
            shown << QString::number(box);
    }
    return shown;
}

} // namespace

// Each test gets a fresh ProgramFixture from init. Tests that need windows call startProgram,
// which builds ProgramWindows on that fixture and keeps the main and player windows. cleanup tears
// both down, so no state passes from one test to the next.
class TestVeskUnit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startUpAsksForThePlayer();
    void startUpWithoutLocation();
    void startUpWithOneCharacterLocation();
    void startUpWithoutWordList();
    void startUpWithUnreadableWordList();
    void startUpWhenThePlayerWindowFails();
    void startGameWithoutAPlayerIsRefused();
    void playerWindowClosedWithoutChoice();
    void tabChangeSetsLayoutAndList_data();
    void tabChangeSetsLayoutAndList();
    void tabChangeAbandonsAGame();
    void tabChangeWithoutSampleFileCloses();
    void missingGameFolderListsNothing();
    void gameListsAddTheSchoolsAndTheUsersGames();
    void showHelpAndAbout();
    void layoutOfTheMainWindow();
    void textBoxesFitTheirSheets_data();
    void textBoxesFitTheirSheets();
    void programCreatesItsWindowsAndViewScoresShowsResults();

private:
    // Creates the windows as the program does and runs start-up up to the
    // player window.
    void startProgram();
    void choosePlayer(const QString &name);

    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<ProgramWindows> m_windows;
    // Both pointers come from m_windows and are set only by startProgram. They point into objects
    // that cleanup destroys, so they are valid only in between.
    TVESKForm *m_form = nullptr;
    TPlayerForm *m_player = nullptr;
};

void TestVeskUnit::init()
{
    m_fixture = std::make_unique<ProgramFixture>();
}

void TestVeskUnit::cleanup()
{
    // The windows are built on the fixture, so they go first and nothing built from the fixture
    // outlives it.
    m_windows.reset();
    m_fixture.reset();
}

void TestVeskUnit::startProgram()
{
    m_windows = std::make_unique<ProgramWindows>(*m_fixture);
    m_windows->start();
    m_form = m_windows->form;
    m_player = m_windows->player;
}

void TestVeskUnit::choosePlayer(const QString &name)
{
    m_windows->choosePlayer(name);
}

void TestVeskUnit::startUpAsksForThePlayer()
{
    // Before a player is chosen, the first status panel is empty and the new-game movie already
    // plays.
    startProgram();
    QCOMPARE(m_form->windowTitle(), QStringLiteral("VESK Dedoza Examination"));
    QVERIFY(m_form->NewClickFlash->moviePlaying());
    QCOMPARE(m_player->IntroClickFlash->Movie(), m_fixture->path(QStringLiteral("flash/intro.swf")));
    QVERIFY(m_form->VeskStatusBar[0]->text().isEmpty());

    // Typing "anna" gives the name "Anna". The Pictures tab is then current, and its list holds
    // the tests folder's games with nothing selected. Panel 6 shows today's date in the system
    // locale's short format.
    choosePlayer(QStringLiteral("anna"));
    QCOMPARE(m_form->PlayerName, QStringLiteral("Anna"));
    QCOMPARE(m_form->VeskPageControl->currentIndex(), 0);
    QCOMPARE(m_form->gameListFolder(), m_fixture->path(QStringLiteral("exams/pictures/tests")));
    QVERIFY(m_form->GameFileListBox->count() >= 1);
    QVERIFY(m_form->GameFileListBox->selectedItems().isEmpty());
    QCOMPARE(m_form->GameFileListBox->item(0)->text(), QStringLiteral("pic animals 1.vesk"));
    QCOMPARE(m_form->VeskStatusBar[0]->text(), QStringLiteral("VESK Dedoza: Anna"));
    QCOMPARE(m_form->VeskStatusBar[6]->text(),
             QStringLiteral("Today is: ") + QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    for (QLabel *label : m_form->InstructionLabels)
        QCOMPARE(label->text(), StartHint);
    // No game and no timer run yet, and no message box has come.
    QVERIFY(!m_form->engine().GameRunning);
    QVERIFY(!m_form->GameTimer->isActive());
    QVERIFY(m_fixture->dialogs.boxes.isEmpty());
}

void TestVeskUnit::startUpWithoutLocation()
{
    // Removing "location" from the machine hive while the current folder is the program folder
    // keeps the word list findable. The single message then reports only the missing location, and
    // neither window is shown.
    Hive(m_fixture->services.hives.machine)
        .deleteValue(SplitKeyPath(QStringLiteral("Software\\vezezude")), QStringLiteral("location"));
    QDir::setCurrent(m_fixture->programFolder()); // the word list is found, the location is not
    startProgram();
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].kind, Kind::Message);
    QCOMPARE(m_fixture->dialogs.boxes[0].text, Privileges);
    QVERIFY(!m_form->isVisible());
    QVERIFY(!m_player->isVisible());
}

void TestVeskUnit::startUpWithOneCharacterLocation()
{
    // A one-character location is not an installation failure. The program folder is then the
    // current folder, and start-up goes on to the player window.
    m_fixture->setLocation(QStringLiteral("x"));
    QDir::setCurrent(m_fixture->programFolder());
    startProgram();
    QVERIFY(!m_form->InstallFailed);
    QCOMPARE(m_form->ProgramFolder(), QDir::currentPath());
    QVERIFY(m_player->isVisible());
    choosePlayer(QStringLiteral("Ben"));
    QCOMPARE(m_form->PlayerName, QStringLiteral("Ben"));
}

void TestVeskUnit::startUpWithoutWordList()
{
    // Without the word list, every message carries the privileges text and neither window appears.
    m_fixture->removeFile(QStringLiteral("exams/words.txt"));
    startProgram();
    QCOMPARE(m_fixture->dialogs.boxes.size(), 2); // once at creation, once when shown
    for (const ScriptedDialogs::Box &box : m_fixture->dialogs.boxes)
        QCOMPARE(box.text, Privileges);
    QVERIFY(!m_form->isVisible());
    QVERIFY(!m_player->isVisible());
}

void TestVeskUnit::startUpWithUnreadableWordList()
{
    // The explicit length 7 keeps the zero byte in the file; without it the literal would end at
    // "one". The first message names the word list's path, and the second is the privileges text.
    m_fixture->writeFile(QStringLiteral("exams/words.txt"), QByteArray("one\0two", 7));
    startProgram();
    QCOMPARE(m_fixture->dialogs.boxes.size(), 2);
    QVERIFY(m_fixture->dialogs.boxes[0].text.contains(m_fixture->path(QStringLiteral("exams/words.txt"))));
    QCOMPARE(m_fixture->dialogs.boxes[1].text, Privileges);
    QVERIFY(!m_form->isVisible());
}

void TestVeskUnit::startUpWhenThePlayerWindowFails()
{
    // A user hive that cannot be read fails only the player window. One Installation Error box
    // comes, mentioning Flash and the hive's path. The main window stays open with no player and
    // empty status panels.
    QFile hive(m_fixture->services.hives.user);
    QVERIFY(hive.open(QIODevice::WriteOnly));
    hive.write(QByteArray(4096, 'x')); // not a hive: the player list cannot be read
    hive.close();
    startProgram();

    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].kind, Kind::InstallationError);
    QCOMPARE(m_fixture->dialogs.boxes[0].caption, QStringLiteral("Installation Error"));
    QVERIFY(m_fixture->dialogs.boxes[0].text.startsWith(QStringLiteral(
        "You need to have Flash ActiveX 10 or later\ninstalled on your computer\nfor the program to work\n\n")));
    QVERIFY(m_fixture->dialogs.boxes[0].text.contains(m_fixture->services.hives.user));
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_player->isVisible());
    QVERIFY(m_form->PlayerName.isEmpty());
    QVERIFY(m_form->VeskStatusBar[0]->text().isEmpty());
    QVERIFY(m_form->VeskStatusBar[6]->text().isEmpty());
}

// Without a player no result could be stored, so no game starts; the
// window says why instead of letting a game end in a registry error.
void TestVeskUnit::startGameWithoutAPlayerIsRefused()
{
    QFile hive(m_fixture->services.hives.user);
    QVERIFY(hive.open(QIODevice::WriteOnly));
    hive.write(QByteArray(4096, 'x'));
    hive.close();
    startProgram();
    QVERIFY(m_form->PlayerName.isEmpty());
    // Start-up has already left its Installation Error box, so clearing the list leaves only what
    // the start attempt brings.
    m_fixture->dialogs.boxes.clear();

    // A tab and a game are chosen so that the missing player is the only thing that stops the
    // game.
    m_form->VeskPageControl->setCurrentIndex(1);
    m_form->GameFileListBox->setCurrentRow(0);
    // The press on the new-game movie asks for a game. processEvents lets whatever the press
    // queued be handled before the checks.
    QTest::mousePress(m_form->NewClickFlash, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();

    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].kind, Kind::Message);
    QCOMPARE(m_fixture->dialogs.boxes[0].text,
             QStringLiteral("No player is chosen, so results cannot be stored.\nPlease restart the program."));
    // Nothing of a game is left: no timer, an empty panel 1, empty answer boxes and the start hint
    // back in every label.
    QVERIFY(!m_form->engine().GameRunning);
    QVERIFY(!m_form->GameTimer->isActive());
    QVERIFY(m_form->VeskStatusBar[1]->text().isEmpty());
    for (int box = 1; box <= 9; ++box)
        QVERIFY(m_form->ans[size_t(box)]->text().isEmpty());
    for (QLabel *label : m_form->InstructionLabels)
        QCOMPARE(label->text(), StartHint);
    QVERIFY(m_form->isVisible()); // the window stays open
}

void TestVeskUnit::playerWindowClosedWithoutChoice()
{
    startProgram();
    // Closing the player window without a choice hides the main window as well.
    m_player->close();
    QVERIFY(!m_form->isVisible());
}

void TestVeskUnit::tabChangeSetsLayoutAndList_data()
{
    // Each row gives a tab index, its game folder under the fixture, the answer boxes shown, and
    // the width of boxes 1 and 5. Phrase Style shows only boxes 1, 5 and 9, 551 pixels wide; the
    // other tabs use 131.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("firstBoxWidth");

    const QStringList eight{"1", "2", "3", "4", "5", "6", "7", "8"};
    QTest::newRow("Pictures") << 0 << "exams/pictures/tests" << eight << 131;
    QTest::newRow("One Word") << 1 << "exams/one" << eight << 131;
    QTest::newRow("Five Words") << 2 << "exams/five" << eight << 131;
    QTest::newRow("Synonyms") << 3 << "exams/synonym" << QStringList{"1", "2", "3", "4"} << 131;
    QTest::newRow("Emotive Word") << 4 << "exams/emotive" << QStringList{"1", "2", "3", "4"} << 131;
    QTest::newRow("Phrase Style") << 5 << "exams/style" << QStringList{"1", "5", "9"} << 551;
}

void TestVeskUnit::tabChangeSetsLayoutAndList()
{
    QFETCH(int, tab);
    QFETCH(QString, folder);
    QFETCH(QStringList, boxes);
    QFETCH(int, firstBoxWidth);

    startProgram();
    choosePlayer(QStringLiteral("Anna"));
    // Through Phrase Style first, so every layout is reached from another one.
    m_form->VeskPageControl->setCurrentIndex(5);
    // Going through tab 0, or through tab 1 when the target is 0, makes the last call always
    // change the tab, since selecting the current tab again switches nothing. For tab 5 the path
    // is 5, 0, 5.
    m_form->VeskPageControl->setCurrentIndex(tab == 0 ? 1 : 0);
    m_form->VeskPageControl->setCurrentIndex(tab);

    QCOMPARE(shownAnswerBoxes(*m_form), boxes);
    QCOMPARE(m_form->ans[1]->width(), firstBoxWidth);
    QCOMPARE(m_form->ans[5]->width(), firstBoxWidth);
    QCOMPARE(m_form->gameListFolder(), m_fixture->path(folder));
    // The list must hold every .vesk file of the folder, as many as QDir finds, and start with the
    // first of them in name order.
    const QStringList expected = QDir(m_fixture->path(folder)).entryList({"*.vesk"}, QDir::Files, QDir::Name);
    QCOMPARE(m_form->GameFileListBox->count(), expected.size());
    QCOMPARE(m_form->GameFileListBox->item(0)->text(), expected.first());
    QVERIFY(m_fixture->dialogs.boxes.isEmpty());
}

// The school's folder that the machine hive names and the user's own games
// folder add their games to the lists; a name the program folder has (in any
// case) stays the program folder's, and a game's pictures come from beside it.
void TestVeskUnit::gameListsAddTheSchoolsAndTheUsersGames()
{
    const QTemporaryDir school;
    // The user's games root lies outside the fixture, so it is removed at the end of the test.
    const QString userRoot = UserGamesRoot();
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    const auto copy = [](const QString &from, const QString &to) {
        QVERIFY(QDir().mkpath(QFileInfo(to).absolutePath()));
        QFile::remove(to);
        QVERIFY(QFile::copy(from, to));
    };
    const QString oneGame = m_fixture->path(QStringLiteral("exams/one/one animals 1.vesk"));
    copy(oneGame, school.filePath(QStringLiteral("exams/one/one zebra school.vesk")));
    // This copy has the same name as a program-folder game in other case, so it must not be listed
    // a second time. Only "one zebra school.vesk" is added after the program folder's games.
    copy(oneGame, school.filePath(QStringLiteral("exams/one/ONE ANIMALS 1.vesk")));
    // The picture exists only under the user's root. The game written beside it names "only
    // mine.jpg" followed by eight words, so a start with no message and a picture in ImageY31
    // shows that the picture was found beside the game.
    copy(m_fixture->path(QStringLiteral("exams/pictures/images/cat.jpg")),
         userRoot + QStringLiteral("/exams/pictures/images/only mine.jpg"));
    QVERIFY(QDir().mkpath(userRoot + QStringLiteral("/exams/pictures/tests")));
    QFile mine(userRoot + QStringLiteral("/exams/pictures/tests/pic mine.vesk"));
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("only mine.jpg|cat|dog|cow|hen|pig|ant|owl|bee\r\n");
    mine.close();
    // "GamesFolder" in the machine hive names the school's folder.
    Hive(m_fixture->services.hives.machine)
        .setValues(SplitKeyPath(QStringLiteral("Software\\vezezude")),
                   {{QStringLiteral("GamesFolder"), school.path()}});

    startProgram();
    choosePlayer(QStringLiteral("Anna"));
    m_form->VeskPageControl->setCurrentIndex(1);
    QStringList listed;
    for (int row = 0; row < m_form->GameFileListBox->count(); ++row)
        listed << m_form->GameFileListBox->item(row)->text();
    // The expected order is the program folder's games as entryList returns them, then the
    // school's new one.
    QStringList expected = QDir(m_fixture->path(QStringLiteral("exams/one"))).entryList({"*.vesk"}, QDir::Files);
    expected << QStringLiteral("one zebra school.vesk");
    QCOMPARE(listed, expected);

    m_form->VeskPageControl->setCurrentIndex(0);
    const QList<QListWidgetItem *> found = m_form->GameFileListBox->findItems("pic mine.vesk", Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    m_form->GameFileListBox->setCurrentItem(found.first());
    QTest::mousePress(m_form->NewClickFlash, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    QVERIFY2(m_fixture->dialogs.boxes.isEmpty(), qPrintable(m_fixture->dialogs.boxes.value(0).text));
    QVERIFY(m_form->engine().GameRunning);
    QVERIFY(!m_form->ImageY31->pixmap().isNull());
    // Removed so that later runs do not list these games.
    QDir(userRoot).removeRecursively();
}

// Clicking answer 1 changes the SCL counter, so there is a started game to abandon. Selecting the
// current tab again keeps the game running. Another tab stops it and clears the timer, the answer
// boxes, the four counters and status panels 2 to 5.
void TestVeskUnit::tabChangeAbandonsAGame()
{
    startProgram();
    choosePlayer(QStringLiteral("Anna"));
    m_form->VeskPageControl->setCurrentIndex(1);
    m_form->GameFileListBox->setCurrentRow(0);
    QTest::mousePress(m_form->NewClickFlash, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    QVERIFY(m_form->engine().GameRunning);
    QVERIFY(m_form->GameTimer->isActive());
    QTest::mouseClick(m_form->ans[1], Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!m_form->SCL->text().isEmpty());

    // The same tab again changes nothing.
    m_form->VeskPageControl->setCurrentIndex(1);
    QVERIFY(m_form->engine().GameRunning);

    m_form->VeskPageControl->setCurrentIndex(2);
    QVERIFY(!m_form->engine().GameRunning);
    QVERIFY(!m_form->GameTimer->isActive());
    for (int box = 1; box <= 9; ++box)
        QVERIFY(m_form->ans[size_t(box)]->text().isEmpty());
    for (QLabel *counter : {m_form->SCL, m_form->RCL, m_form->WCL, m_form->TCL})
        QVERIFY(counter->text().isEmpty());
    for (int panel = 2; panel <= 5; ++panel)
        QVERIFY(m_form->VeskStatusBar[size_t(panel)]->text().isEmpty());
    QStringList results;
    // GetResults is expected to report 0 for Anna after the abandoned game, and no message may
    // have come.
    QCOMPARE(TRegOptions(m_fixture->services.hives).GetResults(QStringLiteral("Anna"), results), 0);
    QVERIFY(m_fixture->dialogs.boxes.isEmpty());
}

void TestVeskUnit::tabChangeWithoutSampleFileCloses()
{
    startProgram();
    choosePlayer(QStringLiteral("Anna"));
    // The Pictures tab's sample game is removed after the player is chosen. Switching to Synonyms
    // then brings the installation-problem message, hides the window and sets InstallFailed.
    m_fixture->removeFile(QStringLiteral("exams/pictures/tests/pic animals 1.vesk"));
    m_form->VeskPageControl->setCurrentIndex(3);
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].kind, Kind::Message);
    QCOMPARE(m_fixture->dialogs.boxes[0].text,
             QStringLiteral(
                 "There is an installation problem.\nThe program will close now.\nPlease reinstall the application."));
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_form->InstallFailed); // the program's exit status tells it
}

void TestVeskUnit::missingGameFolderListsNothing()
{
    // A missing game folder is not an error: its tab lists nothing and no message comes.
    QDir(m_fixture->path(QStringLiteral("exams/emotive"))).removeRecursively();
    startProgram();
    choosePlayer(QStringLiteral("Anna"));
    m_form->VeskPageControl->setCurrentIndex(4);
    QCOMPARE(m_form->GameFileListBox->count(), 0);
    QVERIFY(m_fixture->dialogs.boxes.isEmpty());
}

void TestVeskUnit::showHelpAndAbout()
{
    // UrlRecorder collects the file URLs the program opens, so the right-press on the help movie
    // can be checked to open help/index.htm under the fixture as a local-file URL.
    UrlRecorder recorder(QStringLiteral("file"));
    startProgram();
    choosePlayer(QStringLiteral("Anna"));
    QTest::mousePress(m_form->HelpClickFlash, Qt::RightButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(m_fixture->path(QStringLiteral("help/index.htm")))});

    // A left press on the about movie shows the about window with its close movie playing, while
    // the main window stays visible.
    QTest::mousePress(m_form->AboutClickFlash, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    TAboutForm *about = m_windows->about();
    QVERIFY(about->isVisible());
    QVERIFY(about->CloseClickFlash->moviePlaying());
    QVERIFY(m_form->isVisible());
}

// Fixes the main window's geometry: 833 by 611, the six tab titles in order, box 9 spanning 551
// pixels below the others, the six status panel widths, a one-second game timer that is not yet
// running, and the window and list colours.
void TestVeskUnit::layoutOfTheMainWindow()
{
    startProgram();
    QCOMPARE(m_form->size(), QSize(833, 611));
    const QStringList tabs{"Pictures", "One Word", "Five Words", "Synonyms", "Emotive Word", "Phrase Style"};
    for (int i = 0; i < tabs.size(); ++i)
        QCOMPARE(m_form->VeskPageControl->tabText(i), tabs[i]);
    QCOMPARE(m_form->ans[1]->geometry(), QRect(15, 10, 131, 23));
    QCOMPARE(m_form->ans[8]->geometry(), QRect(435, 45, 131, 23));
    QCOMPARE(m_form->ans[9]->geometry(), QRect(15, 80, 551, 23));
    QCOMPARE(m_form->GameTimer->interval(), 1000);
    QVERIFY(!m_form->GameTimer->isActive());
    const int widths[] = {175, 200, 90, 70, 70, 80};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(m_form->VeskStatusBar[size_t(i)]->width(), widths[i]);
    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(204, 186, 178));
    QCOMPARE(m_form->GameFileListBox->palette().color(QPalette::Base), QColor(234, 251, 255));
}

// Each row names a tab and the object name of its text box.
void TestVeskUnit::textBoxesFitTheirSheets_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");

    QTest::newRow("One Word") << 1 << "LastWordMemo";
    QTest::newRow("Five Words") << 2 << "FillInRichEdit";
    QTest::newRow("Synonyms") << 3 << "SynonymRichEdit";
    QTest::newRow("Emotive Word") << 4 << "EmotiveRichEdit";
    QTest::newRow("Phrase Style") << 5 << "StyleRichEdit";
}

// The whole text box, border and scroll bar included, can be seen: it lies
// inside its tab sheet, and every container up to the window lies inside the
// one around it. It is built when its tab is first shown, with the text
// boxes' colour and font.
void TestVeskUnit::textBoxesFitTheirSheets()
{
    QFETCH(int, tab);
    QFETCH(QString, name);

    startProgram();
    choosePlayer(QStringLiteral("Anna"));
    m_form->VeskPageControl->setCurrentIndex(tab); // a sheet is laid out when it is shown
    // findChild searches the whole tree under the form, so the box is found whichever sheet holds
    // it.
    auto *box = m_form->findChild<QAbstractScrollArea *>(name);
    QVERIFY(box);
    QVERIFY(box->isVisible());
    // Every text box sits at (5, 125), 581 pixels wide, with the same base colour and a 17-pixel
    // font.
    QCOMPARE(box->pos(), QPoint(5, 125));
    QCOMPARE(box->width(), 581);
    QCOMPARE(box->palette().color(QPalette::Base), QColor(239, 255, 239));
    QCOMPARE(box->font().pixelSize(), 17);
    // Walks from the box up to the form. At each step it checks that the widget's geometry, given
    // in its parent's coordinates, lies inside the parent's rectangle, and the failure message
    // names both widgets and their sizes.
    for (QWidget *widget = box; widget != m_form; widget = widget->parentWidget()) {
        const QRect area = widget->parentWidget()->rect();
        QVERIFY2(area.contains(widget->geometry()),
                 qPrintable(QStringLiteral("%1 (%2,%3 %4x%5) does not fit in %6 (%7x%8)")
                                .arg(widget->objectName())
                                .arg(widget->x())
                                .arg(widget->y())
                                .arg(widget->width())
                                .arg(widget->height())
                                .arg(widget->parentWidget()->objectName())
                                .arg(area.width())
                                .arg(area.height())));
    }
    // Nor does the answers panel below the sheets cover any of it.
    const QRect onWindow(box->mapTo(m_form, QPoint(0, 0)), box->size());
    // The box's rectangle has been mapped into form coordinates so that it can be compared with
    // the AnswersPanel's geometry.
    const auto *answers = m_form->findChild<QWidget *>(QStringLiteral("AnswersPanel"));
    QVERIFY(!onWindow.intersects(answers->geometry()));
}

// Builds the whole program through VeskProgram::create with the fixture's services instead of
// ProgramWindows. A press on the intro movie, then "anna" and Return, creates the player. A
// right-press on the scores movie then opens the results window titled for Anna, with its totals
// movie playing.
void TestVeskUnit::programCreatesItsWindowsAndViewScoresShowsResults()
{
    VeskProgram program;
    QVERIFY(program.create(m_fixture->services));
    program.mainWindow()->show();
    QCoreApplication::processEvents();
    TPlayerForm *player = program.playerWindow();
    QTest::mousePress(player->IntroClickFlash, Qt::LeftButton, {}, QPoint(20, 50));
    QCoreApplication::processEvents();
    player->NewPlayerEdit->insert(QStringLiteral("anna"));
    QTest::keyClick(player->NewPlayerEdit, Qt::Key_Return);
    QCoreApplication::processEvents();

    QTest::mousePress(program.mainWindow()->ScoresClickFlash, Qt::RightButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    QVERIFY(program.resultsWindow()->isVisible());
    QVERIFY(program.resultsWindow()->findChild<TClickFlash *>(QStringLiteral("TotalsClickFlash"))->moviePlaying());
    QCOMPARE(program.resultsWindow()->windowTitle(), QStringLiteral("VESK Dedoza Results for Anna"));
    QVERIFY(program.mainWindow()->isVisible()); // not blocked
    QVERIFY(m_fixture->dialogs.boxes.isEmpty());
}

VESK_GUI_TEST_MAIN(TestVeskUnit)
#include "tst_veskunit.moc"
