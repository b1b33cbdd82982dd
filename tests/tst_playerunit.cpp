// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClickFlash.h"
#include "PlayerUnit.h"
#include "RegistryUnit.h"
#include "VeskError.h"
#include "support/GuiTestMain.h"
#include "support/ProgramFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>

Q_DECLARE_METATYPE(PlayerZone)

namespace {

using Kind = ScriptedDialogs::Kind;

// The information text the form shows whenever a choice is asked for but none can be used, for
// example a blank typed name or a press on Continue with nothing selected; tests compare it
// exactly, line break included.
const QString PleaseSelect = QStringLiteral("Please select a Player\nor Create a New One");

// Names under which no result could be stored, with the message that
// refuses them.
void addUnusableNameRows()
{
    // Both refusal tests share these rows. The list test adds an "empty" row of its own, because a
    // typed blank never reaches the refusal: it only asks for a choice.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("backslash") << "ann\\lee"
                               << "A player name cannot contain the character \"\\\".\nPlease type another name.";
    // 256 is one character past the longest accepted name; unusableNamesAreRefused then checks
    // that 255 characters pass.
    QTest::newRow("256 characters") << QString(256, u'a')
                                    << "A player name can be at most 255 characters long.\nPlease type a shorter name.";
}

} // namespace

// init builds a new fixture and a new form before each slot, and cleanup destroys them after it,
// so every test starts with an empty hive and an empty record of dialog boxes.
class TestPlayerUnit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void zoneEdges_data();
    void zoneEdges();
    void pressesOnTheMovieOpenEditAndList();
    void listShowsRowsOnItsColour();
    void typedNameIsStored_data();
    void typedNameIsStored();
    void blanksOnlyAsksForAChoice();
    void typedNameWinsOverListSelection();
    void existingNameIsNotAddedTwice();
    void listSelectionWithEnter();
    void continueZoneWithoutChoice();
    void unusableNamesAreRefused_data();
    void unusableNamesAreRefused();
    void unusableListNamesAreRefused_data();
    void unusableListNamesAreRefused();
    void rightClickDeletesTheSelectedPlayer();
    void rightClickWithoutSelectionShowsHint();
    void declinedDeletionKeepsTheItem();
    void storeErrorLeavesShowModal();

private:
    QStringList storedPlayers();
    void openWith(const QStringList &players);
    void pressMovie(QPoint at, Qt::MouseButton button = Qt::LeftButton);
    void rightClickItem(int row);

    // Owns the services, the registry hives and the scripted dialogs that the form is given and
    // that the tests inspect.
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<TPlayerForm> m_form;
};

void TestPlayerUnit::init()
{
    // The fixture comes first because the form is built from its services; ProgramFolder is set
    // before any test calls ShowModal.
    m_fixture = std::make_unique<ProgramFixture>();
    m_form = std::make_unique<TPlayerForm>(m_fixture->services);
    m_form->ProgramFolder = m_fixture->programFolder();
}

void TestPlayerUnit::cleanup()
{
    // The reverse of the order in init: the form goes before the fixture whose services it was
    // given.
    m_form.reset();
    m_fixture.reset();
}

QStringList TestPlayerUnit::storedPlayers()
{
    QStringList players;
    // Reads the names straight from the hive through a fresh TRegOptions rather than from the
    // form, so a test sees what was actually stored.
    TRegOptions(m_fixture->services.hives).GetPlayers(players);
    return players;
}

void TestPlayerUnit::openWith(const QStringList &players)
{
    // The names are written to the hive before ShowModal, so the form's list is filled from them
    // when it is shown; listSelectionWithEnter counts two rows before any press.
    for (const QString &player : players)
        TRegOptions(m_fixture->services.hives).AddPlayer(player);
    m_form->ShowModal();
    // In these tests ShowModal returns with the form still shown and modal, and a failure stops
    // the calling test here.
    QVERIFY(m_form->isVisible());
    QVERIFY(m_form->isModal());
}

void TestPlayerUnit::pressMovie(QPoint at, Qt::MouseButton button)
{
    // The press lands on the intro movie in the movie's own coordinates, the same ones
    // HitPlayerZone maps. processEvents lets any queued reaction run before the caller checks.
    QTest::mousePress(m_form->IntroClickFlash, button, {}, at);
    QCoreApplication::processEvents();
}

