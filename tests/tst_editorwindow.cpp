// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// The game editor's window driven as a teacher drives it: typing into the
// form, the line as stored, problems as they are typed, undo, pasting and
// importing rows, saving, pictures and trying a question out.
#include "AnswerBox.h"
#include "GameEditor.h"
#include "GameFileFormat.h"
#include "GameTableModel.h"
#include "RegistryUnit.h"
#include "VeskUnit.h"
#include "support/FileBytes.h"
#include "support/ProgramWindows.h"

#include <QAbstractItemView>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QUndoStack>

namespace {

// Relative path of a shipped synonyms game inside the fixture's tree; the close-without-saving
// test and the two tests that try questions resolve it through m_fixture->path.
const QString SynonymsGame = QStringLiteral("exams/synonym/syn verbs 1.vesk");

} // namespace

// Qt Test class: each private slot is one test, and init and cleanup run around every one of them,
// so each test starts with a fresh fixture and a fresh, empty editor window.
class TestEditorWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test.
    void initTestCase();
    // Runs before each test.
    void init();
    // Runs after each test.
    void cleanup();

    void typingAQuestionWritesItsLine();
    void problemsShowAtTheirCellAsTyped();
    void barTypedIntoACellIsRefused();
    void lineAsStoredAndFormStayInStep();
    void undoAndRedo();
    void longLineComesBackWhole();
    void oddLineOpensInTheLineViewWithNothingLost();
    void shippedGamesSaveBackUnchanged();
    void encodingAndLineEndsKept();
    void formatChangedByTheTeacher();
    void richTextGameSavedAsPlainText();
    void newGameIsProposedWithItsPrefix();
    void unwritableFolderSavesToTheTeachersFolder();
    void pastedAndImportedRows();
    void gameOfUnknownTypeGetsOneChosen();
    void rowWithABarIsRefusedWhole();
    void unsavedChangesAskedOnClose();
    void choosingAPicture();
    void withoutProgramFolderNothingIsChecked_data();
    void withoutProgramFolderNothingIsChecked();
    void tryItShowsTheQuestionAndStoresNothing();
    void tryTheGameFromHere();
    void triedQuestionLooksAsInTheGame_data();
    void triedQuestionLooksAsInTheGame();

private:
    // Types text into a cell of the form as a keyboard would, replacing what was there, and
    // commits it with Return.
    void typeIntoCell(int row, int column, const QString &text);
    // Holds the services the editor is built from and the scripted dialogs whose answers and boxes
    // the tests queue and inspect. It must outlive m_editor.
    std::unique_ptr<ProgramFixture> m_fixture;
    // The window under test, recreated by init for every test.
    std::unique_ptr<GameEditor> m_editor;
};

void TestEditorWindow::initTestCase()
{
    // Qt's test mode sends the writable standard locations to test-only folders, so the teacher's
    // games folder used by saves is not the user's real one.
    QStandardPaths::setTestModeEnabled(true);
}