void TestPlayerUnit::rightClickItem(int row)
{
    QListWidget *list = m_form->PlayerListBox;
    // visualItemRect is in viewport coordinates, which is why the press goes to the list's
    // viewport and not to the list itself.
    const QRect item = list->visualItemRect(list->item(row));
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, item.center());
    QCoreApplication::processEvents();
}

void TestPlayerUnit::zoneEdges_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<PlayerZone>("zone");

    // Each zone's edges, checked one pixel on each side: New Player covers x 9 to 189 and y 45 to
    // 70, Existing Player reaches x 229 and covers y 126 to 158, and Continue covers x 577 to 675
    // and y 545 to 569.
    QTest::newRow("new: X 8 outside") << QPoint(8, 50) << PlayerZone::None;
    QTest::newRow("new: X 9 inside") << QPoint(9, 50) << PlayerZone::NewPlayer;
    QTest::newRow("new: X 189 inside") << QPoint(189, 50) << PlayerZone::NewPlayer;
    QTest::newRow("new: X 190 outside") << QPoint(190, 50) << PlayerZone::None;
    QTest::newRow("new: Y 44 outside") << QPoint(100, 44) << PlayerZone::None;
    QTest::newRow("new: Y 45 inside") << QPoint(100, 45) << PlayerZone::NewPlayer;
    QTest::newRow("new: Y 70 inside") << QPoint(100, 70) << PlayerZone::NewPlayer;
    QTest::newRow("new: Y 71 outside") << QPoint(100, 71) << PlayerZone::None;
    QTest::newRow("existing: X 229 inside") << QPoint(229, 130) << PlayerZone::ExistingPlayer;
    QTest::newRow("existing: X 230 outside") << QPoint(230, 130) << PlayerZone::None;
    QTest::newRow("existing: Y 125 outside") << QPoint(100, 125) << PlayerZone::None;
    QTest::newRow("existing: Y 126 inside") << QPoint(100, 126) << PlayerZone::ExistingPlayer;
    QTest::newRow("existing: Y 158 inside") << QPoint(100, 158) << PlayerZone::ExistingPlayer;
    QTest::newRow("existing: Y 159 outside") << QPoint(100, 159) << PlayerZone::None;
    QTest::newRow("continue: 577, 545 inside") << QPoint(577, 545) << PlayerZone::Continue;
    QTest::newRow("continue: 675, 569 inside") << QPoint(675, 569) << PlayerZone::Continue;
    QTest::newRow("continue: X 576 outside") << QPoint(576, 550) << PlayerZone::None;
    QTest::newRow("continue: X 676 outside") << QPoint(676, 550) << PlayerZone::None;
    QTest::newRow("continue: Y 544 outside") << QPoint(600, 544) << PlayerZone::None;
    QTest::newRow("continue: Y 570 outside") << QPoint(600, 570) << PlayerZone::None;
}

void TestPlayerUnit::zoneEdges()
{
    QFETCH(QPoint, press);
    QFETCH(PlayerZone, zone);
    // HitPlayerZone is a free function, so the zones are tested without any form.
    QCOMPARE(HitPlayerZone(press), zone);
}

// The name edit is made when first asked for, so before that it does not
// exist at all; once made it looks and sits as the list does.
void TestPlayerUnit::pressesOnTheMovieOpenEditAndList()
{
    openWith({});
    // The form's fixed size and its title, checked as soon as it is first shown.
    QCOMPARE(m_form->size(), QSize(711, 592));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Select Rezoriraru"));
    QVERIFY(!m_form->NewPlayerEdit);
    QVERIFY(!m_form->PlayerListBox->isVisible());

    // x 190 is the first column to the right of the New Player zone, so the press must create
    // nothing.
    pressMovie(QPoint(190, 50)); // just outside: nothing
    QVERIFY(!m_form->NewPlayerEdit);
    // (20, 158) is the bottom row of the Existing Player zone. It shows the list and still needs
    // no edit.
    pressMovie(QPoint(20, 158)); // the list first: still no edit needed
    QVERIFY(!m_form->NewPlayerEdit);
    QVERIFY(m_form->PlayerListBox->isVisible());
    // A right press in New Player creates the edit, shows it and focuses it, and hides the list;
    // the edit and the list are never shown together.
    pressMovie(QPoint(20, 50), Qt::RightButton); // any button counts
    QLineEdit *edit = m_form->NewPlayerEdit;
    QVERIFY(edit && edit->isVisible());
    QVERIFY(edit->hasFocus());
    QVERIFY(!m_form->PlayerListBox->isVisible());
    // The edit must sit and look as the list does: its place, a bold 16-pixel font, the list's
    // text colour and the list's background colour.
    QCOMPARE(edit->geometry(), QRect(16, 68, 153, 27));
    QCOMPARE(edit->font().pixelSize(), 16);
    QVERIFY(edit->font().bold());
    QCOMPARE(edit->palette().color(QPalette::Text), m_form->PlayerListBox->palette().color(QPalette::Text));
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(156, 137, 131));
    // Steps past the list's own child widgets, such as its viewport and scroll bars, to the first
    // widget outside the list in the focus chain, which must be the edit.
    QWidget *afterList = m_form->PlayerListBox->nextInFocusChain();
    while (m_form->PlayerListBox->isAncestorOf(afterList))
        afterList = afterList->nextInFocusChain();
    QCOMPARE(afterList, edit); // the list first, then the edit
    // Going back to the list hides the edit without destroying it; the pointer taken earlier is
    // still in use.
    pressMovie(QPoint(20, 158));
    QVERIFY(!edit->isVisible());
    QVERIFY(m_form->PlayerListBox->isVisible());
    // No box appears during any of these presses.
    QVERIFY(m_fixture->dialogs.boxes.isEmpty());
}

// Rows 19 pixels high, and the list's own colour where no row is, as drawn.
void TestPlayerUnit::listShowsRowsOnItsColour()
{
    openWith({"Anna", "Ben"});
    pressMovie(QPoint(20, 158));
    QListWidget *list = m_form->PlayerListBox;
    // A row is 19 pixels high, and the second row starts right below the first. QRect's bottom is
    // inclusive, hence the + 1.
    QCOMPARE(list->visualItemRect(list->item(0)).height(), 19);
    QCOMPARE(list->visualItemRect(list->item(1)).top(), list->visualItemRect(list->item(0)).bottom() + 1);
    const QImage drawn = list->grab().toImage();
    // A pixel 10 pixels above the list's bottom, in the middle, lies below both rows, so it must
    // show the list's own background colour.
    QCOMPARE(drawn.pixelColor(drawn.width() / 2, drawn.height() - 10), QColor(156, 137, 131));
}

void TestPlayerUnit::typedNameIsStored_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");

    // A leading lower-case letter is raised, a leading digit is left alone, and an accented first
    // letter is kept as typed.
    QTest::newRow("first letter raised") << "anna"
                                         << "Anna";
    QTest::newRow("digit first") << "1anna"
                                 << "1anna";
    QTest::newRow("accented first letter kept") << QStringLiteral("\u00e9lise") << QStringLiteral("\u00e9lise");
    // Leading and trailing blanks, the tab included, are removed before the first letter is
    // raised; the rest of the name keeps its case.
    QTest::newRow("trimmed") << "  bob smith \t"
                             << "Bob smith";
    // Quotes and percent signs pass through unchanged into the stored name.
    QTest::newRow("quotes and percent") << "o'neil 100%"
                                        << "O'neil 100%";
}

void TestPlayerUnit::typedNameIsStored()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    openWith({});
    // Counts Closed signals; a stored name must close the form exactly once.
    QSignalSpy closed(m_form.get(), &TPlayerForm::Closed);
    pressMovie(QPoint(20, 50));
    // insert puts the whole string in at once, so the tab and the accented letter arrive without
    // going through key events.
    m_form->NewPlayerEdit->insert(typed);
    QTest::keyClick(m_form->NewPlayerEdit, Qt::Key_Return);
    QCoreApplication::processEvents();

    QCOMPARE(m_form->PlayerName, name);
    // The edit is left showing the name as it was stored, not as it was typed.
    QCOMPARE(m_form->NewPlayerEdit->text(), name);
    QCOMPARE(storedPlayers(), QStringList{name});
    QVERIFY(!m_form->isVisible());
    QCOMPARE(closed.count(), 1);
}

void TestPlayerUnit::blanksOnlyAsksForAChoice()
{
    openWith({});
    pressMovie(QPoint(20, 50));
    // Three spaces: the edit is not empty, but the name is blank once trimmed.
    QTest::keyClicks(m_form->NewPlayerEdit, QStringLiteral("   "));
    QTest::keyClick(m_form->NewPlayerEdit, Qt::Key_Return);
    QCoreApplication::processEvents();

    // The blank text is cleared, one information box asks for a choice, and the form stays open
    // with nothing stored.
    QCOMPARE(m_form->NewPlayerEdit->text(), QString());
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].kind, Kind::Information);
    QCOMPARE(m_fixture->dialogs.boxes[0].text, PleaseSelect);
    QVERIFY(m_form->isVisible());
    QVERIFY(storedPlayers().isEmpty());

    // An empty edit does not even try.
    QTest::keyClick(m_form->NewPlayerEdit, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Still only the one box from before.
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
}