void TestEditorWindow::init()
{
    // The fixture is made first because the editor takes its services in the constructor.
    m_fixture = std::make_unique<ProgramFixture>();
    m_editor = std::make_unique<GameEditor>(m_fixture->services);
    m_editor->show();
    // Keyboard focus and key clicks only reach the window reliably once it is exposed, and
    // typeIntoCell checks the focus widget.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

void TestEditorWindow::cleanup()
{
    // Whatever is left unsaved is dropped without asking.
    m_editor->Undo->setClean();
    // The editor is destroyed before the fixture whose services it was built with.
    m_editor.reset();
    // Removes the folder three levels above the teacher's Pictures games folder, so a game saved
    // there by one test does not exist in the next. For example, without this the leftover "one
    // cats.vesk" would make a later save ask whether to replace it.
    QDir(QDir::cleanPath(TeacherGamesFolder(GameType::Pictures) + QStringLiteral("/../../.."))).removeRecursively();
    // The fixture goes last, after everything built on it.
    m_fixture.reset();
}

void TestEditorWindow::typeIntoCell(int row, int column, const QString &text)
{
    // Selects the question row and field column, so the table's current index is that cell.
    m_editor->selectQuestion(row, column);
    m_editor->Table->setFocus();
    // Opens the cell's in-place editor. The test fails unless that editor is a QLineEdit that has
    // the keyboard focus.
    m_editor->Table->edit(m_editor->Table->currentIndex());
    auto *cell = qobject_cast<QLineEdit *>(m_editor->Table->indexWidget(m_editor->Table->currentIndex()));
    QVERIFY(cell);
    QCOMPARE(QApplication::focusWidget(), cell);
    // Selecting all first makes the typed text replace the cell's content instead of being
    // inserted at the cursor.
    cell->selectAll();
    QTest::keyClicks(cell, text);
    // Return commits the whole typed text at once. undoAndRedo relies on this, expecting one undo
    // step per typed cell.
    QTest::keyClick(cell, Qt::Key_Return);
}

void TestEditorWindow::typingAQuestionWritesItsLine()
{
    // A new synonyms game starts with one empty question of six fields.
    m_editor->newGame(GameType::Synonyms);
    // Column 0 is the word to underline, columns 1 to 4 are the choices and column 5 is the
    // sentence, as tryItShowsTheQuestionAndStoresNothing reads them back.
    const QStringList cells{"huge", "enormous", "tiny", "quick", "pale", "The elephant was huge and grey."};
    for (int column = 0; column < cells.size(); ++column)
        typeIntoCell(0, column, cells[column]);
    // The stored line is the six cells joined by bars, in column order.
    QCOMPARE(m_editor->model()->lines(), QStringList{"huge|enormous|tiny|quick|pale|The elephant was huge and grey."});
    // The line view shows the selected question's line exactly as the model stores it.
    QCOMPARE(m_editor->StoredLine->text(), m_editor->model()->lines().first());
    QCOMPARE(m_editor->ProblemCount->text(), "No problems");
}

void TestEditorWindow::problemsShowAtTheirCellAsTyped()
{
    // Fields 1 to 4 and the sentence are filled; field 0, the word to underline, is left empty, so
    // exactly one problem remains.
    m_editor->newGame(GameType::Synonyms);
    for (const auto &[column, text] : {std::pair{1, "big"}, {2, "small"}, {3, "fast"}, {4, "pale"}})
        typeIntoCell(0, column, QString::fromLatin1(text));
    typeIntoCell(0, 5, QStringLiteral("The elephant was huge."));
    QCOMPARE(m_editor->ProblemCount->text(), "1 problem remains");
    const QModelIndex word = m_editor->model()->index(0, 0);
    // The problem's text is shown as the tooltip of the cell it concerns.
    QCOMPARE(word.data(Qt::ToolTipRole).toString(), "field 0 is empty");

    // Checked keystroke by keystroke, before the cell is left.
    m_editor->selectQuestion(0, 0);
    // The cell is edited without pressing Return, so the checks below see the text while it is
    // still being typed.
    m_editor->Table->edit(word);
    auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(cell);
    // The sentence holds "huge" but not "Huge", so with this capital the word matches no whole
    // word of the sentence.
    QTest::keyClicks(cell, "Huge");
    QCOMPARE(word.data(Qt::ToolTipRole).toString(),
             "\"Huge\" (field 0) is not a whole word of the sentence with the same capitals, so nothing would be "
             "underlined");
    // A cell with a problem gets a background colour; once the problem is gone the role holds no
    // value.
    QVERIFY(word.data(Qt::BackgroundRole).isValid());
    QVERIFY(m_editor->LineProblems->text().startsWith("Word to underline: \"Huge\""));
    // Four backspaces erase the four letters of "Huge", and then the lowercase word, which the
    // sentence holds, is typed. The count drops to none while the cell is still open.
    QTest::keyClick(cell, Qt::Key_Backspace);
    QTest::keyClick(cell, Qt::Key_Backspace);
    QTest::keyClick(cell, Qt::Key_Backspace);
    QTest::keyClick(cell, Qt::Key_Backspace);
    QTest::keyClicks(cell, "huge");
    QCOMPARE(m_editor->ProblemCount->text(), "No problems");
    QVERIFY(!word.data(Qt::BackgroundRole).isValid());
}

void TestEditorWindow::barTypedIntoACellIsRefused()
{
    // A Pictures question has nine fields (picture, right word and seven other words), so its line
    // holds eight bars.
    m_editor->newGame(GameType::Pictures);
    typeIntoCell(0, 1, QStringLiteral("dog|cat"));
    // Only "dog" reaches the right-word field, the other eight fields stay empty, and the status
    // bar says why the bar was not taken.
    QCOMPARE(m_editor->model()->lines().first(), "|dog|||||||");
    QCOMPARE(m_editor->statusBar()->currentMessage(),
             "\"|\" separates the fields in the file and cannot be part of a field");
}

void TestEditorWindow::lineAsStoredAndFormStayInStep()
{
    // In an emotive-word line, field 0 is the word and the sentence that follows is stored one
    // word per field.
    m_editor->newGame(GameType::EmotiveWord);
    typeIntoCell(0, 1, QStringLiteral("The  dog was terrified of the storm."));
    // The double space between "The" and "dog" yields no empty field: the sentence splits into
    // seven words after the still empty field 0.
    QCOMPARE(m_editor->StoredLine->text(), "|The|dog|was|terrified|of|the|storm.");
    // Typing at the very start of the line view fills field 0 in the form, so edits flow from the
    // stored line to the form as well.
    m_editor->StoredLine->setFocus();
    m_editor->StoredLine->setCursorPosition(0);
    QTest::keyClicks(m_editor->StoredLine, "terrified");
    QCOMPARE(m_editor->model()->index(0, 0).data().toString(), "terrified");
    // "terrified" is a whole word of the sentence, so no problem is left.
    QCOMPARE(m_editor->ProblemCount->text(), "No problems");
}

void TestEditorWindow::undoAndRedo()
{
    // A one-word game stores its sentence as one field per word, so "The cat sat." becomes
    // "The|cat|sat.".
    m_editor->newGame(GameType::OneWord);
    typeIntoCell(0, 0, QStringLiteral("The cat sat."));
    m_editor->addQuestion();
    typeIntoCell(1, 0, QStringLiteral("A dog ran."));
    QCOMPARE(m_editor->model()->lines(), (QStringList{"The|cat|sat.", "A|dog|ran."}));
    // Each undo takes back one whole step: first the typed sentence, leaving an empty second line,
    // then the added row.
    m_editor->Undo->undo(); // the second sentence, typed in one go
    QCOMPARE(m_editor->model()->lines(), (QStringList{"The|cat|sat.", ""}));
    m_editor->Undo->undo(); // the added question
    QCOMPARE(m_editor->model()->lines(), (QStringList{"The|cat|sat."}));
    m_editor->Undo->redo();
    m_editor->Undo->redo();
    QCOMPARE(m_editor->model()->lines(), (QStringList{"The|cat|sat.", "A|dog|ran."}));
    // After redoing both steps the undo stack is away from its clean state, so the window still
    // shows unsaved changes.
    QVERIFY(m_editor->isWindowModified());
}

void TestEditorWindow::longLineComesBackWhole()
{
    // Longer than a line edit holds by default.
    QStringList words;
    // 5000 fields "word0" to "word4999" joined by bars come to more than 40000 characters, beyond
    // QLineEdit's default maximum length of 32767. A line view clipped at that length would fail
    // the comparison below.
    for (int word = 0; word < 5000; ++word)
        words << QStringLiteral("word%1").arg(word);
    const QString story = words.join(u'|');
    QVERIFY(story.size() > 40000);
    const QString relative = QStringLiteral("exams/five/five long.vesk");
    // The game is written with a CR LF line end, which the save at the end must keep.
    m_fixture->writeFile(relative, story.toUtf8() + "\r\n");
    QVERIFY(m_editor->openFile(m_fixture->path(relative)));
    QCOMPARE(m_editor->StoredLine->text(), story);
    m_editor->StoredLine->setFocus();
    // end(false) moves the cursor to the end without selecting, so "|end." adds a new last field.
    m_editor->StoredLine->end(false);
    QTest::keyClicks(m_editor->StoredLine, "|end.");
    m_editor->selectQuestion(0);
    m_editor->Table->setFocus();
    m_editor->Table->edit(m_editor->Table->currentIndex());
    // In the form this line is one cell of space-separated words, so the new field shows as "
    // end." after "word4999".
    auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(cell);
    QVERIFY(cell->text().endsWith("word4999 end."));
    cell->end(false);
    // The space-separated " more" becomes one more field once the cell is committed, and the saved
    // file keeps the CR LF line end.
    QTest::keyClicks(cell, " more");
    QTest::keyClick(cell, Qt::Key_Return);
    QVERIFY(m_editor->save());
    QCOMPARE(fileBytes(m_fixture->path(relative)), story.toUtf8() + "|end.|more\r\n");
}

void TestEditorWindow::oddLineOpensInTheLineViewWithNothingLost()
{
    // Ten fields, one more than the nine a Pictures question has, and with spaces around a bar
    // that the form would not keep.
    const QByteArray bytes("cat.jpg | cat|dog|cow|hen|pig|fox|owl|bee|note\r\n");
    m_fixture->writeFile(QStringLiteral("exams/pictures/tests/pic odd.vesk"), bytes);
    const QString path = m_fixture->path(QStringLiteral("exams/pictures/tests/pic odd.vesk"));
    QVERIFY(m_editor->openFile(path));
    // The line does not fit the form, so its cells are read-only and it can only be edited in the
    // line view.
    QVERIFY(!m_editor->model()->fitsTheForm(0));
    QVERIFY(!(m_editor->model()->flags(m_editor->model()->index(0, 1)) & Qt::ItemIsEditable));
    // The line view shows the raw line; chopped(2) drops only the trailing CR LF.
    QCOMPARE(m_editor->StoredLine->text(), QString::fromLatin1(bytes.chopped(2)));
    QVERIFY(m_editor->LineProblems->text().startsWith("The form cannot show this line exactly"));
    // Edited in the line view, everything else stays.
    m_editor->StoredLine->setFocus();
    m_editor->StoredLine->end(false);
    QTest::keyClicks(m_editor->StoredLine, "s");
    QVERIFY(m_editor->save());
    // Only the typed "s" changes; the spaces, the extra field and the CR LF are saved as they were
    // read.
    QCOMPARE(fileBytes(path), QByteArray("cat.jpg | cat|dog|cow|hen|pig|fox|owl|bee|notes\r\n"));
}

void TestEditorWindow::shippedGamesSaveBackUnchanged()
{
    QStringList games;
    // Collects every game file in each game type's folder of the program. At least one game per
    // type is expected.
    for (int type = 0; type < GameTypeCount; ++type) {
        const QString folder = m_fixture->programFolder() + GameTypeFolder(GameType(type));
        for (const QString &name : GameFileNames(folder))
            games << folder + u'/' + name;
    }
    QVERIFY(games.size() >= GameTypeCount);
    for (const QString &path : games) {
        const QByteArray before = fileBytes(path);
        QVERIFY(m_editor->openFile(path));
        // Retried until it holds, since the problem count may only update after openFile has
        // returned.
        QTRY_COMPARE(m_editor->ProblemCount->text(), "No problems");
        QVERIFY(m_editor->save());
        // Opening and saving a shipped game must reproduce its bytes exactly.
        QCOMPARE(fileBytes(path), before);
    }
}

void TestEditorWindow::encodingAndLineEndsKept()
{
    const QString relative = QStringLiteral("exams/one/one old.vesk");
    // Byte E9 is not valid UTF-8, so the file is read as Windows-1252. It also uses LF line ends
    // and has no line end after its last line.
    m_fixture->writeFile(relative, "The|caf\xE9|was|open.\nA|dog|ran.");
    QVERIFY(m_editor->openFile(m_fixture->path(relative)));
    QCOMPARE(int(m_editor->fileFormat().encoding), int(GameFileFormat::Encoding::Windows1252));
    typeIntoCell(1, 0, QStringLiteral("A dog ran home."));
    QVERIFY(m_editor->save());
    // The é stays one byte, the lines stay separated by LF, and still no line end follows the last
    // line.
    QCOMPARE(fileBytes(m_fixture->path(relative)), QByteArray("The|caf\xE9|was|open.\nA|dog|ran|home."));
}

void TestEditorWindow::formatChangedByTheTeacher()
{
    const QString relative = QStringLiteral("exams/one/one old.vesk");
    m_fixture->writeFile(relative, "The|caf\xE9|was|open.\r\n");
    QVERIFY(m_editor->openFile(m_fixture->path(relative)));
    // Format actions are looked up by object name. Each change is an undoable step that marks the
    // window modified.
    m_editor->findChild<QAction *>(QStringLiteral("UTF-8"))->trigger();
    m_editor->findChild<QAction *>(QStringLiteral("Linux line ends (LF)"))->trigger();
    QVERIFY(m_editor->isWindowModified());
    // Undo takes back only the line-end change, and the checked line-end action follows the format
    // back to CR LF.
    m_editor->Undo->undo();
    QCOMPARE(m_editor->fileFormat().lineBreak, "\r\n");
    QVERIFY(m_editor->findChild<QAction *>(QStringLiteral("Windows line ends (CR LF)"))->isChecked());
    m_editor->Undo->redo();
    QVERIFY(m_editor->save());
    // After the redo the file is UTF-8 (é as C3 A9) with LF line ends.
    QCOMPARE(fileBytes(m_fixture->path(relative)), QByteArray("The|caf\xC3\xA9|was|open.\n"));

    // A character Windows-1252 cannot hold is refused, and the file is kept.
    m_editor->findChild<QAction *>(QStringLiteral("Windows-1252"))->trigger();
    m_editor->StoredLine->setFocus();
    m_editor->StoredLine->end(false);
    // U+0107 has no Windows-1252 byte, so saving in that encoding must fail.
    m_editor->StoredLine->insert(QStringLiteral("\u0107"));
    QVERIFY(!m_editor->save());
    QCOMPARE(m_fixture->dialogs.boxes.last().text,
             "Line 1 holds a character that a Windows-1252 file cannot hold; save the game as UTF-8.");
    // The refused save leaves the file on disk exactly as before.
    QCOMPARE(fileBytes(m_fixture->path(relative)), QByteArray("The|caf\xC3\xA9|was|open.\n"));
}

void TestEditorWindow::richTextGameSavedAsPlainText()
{
    const QString relative = QStringLiteral("exams/one/one rich.vesk");
    // A game stored as RTF, where \par ends each line of the game.
    m_fixture->writeFile(relative, "{\\rtf1\\ansi The|cat|sat.\\par A|dog|ran.\\par}");
    QVERIFY(m_editor->openFile(m_fixture->path(relative)));
    // Opening such a file tells the teacher it was rich text.
    QVERIFY(m_fixture->dialogs.boxes.last().text.startsWith("This game was saved as rich text (RTF)."));
    QCOMPARE(m_editor->model()->lines(), (QStringList{"The|cat|sat.", "A|dog|ran."}));
    QVERIFY(m_editor->save());
    // It is saved back as plain text with CR LF after every line, the last one included.
    QCOMPARE(fileBytes(m_fixture->path(relative)), QByteArray("The|cat|sat.\r\nA|dog|ran.\r\n"));
}

void TestEditorWindow::newGameIsProposedWithItsPrefix()
{
    // The test queues the path the save dialog will answer, and afterwards reads the name the
    // editor proposed to that dialog.
    m_editor->newGame(GameType::Pictures);
    typeIntoCell(0, 1, QStringLiteral("cat"));
    const QString folder = m_fixture->path(QStringLiteral("exams/pictures/tests"));
    // The teacher leaves the prefix out; it is put back.
    m_fixture->dialogs.saveAnswers << folder + QStringLiteral("/farm.vesk");
    QVERIFY(m_editor->save());
    QCOMPARE(m_fixture->dialogs.saveRequests.last().proposedName, folder + QStringLiteral("/pic new game.vesk"));
    // "farm.vesk" lacks the type's prefix, so "pic " is put in front of it before saving.
    QCOMPARE(m_editor->filePath(), folder + QStringLiteral("/pic farm.vesk"));
    QCOMPARE(fileBytes(m_editor->filePath()), QByteArray("|cat|||||||\r\n"));
    // A successful save clears the modified mark.
    QVERIFY(!m_editor->isWindowModified());
}

void TestEditorWindow::unwritableFolderSavesToTheTeachersFolder()
{
    m_editor->newGame(GameType::OneWord);
    typeIntoCell(0, 0, QStringLiteral("The cat sat."));
    // A folder that cannot be written to. The save still succeeds, under the same file name in the
    // teacher's folder for the game type.
    m_fixture->dialogs.saveAnswers << QStringLiteral("/nonexistent/vezezude/one cats.vesk");
    QVERIFY(m_editor->save());
    const QString saved = TeacherGamesFolder(GameType::OneWord) + QStringLiteral("/one cats.vesk");
    QCOMPARE(m_editor->filePath(), saved);
    QCOMPARE(fileBytes(saved), QByteArray("The|cat|sat.\r\n"));
    // An information box tells the teacher the full path the game was saved to.
    QCOMPARE(m_fixture->dialogs.boxes.last().kind, ScriptedDialogs::Kind::Information);
    QVERIFY(m_fixture->dialogs.boxes.last().text.contains(saved));

    // Another game of that name there is not replaced without asking.
    m_editor->newGame(GameType::OneWord);
    typeIntoCell(0, 0, QStringLiteral("A dog ran."));
    m_fixture->dialogs.saveAnswers << QStringLiteral("/nonexistent/vezezude/one cats.vesk");
    // The replace question is answered "no", so the save fails, the first game keeps its bytes and
    // the new one stays unsaved.
    m_fixture->dialogs.confirmAnswers << false;
    QVERIFY(!m_editor->save());
    QCOMPARE(m_fixture->dialogs.boxes.last().text,
             "Your games folder already holds a game named \"one cats.vesk\".\nReplace it?");
    QCOMPARE(fileBytes(saved), QByteArray("The|cat|sat.\r\n"));
    QVERIFY(m_editor->isWindowModified());
}

void TestEditorWindow::pastedAndImportedRows()
{
    m_editor->newGame(GameType::Synonyms);
    // Tab-separated rows, one per text line, each holding six cells.
    QVERIFY(m_editor->pasteRows(QStringLiteral("huge\tenormous\ttiny\tquick\tpale\tThe elephant was huge.\r\n"
                                               "ran\tsprinted\tsat\tslept\tate\tShe ran home.\r\n")));
    // The pasted rows come after the new game's empty first question.
    QCOMPARE(m_editor->model()->lines(),
             (QStringList{"|||||", "huge|enormous|tiny|quick|pale|The elephant was huge.",
                          "ran|sprinted|sat|slept|ate|She ran home."}));
    m_editor->selectQuestion(2);
    // A CSV row with quoted fields, a comma inside quotes and doubled quotes that stand for one
    // quote each.
    m_fixture->writeFile(QStringLiteral("rows.csv"),
                         "said,\"stated\",sang,\"shouted, loudly\",wrote,\"He said \"\"no\"\".\"\n");
    QVERIFY(m_editor->importCsvFile(m_fixture->path(QStringLiteral("rows.csv"))));
    QCOMPARE(m_editor->model()->lines().last(), "said|stated|sang|shouted, loudly|wrote|He said \"no\".");
    // The import is one undo step: undoing it brings the count back to the three rows from before.
    m_editor->Undo->undo();
    QCOMPARE(m_editor->model()->rowCount(), 3);
    // A sheet saved with semicolons, as spreadsheets do where the decimal point is a comma.
    m_fixture->writeFile(QStringLiteral("semicolons.csv"), "big;large;small;tiny;odd;A big dog.\r\n");
    QVERIFY(m_editor->importCsvFile(m_fixture->path(QStringLiteral("semicolons.csv"))));
    QCOMPARE(m_editor->model()->lines().last(), "big|large|small|tiny|odd|A big dog.");
}

void TestEditorWindow::gameOfUnknownTypeGetsOneChosen()
{
    // The file lies outside every game type folder and its name has no type prefix, so the editor
    // cannot tell the type and picks one, here Pictures.
    m_fixture->writeFile(QStringLiteral("Games 2.vesk"), "huge|big|tiny|quick|pale|It was huge.\r\n");
    QVERIFY(m_editor->openFile(m_fixture->path(QStringLiteral("Games 2.vesk"))));
    QCOMPARE(m_editor->gameType(), GameType::Pictures);
    QVERIFY(m_fixture->dialogs.boxes.last().text.startsWith("Neither the folder nor the name of \"Games 2.vesk\""));
    // The six-field line does not fit the nine-field Pictures form until Synonyms is chosen.
    QVERIFY(!m_editor->model()->fitsTheForm(0));
    m_editor->findChild<QAction *>(QStringLiteral("Synonyms"))->trigger();
    QCOMPARE(m_editor->gameType(), GameType::Synonyms);
    QVERIFY(m_editor->model()->fitsTheForm(0));
    QTRY_COMPARE(m_editor->ProblemCount->text(), "No problems");
    // Choosing the type does not by itself mark the game as changed.
    QVERIFY(!m_editor->isWindowModified());
    // Saved, the name gets the type's prefix.
    m_fixture->dialogs.saveAnswers << m_fixture->path(QStringLiteral("Games 2.vesk"));
    QVERIFY(m_editor->saveAs());
    QCOMPARE(QFileInfo(m_editor->filePath()).fileName(), "syn Games 2.vesk");
}

void TestEditorWindow::rowWithABarIsRefusedWhole()
{
    m_editor->newGame(GameType::Pictures);
    // The second row's right-word cell holds a bar, so neither row is added, the first included,
    // and only the new game's one question remains.
    QVERIFY(!m_editor->pasteRows(QStringLiteral("cat.jpg\tcat\tdog\n"
                                                "dog.jpg\tdog|cat\tcow\n")));
    QCOMPARE(m_editor->model()->rowCount(), 1);
    QCOMPARE(m_fixture->dialogs.boxes.last().text,
             "The pasted text, row 2, column \"Right word\": \"|\" separates the fields in the file and cannot be "
             "part of a field.\nNothing was added.");
    // Ten cells against the nine Pictures columns; the message names every column.
    QVERIFY(!m_editor->pasteRows(QStringLiteral("a\tb\tc\td\te\tf\tg\th\ti\tj\n")));
    QCOMPARE(m_fixture->dialogs.boxes.last().text,
             "The pasted text, row 1 has 10 cells, but a Pictures question has 9 columns: Picture, Right word, "
             "Other word 1, Other word 2, Other word 3, Other word 4, Other word 5, Other word 6, Other word 7.\n"
             "Nothing was added.");
}

void TestEditorWindow::unsavedChangesAskedOnClose()
{
    const QString path = m_fixture->path(SynonymsGame);
    const QByteArray before = fileBytes(path);
    QVERIFY(m_editor->openFile(path));
    // Column 4 is one of the synonym choices; the edit leaves the game modified.
    typeIntoCell(0, 4, QStringLiteral("nodded"));
    // "No" to the save question: the window still closes, and the file keeps its bytes.
    m_fixture->dialogs.confirmAnswers << false; // do not save
    QVERIFY(m_editor->close());
    QCOMPARE(m_fixture->dialogs.boxes.last().text, "The game has changes that are not saved.\nSave them now?");
    QCOMPARE(fileBytes(path), before);

    // The closed window is shown again and activated so the second round can type into it.
    m_editor->show();
    m_editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    QVERIFY(m_editor->openFile(path));
    typeIntoCell(0, 4, QStringLiteral("nodded"));
    m_fixture->dialogs.confirmAnswers << true; // save
    QVERIFY(m_editor->close());
    // "Yes" saves before closing, so the typed choice now sits between bars in the file.
    QVERIFY(fileBytes(path).contains("|nodded|"));
}

void TestEditorWindow::choosingAPicture()
{
    m_editor->newGame(GameType::Pictures);
    // Another picture named cat.jpg is shipped: replacing it is asked, and refused here.
    QVERIFY(QFile::copy(m_fixture->path(QStringLiteral("exams/pictures/images/dog.jpg")),
                        m_fixture->path(QStringLiteral("cat.jpg"))));
    m_fixture->dialogs.confirmAnswers << false;
    QVERIFY(!m_editor->usePicture(m_fixture->path(QStringLiteral("cat.jpg"))));
    QVERIFY(m_fixture->dialogs.boxes.last().text.startsWith("The pictures folder already holds another picture "
                                                            "named \"cat.jpg\""));
    // With the replacement refused, the picture field stays empty: nine empty fields.
    QCOMPARE(m_editor->model()->lines().first(), "||||||||");
    QVERIFY(fileBytes(m_fixture->path(QStringLiteral("exams/pictures/images/cat.jpg")))
            != fileBytes(m_fixture->path(QStringLiteral("cat.jpg"))));

    // A new picture is copied; one far from 200 x 200 pixels is remarked on.
    QImage wide(420, 180, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    const QString widePath = m_fixture->path(QStringLiteral("field.jpg"));
    QVERIFY(wide.save(widePath, "JPG"));
    QVERIFY(m_editor->usePicture(widePath));
    // The new picture is copied byte for byte into the pictures folder, and its file name fills
    // the picture field.
    QCOMPARE(fileBytes(m_fixture->path(QStringLiteral("exams/pictures/images/field.jpg"))), fileBytes(widePath));
    QCOMPARE(m_editor->model()->lines().first(), "field.jpg||||||||");
    QCOMPARE(m_fixture->dialogs.boxes.last().text,
             "The picture is 420 \u00d7 180 pixels; the game shows it unscaled in a 200 \u00d7 200 pixel box, so its "
             "edges would be cut off. Make it about 200 \u00d7 200 pixels.");
    // Picked again, the same picture is simply used.
    const int boxes = int(m_fixture->dialogs.boxes.size());
    QVERIFY(m_editor->usePicture(m_fixture->path(QStringLiteral("exams/pictures/images/dog.jpg"))));
    QCOMPARE(m_fixture->dialogs.boxes.size(), boxes);
    QCOMPARE(m_editor->model()->lines().first(), "dog.jpg||||||||");

    // Text with a .jpg name is refused as not JPEG and is not copied into the pictures folder.
    m_fixture->writeFile(QStringLiteral("text.jpg"), "not a picture");
    QVERIFY(!m_editor->usePicture(m_fixture->path(QStringLiteral("text.jpg"))));
    QVERIFY(m_fixture->dialogs.boxes.last().text.endsWith("it is not JPEG data."));
    QVERIFY(!QFileInfo::exists(m_fixture->path(QStringLiteral("exams/pictures/images/text.jpg"))));
}

void TestEditorWindow::withoutProgramFolderNothingIsChecked_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("message");
    // One row records no program folder at all (an empty location); the other records a folder
    // that does not exist.
    QTest::newRow("none recorded") << ""
                                   << "No program folder is recorded in the machine hive";
    QTest::newRow("missing") << "/nonexistent/vezezude"
                             << "Cannot read the program folder \"/nonexistent/vezezude\"";
}

void TestEditorWindow::withoutProgramFolderNothingIsChecked()
{
    QFETCH(QString, location);
    QFETCH(QString, message);
    // Changes the program folder recorded in the fixture before a new editor reads it.
    m_fixture->setLocation(location);
    // The message box comes up as the editor is constructed, not when a game is opened.
    GameEditor editor(m_fixture->services);
    QVERIFY(m_fixture->dialogs.boxes.last().text.startsWith(message));
    QVERIFY(m_fixture->dialogs.boxes.last().text.endsWith("Questions are not checked until the program is "
                                                          "installed again."));
    // Games still open and load their rows, and with nothing checked no problem is counted.
    QVERIFY(editor.openFile(m_fixture->path(QStringLiteral("exams/one/one animals 1.vesk"))));
    QCOMPARE(editor.ProblemCount->text(), "No problems");
    QVERIFY(editor.model()->rowCount() > 0);
}

void TestEditorWindow::tryItShowsTheQuestionAndStoresNothing()
{
    QVERIFY(m_editor->openFile(m_fixture->path(SynonymsGame)));
    // The second question's fields; field 5 is the sentence and fields 1 to 4 are the choices.
    const QStringList fields = m_editor->model()->lines().at(1).split(u'|');
    m_editor->selectQuestion(1);
    m_editor->tryQuestion();
    QPointer<TVESKForm> game = m_editor->tryWindow();
    QVERIFY(game);
    // Retried because the try window fills its question only after tryQuestion returns.
    QTRY_VERIFY(game->SynonymRichEdit && game->SynonymRichEdit->toPlainText() == fields[5]);
    QStringList shown;
    for (int box = 1; box <= 4; ++box)
        shown << game->ans[size_t(box)]->text();
    QStringList choices = fields.mid(1, 4);
    // Both lists are sorted because the boxes may show the choices in any order.
    shown.sort();
    choices.sort();
    QCOMPARE(shown, choices);
    // Only the selected question is played.
    QCOMPARE(game->engine().data().LineCount, 1);

    // Answered to the end: the game is over and nothing is kept.
    QTest::mouseClick(game->ans[size_t(game->engine().data().RightBox)], Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!game->engine().GameRunning);
    QCOMPARE(m_fixture->dialogs.boxes.last().text, "Congratulations!\nThe Game is Over\nPlay another game!");
    QString time, date;
    int lines = 0, right = 0, wrong = 0;
    // No result is stored for this player and game after a tried question.
    QVERIFY(!TRegOptions(m_fixture->services.hives)
                 .ReadResult(game->PlayerName, game->engine().GameFileName, time, date, lines, right, wrong));
}

void TestEditorWindow::tryTheGameFromHere()
{
    QVERIFY(m_editor->openFile(m_fixture->path(SynonymsGame)));
    const int rows = m_editor->model()->rowCount();
    // Starts three rows from the end. With 20 rows, row 17 is selected and rows 17, 18 and 19 are
    // played.
    m_editor->selectQuestion(rows - 3);
    m_editor->tryFromHere();
    QPointer<TVESKForm> game = m_editor->tryWindow();
    QVERIFY(game);
    QTRY_VERIFY(game->engine().GameRunning);
    QCOMPARE(game->engine().data().LineCount, 3);
    // The first question shown is the selected row's; section(u'|', 5) takes its line from field 5
    // to the end.
    QCOMPARE(game->SynonymRichEdit->toPlainText(), m_editor->model()->lines().at(rows - 3).section(u'|', 5));
    // Closing the editor closes the game tried.
    QVERIFY(m_editor->close());
    // The QPointer becomes null once the try window is deleted; the check waits for that.
    QTRY_VERIFY(!game);
}

void TestEditorWindow::triedQuestionLooksAsInTheGame_data()
{
    // One shipped game for each of three game types; the type's number is also the index of its
    // tab in the program.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("game");
    QTest::newRow("pictures") << int(GameType::Pictures) << "pic animals 1.vesk";
    QTest::newRow("five words") << int(GameType::FiveWords) << "five sea 1.vesk";
    QTest::newRow("phrase style") << int(GameType::PhraseStyle) << "style formal 1.vesk";
}

// The first question of a shipped game, started in the program by a pupil
// and tried in the editor with the same random seed, shows the same.
void TestEditorWindow::triedQuestionLooksAsInTheGame()
{
    QFETCH(int, type);
    QFETCH(QString, game);
    // Gathers what a question shows: nine answer boxes, the instruction label of the active type,
    // the HTML of the four text views (empty when a view does not exist) and whether ImageY31 is
    // visible.
    auto screen = [](TVESKForm &form) {
        QStringList shown;
        for (int box = 1; box <= 9; ++box)
            shown << form.ans[size_t(box)]->text();
        shown << form.InstructionLabels[size_t(form.activeGameType())]->text();
        for (QTextEdit *text : {form.FillInRichEdit, form.SynonymRichEdit, form.EmotiveRichEdit, form.StyleRichEdit})
            shown << (text ? text->toHtml() : QString());
        shown << QString::number(form.ImageY31->isVisible());
        return shown;
    };

    // The program is started as a pupil would: a player is chosen, then the game type's tab and
    // the game file are picked by exact name.
    ProgramWindows pupil(*m_fixture);
    pupil.start();
    pupil.choosePlayer(QStringLiteral("Anna"));
    pupil.form->VeskPageControl->setCurrentIndex(type);
    pupil.form->GameFileListBox->setCurrentItem(
        pupil.form->GameFileListBox->findItems(game, Qt::MatchExactly).value(0));
    // Pressing NewClickFlash starts the game; processing events lets the press be handled before
    // checking that the game runs.
    QTest::mousePress(pupil.form->NewClickFlash, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    QVERIFY(pupil.form->engine().GameRunning);

    // The same shipped file is opened in the editor, and its first question is tried.
    QVERIFY(m_editor->openFile(m_fixture->programFolder() + GameTypeFolder(GameType(type)) + u'/' + game));
    m_editor->selectQuestion(0);
    m_editor->tryQuestion();
    QPointer<TVESKForm> tried = m_editor->tryWindow();
    QTRY_VERIFY(tried && tried->engine().GameRunning);
    // A non-empty first box ensures the comparison below is not between two blank screens.
    QVERIFY(!tried->ans[1]->text().isEmpty());
    QCOMPARE(screen(*tried), screen(*pupil.form));
}

// Creates the application and runs every test slot of the class in order.
QTEST_MAIN(TestEditorWindow)
#include "tst_editorwindow.moc"