void TestPlayerUnit::typedNameWinsOverListSelection()
{
    openWith({QStringLiteral("Anna"), QStringLiteral("Ben")});
    pressMovie(QPoint(20, 50));
    QTest::keyClicks(m_form->NewPlayerEdit, QStringLiteral("carla"));
    // Pressing the list zone hides the edit but keeps its text. Enter on Ben in the list then
    // stores the typed Carla and not Ben.
    pressMovie(QPoint(20, 130)); // to the list; the typed name stays
    m_form->PlayerListBox->setCurrentRow(1);
    QTest::keyClick(m_form->PlayerListBox, Qt::Key_Return);
    QCoreApplication::processEvents();

    QCOMPARE(m_form->PlayerName, QStringLiteral("Carla"));
    // The new name is added after the names already stored.
    QCOMPARE(storedPlayers(), (QStringList{"Anna", "Ben", "Carla"}));
}

void TestPlayerUnit::existingNameIsNotAddedTwice()
{
    openWith({QStringLiteral("Anna")});
    pressMovie(QPoint(20, 50));
    // "anna" becomes "Anna" once its first letter is raised, so it matches the stored entry and is
    // not added again. The keypad Enter key works as Return does.
    QTest::keyClicks(m_form->NewPlayerEdit, QStringLiteral("anna"));
    QTest::keyClick(m_form->NewPlayerEdit, Qt::Key_Enter);
    QCoreApplication::processEvents();
    QCOMPARE(m_form->PlayerName, QStringLiteral("Anna"));
    QCOMPARE(storedPlayers(), QStringList{"Anna"});
}

void TestPlayerUnit::listSelectionWithEnter()
{
    openWith({QStringLiteral("Anna"), QStringLiteral("Ben")});
    // The list is filled as soon as the form is shown, before the list zone is ever pressed.
    QCOMPARE(m_form->PlayerListBox->count(), 2);
    pressMovie(QPoint(20, 130));
    m_form->PlayerListBox->setCurrentRow(1);
    QTest::keyClick(m_form->PlayerListBox, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(m_form->PlayerName, QStringLiteral("Ben"));
    QVERIFY(!m_form->isVisible());
}

void TestPlayerUnit::continueZoneWithoutChoice()
{
    openWith({QStringLiteral("Anna")});
    // (600, 550) lies inside Continue. With nothing typed or selected, the press asks for a choice
    // and the form stays open.
    pressMovie(QPoint(600, 550));
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].text, PleaseSelect);
    QVERIFY(m_form->isVisible());

    pressMovie(QPoint(20, 130));
    m_form->PlayerListBox->setCurrentRow(0);
    // With Anna selected, the same Continue press accepts her.
    pressMovie(QPoint(600, 550));
    QCOMPARE(m_form->PlayerName, QStringLiteral("Anna"));
}

void TestPlayerUnit::unusableNamesAreRefused_data()
{
    addUnusableNameRows();
}

void TestPlayerUnit::unusableNamesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString &typed = name;
    openWith({});
    pressMovie(QPoint(20, 50));
    // Raising the edit's length limit lets the 256-character row reach the form's own check whole,
    // whatever limit the form gives the edit.
    m_form->NewPlayerEdit->setMaxLength(1000);
    // setText replaces the edit's whole text, so each row starts from the name alone.
    m_form->NewPlayerEdit->setText(typed);
    QTest::keyClick(m_form->NewPlayerEdit, Qt::Key_Return);
    QCoreApplication::processEvents();

    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].kind, Kind::Information);
    QCOMPARE(m_fixture->dialogs.boxes[0].text, message);
    QVERIFY(m_form->isVisible());
    QVERIFY(m_form->PlayerName.isEmpty());
    QVERIFY(storedPlayers().isEmpty());

    // 255 characters are fine.
    m_form->NewPlayerEdit->setText(QString(255, u'b'));
    QTest::keyClick(m_form->NewPlayerEdit, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The 255-character name is accepted after the refusal, so the form is still usable.
    QCOMPARE(m_form->PlayerName.size(), 255);
}

void TestPlayerUnit::unusableListNamesAreRefused_data()
{
    addUnusableNameRows();
    // An empty name can only come from the hive, since a typed blank is cleared and only asks for
    // a choice.
    QTest::newRow("empty") << QString() << "A player name cannot be empty.\nPlease type another name.";
}

// Names that came into the list from elsewhere (vezezude-reg, an older hive)
// are refused as a typed one is, before a game whose result would be lost.
void TestPlayerUnit::unusableListNamesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // The unusable name goes in second, so it is row 1 in the list.
    openWith({QStringLiteral("Anna"), name});
    pressMovie(QPoint(20, 130));
    m_form->PlayerListBox->setCurrentRow(1);
    // Confirms that the name reached the list exactly as it was stored.
    QCOMPARE(m_form->PlayerListBox->currentItem()->text(), name);
    // Continue with that row selected must refuse it with the same message a typed name gets.
    pressMovie(QPoint(600, 550));

    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].kind, Kind::Information);
    QCOMPARE(m_fixture->dialogs.boxes[0].text, message);
    QVERIFY(m_form->isVisible());
    QVERIFY(m_form->PlayerName.isEmpty());

    m_form->PlayerListBox->setCurrentRow(0);
    // After the refusal, the form still accepts a usable row.
    QTest::keyClick(m_form->PlayerListBox, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(m_form->PlayerName, QStringLiteral("Anna"));
}

void TestPlayerUnit::rightClickDeletesTheSelectedPlayer()
{
    openWith({QStringLiteral("Anna"), QStringLiteral("Ben"), QStringLiteral("Carla")});
    pressMovie(QPoint(20, 130));
    m_form->PlayerListBox->setCurrentRow(0);
    // The scripted dialogs answer the first confirmation with yes.
    m_fixture->dialogs.confirmAnswers = {true};
    // The right click lands on row 2, Carla. Row 0 is the one selected.
    rightClickItem(2); // acts on the selected Anna, not on Carla under the mouse

    // Two boxes: the confirmation naming Anna, then the notice that she has been deleted.
    QCOMPARE(m_fixture->dialogs.boxes.size(), 2);
    QCOMPARE(m_fixture->dialogs.boxes[0].text,
             QStringLiteral("Do you realy want to delete Anna\n and lose all the records?"));
    QCOMPARE(m_fixture->dialogs.boxes[1].text, QStringLiteral("VESK Dedoza Anna\n has been deleted."));
    // Anna is gone from the list and from the hive; Ben moves up to row 0.
    QCOMPARE(m_form->PlayerListBox->count(), 2);
    QCOMPARE(m_form->PlayerListBox->item(0)->text(), QStringLiteral("Ben"));
    QCOMPARE(storedPlayers(), (QStringList{"Ben", "Carla"}));
}

void TestPlayerUnit::rightClickWithoutSelectionShowsHint()
{
    openWith({QStringLiteral("Anna")});
    pressMovie(QPoint(20, 130));
    // No row was selected first. The right click only shows the hint and does not select the row
    // under the mouse.
    rightClickItem(0);
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes[0].text,
             QStringLiteral("To Delete a Player first click on the name\nand then right click on the selection."));
    QCOMPARE(m_form->PlayerListBox->count(), 1);
    QVERIFY(m_form->PlayerListBox->selectedItems().isEmpty());
}

void TestPlayerUnit::declinedDeletionKeepsTheItem()
{
    openWith({QStringLiteral("Anna")});
    pressMovie(QPoint(20, 130));
    m_form->PlayerListBox->setCurrentRow(0);
    // This time the confirmation is answered with no.
    m_fixture->dialogs.confirmAnswers = {false};
    rightClickItem(0);
    // Only the confirmation box appears, with no deletion notice, and both the list and the hive
    // keep Anna.
    QCOMPARE(m_fixture->dialogs.boxes.size(), 1);
    QCOMPARE(m_form->PlayerListBox->count(), 1);
    QCOMPARE(storedPlayers(), QStringList{"Anna"});
}

void TestPlayerUnit::storeErrorLeavesShowModal()
{
    // Fills the user hive with bytes that form no hive. ShowModal must then throw VeskError and
    // leave the form hidden.
    QFile hive(m_fixture->services.hives.user);
    QVERIFY(hive.open(QIODevice::WriteOnly));
    hive.write(QByteArray(4096, 'x'));
    hive.close();
    QVERIFY_THROWS_EXCEPTION(VeskError, m_form->ShowModal());
    QVERIFY(!m_form->isVisible());
}

VESK_GUI_TEST_MAIN(TestPlayerUnit)
#include "tst_playerunit.moc"
