// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "GameEditor.h"

#include "ContentFile.h"
#include "Dialogs.h"
#include "GameForm.h"
#include "GameTableModel.h"
#include "JpegImage.h"
#include "RegistryUnit.h"
#include "TextDecoding.h"
#include "VeskError.h"
#include "VeskUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>
#include <limits>

namespace {

// The teacher's editor of one game file at a time: a table of its questions, the current one's
// line as stored below it, and the problems found in that line. GameTableModel holds the lines and
// checks them, and is given the Undo stack, on which format changes are pushed as commands too;
// the stack's clean state drives the title's mark and whether opening, a new game or closing asks
// to save. startGame replaces the model for a new, opened or retyped game, so every connection to
// the model and to the table's selection is made again there. Saving writes the lines in the
// game's encoding and line ends, into the teacher's games folder where the chosen folder cannot be
// written; trying writes a copy to a temporary folder and plays it in a game window of its own.
const QString NewGameName = QStringLiteral("new game");

// A line edit cuts its text at 32,767 characters by default; a question line
// of a file may be longer and must come back whole.
constexpr int LongestLine = std::numeric_limits<int>::max();

// Cells commit every keystroke, so a question is checked as it is typed.
class TypingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Any editor that is not a line edit comes back as the base made it. A line edit gets no
    // length limit and emits commitData on every keystroke; the const_cast is needed because
    // createEditor is const while a signal is not.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setMaxLength(LongestLine);
            connect(line, &QLineEdit::textEdited, this,
                    [this, line] { Q_EMIT const_cast<TypingDelegate *>(this)->commitData(line); });
        }
        return editor;
    }

    // The cell keeps what is being typed; the model may trim it.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (line && line->hasFocus())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }
};

// Names an encoding both for its menu action and for comparing two encodings: every encoding but
// Windows-1252 is named UTF-8, so encodings that differ only in a byte order mark compare as the
// same.
QString encodingName(GameFileFormat::Encoding encoding)
{
    return encoding == GameFileFormat::Encoding::Windows1252 ? QStringLiteral("Windows-1252") : QStringLiteral("UTF-8");
}

// Reads both files whole; false when either cannot be opened, so an unreadable file counts as
// different.
bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    return first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) && first.readAll() == second.readAll();
}

} // namespace

// Undo must exist before buildMenus, which makes the undo and redo actions from it, and
// buildCentre must run before startGame, which gives Table its model.
GameEditor::GameEditor(const AppServices &services, QWidget *parent) : QMainWindow(parent), m_services(services)
{
    Undo = new QUndoStack(this);
    setObjectName(QStringLiteral("GameEditor"));
    // The program folder is read through the registry options of the hives; an empty answer means
    // none is recorded.
    m_programFolder = TRegOptions(m_services.hives).GetLocation();
    // Without the program folder the questions cannot be checked against its
    // word list and pictures; everything else works.
    const QString unchecked = QStringLiteral("\nQuestions are not checked until the program is installed again.");
    if (m_programFolder.isEmpty()) {
        m_services.dialogs->showMessage(
            QStringLiteral("No program folder is recorded in the machine hive \"%1\".").arg(m_services.hives.machine)
            + unchecked);
    } else {
        try {
            // m_checker stays null when there is no program folder or the checker throws; the
            // model is then given a null checker, which is how questions go unchecked.
            m_checker = std::make_unique<ContentChecker>(m_programFolder);
        } catch (const VeskError &error) {
            m_services.dialogs->showMessage(error.message() + unchecked);
        }
    }
    buildMenus();
    buildCentre();
    connect(Undo, &QUndoStack::cleanChanged, this, &GameEditor::updateTitle);
    resize(1000, 640);
    // An empty Pictures game with no lines, the default format and no path, so the window always
    // has a model.
    startGame(GameType::Pictures, {}, GameFileFormat(), QString());
}

GameEditor::~GameEditor()
{
    // A cell still open for typing would commit as it loses the focus to a
    // window half gone; what it holds is in the model already, keystroke by
    // keystroke, so it is let go without a commit.
    Table->reset();
    // The try window is made without a parent, so it is not deleted with the editor; the pointer
    // is null once that window has closed and deleted itself.
    if (m_tryWindow)
        delete m_tryWindow.data();
}

TVESKForm *GameEditor::tryWindow() const
{
    return m_tryWindow;
}

// ---------------------------------------------------------------- building

void GameEditor::buildMenus()
{
    buildFileMenu();
    buildEditMenu();
    buildQuestionMenu();
    buildFormatMenu();
}

void GameEditor::buildFileMenu()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    QMenu *newGameMenu = file->addMenu(QStringLiteral("&New game"));
    // One action per game type, by index from 0 to GameTypeCount - 1, each starting a new game of
    // that type.
    for (int index = 0; index < GameTypeCount; ++index) {
        const GameType type = GameType(index);
        newGameMenu->addAction(GameTypeCaption(type), this, [this, type] { newGame(type); });
    }
    file->addAction(QStringLiteral("&Open..."), QKeySequence::Open, this, &GameEditor::openWithDialog);
    file->addAction(QStringLiteral("&Save"), QKeySequence::Save, this, &GameEditor::save);
    // Not QKeySequence::SaveAs, which some desktops' key schemes leave
    // without a key.
    file->addAction(QStringLiteral("Save &as..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this,
                    &GameEditor::saveAs);
    file->addSeparator();
    file->addAction(QStringLiteral("&Import CSV..."), this, &GameEditor::importCsvWithDialog);
    file->addSeparator();
    file->addAction(QStringLiteral("&Close"), QKeySequence::Close, this, &QWidget::close);
}

void GameEditor::buildEditMenu()
{
    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // The undo and redo actions made by the stack follow its state: they are disabled and retitled
    // by it.
    QAction *undo = Undo->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = Undo->createRedoAction(this, QStringLiteral("&Redo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addActions({undo, redo});
    edit->addSeparator();
    // The clipboard's text is read as tab-separated rows, as a spreadsheet copies them.
    edit->addAction(QStringLiteral("&Paste rows from a spreadsheet"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
                    this, [this] { pasteRows(QApplication::clipboard()->text()); });
    edit->addAction(QStringLiteral("&Add question"), QKeySequence(Qt::CTRL | Qt::Key_Return), this,
                    &GameEditor::addQuestion);
    edit->addAction(QStringLiteral("&Delete question"), QKeySequence(Qt::CTRL | Qt::Key_Delete), this,
                    &GameEditor::deleteQuestions);
    edit->addAction(QStringLiteral("Mo&ve question up"), QKeySequence(Qt::ALT | Qt::Key_Up), this,
                    [this] { moveQuestion(-1); });
    edit->addAction(QStringLiteral("Move question do&wn"), QKeySequence(Qt::ALT | Qt::Key_Down), this,
                    [this] { moveQuestion(1); });
}

void GameEditor::buildQuestionMenu()
{
    QMenu *question = menuBar()->addMenu(QStringLiteral("&Question"));
    question->addAction(QStringLiteral("&Try it"), QKeySequence(Qt::Key_F5), this, &GameEditor::tryQuestion);
    question->addAction(QStringLiteral("Try the game &from here"), QKeySequence(Qt::SHIFT | Qt::Key_F5), this,
                        &GameEditor::tryFromHere);
    question->addAction(QStringLiteral("Choose &picture..."), this, &GameEditor::choosePicture);
}

// Each action keeps its value in data(), which showFormat reads back to tick the one matching the
// game; the groups make each choice exclusive. A type choice calls setGameType directly, while
// encoding and line ends go through changeFormat and so onto the Undo stack.
void GameEditor::buildFormatMenu()
{
    QMenu *format = menuBar()->addMenu(QStringLiteral("F&ormat"));
    QMenu *types = format->addMenu(QStringLiteral("&Game type"));
    m_types = new QActionGroup(this);
    for (int index = 0; index < GameTypeCount; ++index) {
        const GameType type = GameType(index);
        QAction *action = types->addAction(GameTypeCaption(type));
        action->setObjectName(GameTypeCaption(type));
        action->setCheckable(true);
        action->setData(index);
        m_types->addAction(action);
        connect(action, &QAction::triggered, this, [this, type] { setGameType(type); });
    }
    format->addSeparator();
    m_encodings = new QActionGroup(this);
    for (const auto encoding : {GameFileFormat::Encoding::Utf8, GameFileFormat::Encoding::Windows1252}) {
        QAction *action = format->addAction(encodingName(encoding) + QStringLiteral(" encoding"));
        action->setObjectName(encodingName(encoding));
        action->setCheckable(true);
        action->setData(int(encoding));
        m_encodings->addAction(action);
        connect(action, &QAction::triggered, this, [this, encoding] {
            // A byte order mark is kept as long as the file stays UTF-8.
            if (encodingName(m_format.encoding) == encodingName(encoding))
                return;
            GameFileFormat changed = m_format;
            changed.encoding = encoding;
            changeFormat(changed);
        });
    }
    format->addSeparator();
    m_lineBreaks = new QActionGroup(this);
    const std::pair<const char *, const char *> breaks[] = {{"Windows line ends (CR LF)", "\r\n"},
                                                            {"Linux line ends (LF)", "\n"}};
    for (const auto &[title, lineBreak] : breaks) {
        QAction *action = format->addAction(QString::fromLatin1(title));
        action->setObjectName(QString::fromLatin1(title));
        action->setCheckable(true);
        action->setData(QString::fromLatin1(lineBreak));
        m_lineBreaks->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] {
            GameFileFormat changed = m_format;
            changed.lineBreak = action->data().toString();
            // An unchanged line end pushes nothing, so no empty undo step is made.
            if (changed.lineBreak != m_format.lineBreak)
                changeFormat(changed);
        });
    }
}

void GameEditor::buildCentre()
{
    auto *centre = new QWidget(this);
    auto *layout = new QVBoxLayout(centre);
    Table = new QTableView(centre);
    Table->setObjectName(QStringLiteral("Questions"));
    Table->setAccessibleName(QStringLiteral("Questions"));
    Table->setItemDelegate(new TypingDelegate(Table));
    Table->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the table for the line below; the arrows move between the
    // cells, and Tab does while a cell is being typed in.
    Table->setTabKeyNavigation(false);
    // AnyKeyPressed starts typing in the current cell at the first key, as a spreadsheet does.
    Table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                           | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    Table->horizontalHeader()->setDefaultSectionSize(140);
    Table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Table, 1);

    auto *storedLineLabel = new QLabel(QStringLiteral("Line as stored (fields separated by |):"), centre);
    layout->addWidget(storedLineLabel);
    StoredLine = new QLineEdit(centre);
    storedLineLabel->setBuddy(StoredLine); // names the box for screen readers
    StoredLine->setObjectName(QStringLiteral("StoredLine"));
    StoredLine->setFont(QFont(QStringLiteral("monospace")));
    StoredLine->setMaxLength(LongestLine);
    // textEdited fires only for the user's typing, not for setText, so showSelectedQuestion
    // filling the box never writes the line back.
    connect(StoredLine, &QLineEdit::textEdited, this, &GameEditor::storedLineEdited);
    layout->addWidget(StoredLine);
    LineProblems = new QLabel(centre);
    LineProblems->setObjectName(QStringLiteral("LineProblems"));
    LineProblems->setWordWrap(true);
    // Problem texts can hold a line's own characters, such as "<", which must not be read as
    // markup.
    LineProblems->setTextFormat(Qt::PlainText);
    layout->addWidget(LineProblems);
    setCentralWidget(centre);

    ProblemCount = new QLabel(this);
    ProblemCount->setObjectName(QStringLiteral("ProblemCount"));
    // A permanent widget is not covered by the status bar's passing messages, such as a refused
    // cell's reason.
    statusBar()->addPermanentWidget(ProblemCount);
    menuBar()->setAccessibleName(QStringLiteral("Menu"));
    statusBar()->setAccessibleName(QStringLiteral("Status"));
}

void GameEditor::startGame(GameType type, const QStringList &lines, const GameFileFormat &format, const QString &path)
{
    m_type = type;
    m_format = format;
    m_path = path;
    // The history belongs to the game being left.
    Undo->clear();
    GameTableModel *old = m_model;
    // The old model is deleted only once the table holds the new one, so the table never shows a
    // deleted model.
    m_model = new GameTableModel(type, m_checker.get(), Undo, this);
    connect(m_model, &GameTableModel::problemCountChanged, this, &GameEditor::showProblemCount);
    connect(m_model, &GameTableModel::cellRefused, this,
            [this](const QString &reason) { statusBar()->showMessage(reason, 8000); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, &GameEditor::showSelectedQuestion);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &GameEditor::showSelectedQuestion);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &GameEditor::showSelectedQuestion);
    // The table shows the new model before it is filled: filling checks the
    // lines and shows the selected one, which must be a row of this game,
    // not the row selected in the last one.
    Table->setModel(m_model);
    m_model->resetLines(lines);
    delete old;
    // setModel gives the table a new selection model, so currentChanged is connected again for
    // each game.
    connect(Table->selectionModel(), &QItemSelectionModel::currentChanged, this, &GameEditor::showSelectedQuestion);
    // An empty game has no row to select; showSelectedQuestion then disables the stored line box.
    if (!lines.isEmpty())
        selectQuestion(0);
    showSelectedQuestion();
    showProblemCount(m_model->problemCount());
    showFormat();
    updateTitle();
}

// ---------------------------------------------------------------- showing

int GameEditor::selectedQuestion() const
{
    const QModelIndex current = Table->currentIndex();
    // -1 when no cell is current; callers add 1 to it to insert after the current row, or at the
    // top when none is.
    return current.isValid() ? current.row() : -1;
}

void GameEditor::selectQuestion(int row, int column)
{
    Table->setCurrentIndex(m_model->index(row, column));
}

// Runs on a change of current cell, of the model's data and of its rows, so the box and the notes
// always follow the current row.
void GameEditor::showSelectedQuestion()
{
    const int row = selectedQuestion();
    StoredLine->setEnabled(row >= 0);
    if (row < 0) {
        StoredLine->clear();
        LineProblems->clear();
        return;
    }
    // What is being typed there stays as typed.
    if (!StoredLine->hasFocus())
        StoredLine->setText(m_model->lines().at(row));
    QStringList notes = m_model->problemTexts(row);
    // This note goes first: the problems below may concern a line the table does not show as
    // stored.
    if (!m_model->fitsTheForm(row))
        notes.prepend(QStringLiteral("The form cannot show this line exactly as stored (blanks around a |, "
                                     "fields the form does not know, or several words in one field): edit it "
                                     "in the line above."));
    LineProblems->setText(notes.join(u'\n'));
}

void GameEditor::showProblemCount(int count)
{
    // While the model checks, the count is a running one: 1 gives "Checking... 1 problem so far".
    // When done, 0 gives "No problems" and 3 gives "3 problems remain".
    if (m_model->checking())
        ProblemCount->setText(
            QStringLiteral("Checking... %1 %2 so far").arg(count).arg(count == 1 ? "problem" : "problems"));
    else if (count == 0)
        ProblemCount->setText(QStringLiteral("No problems"));
    else
        ProblemCount->setText(count == 1 ? QStringLiteral("1 problem remains")
                                         : QStringLiteral("%1 problems remain").arg(count));
}

void GameEditor::updateTitle()
{
    // A game not yet saved is named "new game" with the type's prefix, as saveAs will propose it.
    const QString name = m_path.isEmpty() ? WithGameFilePrefix(m_type, NewGameName) : QFileInfo(m_path).fileName();
    setWindowTitle(QStringLiteral("%1 (%2)[*] \u2014 VESK Voda game editor").arg(name, GameTypeCaption(m_type)));
    // The "[*]" of the title shows the window's modified mark only while the stack is not clean.
    setWindowModified(!Undo->isClean());
}

void GameEditor::setGameType(GameType type)
{
    if (type == m_type)
        return;
    // The same lines read as another type's questions; the undo history
    // belongs to the old form and goes, but unsaved changes stay unsaved.
    const bool modified = !Undo->isClean();
    // A copy: the lines belong to the model that startGame replaces.
    const QStringList lines = m_model->lines();
    startGame(type, lines, m_format, m_path);
    // resetClean leaves the stack with no clean state, so the title stays marked and closing still
    // asks to save.
    if (modified)
        Undo->resetClean();
    updateTitle();
}

void GameEditor::showFormat()
{
    // The type is compared by its number, which data() holds; the encodings by their names, so one
    // UTF-8 action is ticked for any UTF-8 form.
    for (QAction *action : m_types->actions())
        action->setChecked(action->data().toInt() == int(m_type));
    const QString encoding = encodingName(m_format.encoding);
    for (QAction *action : m_encodings->actions())
        action->setChecked(encodingName(GameFileFormat::Encoding(action->data().toInt())) == encoding);
    for (QAction *action : m_lineBreaks->actions())
        action->setChecked(action->data().toString() == m_format.lineBreak);
}

// A change of the way the file is written, undone like any other change.
class FormatCommand : public QUndoCommand
{
public:
    // Holds the format before and after; redo and undo only record and tick the format, the lines
    // are not touched.
    FormatCommand(GameEditor &editor, GameFileFormat before, GameFileFormat after)
        : QUndoCommand(QStringLiteral("Change the file format")), m_editor(editor), m_before(std::move(before)),
          m_after(std::move(after))
    {}
    void redo() override { m_editor.setFormat(m_after); }
    void undo() override { m_editor.setFormat(m_before); }

private:
    GameEditor &m_editor;
    GameFileFormat m_before;
    GameFileFormat m_after;
};

void GameEditor::changeFormat(const GameFileFormat &format)
{
    // push runs the command's redo at once, which is what sets the new format.
    Undo->push(new FormatCommand(*this, m_format, format));
}

void GameEditor::setFormat(const GameFileFormat &format)
{
    m_format = format;
    showFormat();
}

void GameEditor::storedLineEdited(const QString &text)
{
    const int row = selectedQuestion();
    // No row is selected only while the box is disabled.
    if (row >= 0)
        m_model->setLine(row, text);
}

// ---------------------------------------------------------------- files

void GameEditor::newGame(GameType type)
{
    if (!mayDropChanges())
        return;
    // The new game starts with one question made from no cells, so the table has a row to type in.
    startGame(type, {LineFromCells(type, {})}, GameFileFormat(), QString());
}

void GameEditor::openWithDialog()
{
    if (!mayDropChanges())
        return;
    if (const std::optional<QString> path =
            m_services.dialogs->askOpenFileName(QStringLiteral("Open a game"), QStringLiteral("Games (*.vesk)")))
        openFile(*path);
}

// On a read error the game being edited stays; otherwise the type comes from the file's folder or
// name, Pictures when neither tells it.
bool GameEditor::openFile(const QString &path)
{
    EditedGameFile file;
    try {
        file = ReadEditedGameFile(ReadContentBytes(path));
    } catch (const VeskError &error) {
        m_services.dialogs->showMessage(error.message());
        return false;
    }
    const std::optional<GameType> type = GameTypeOfFile(path);
    startGame(type.value_or(GameType::Pictures), file.lines, file.format, path);
    if (!type)
        m_services.dialogs->showInformation(
            QStringLiteral("Neither the folder nor the name of \"%1\" tells its game type, so it is shown as a "
                           "Pictures game. Choose its type in Format \u2192 Game type.")
                .arg(QFileInfo(path).fileName()));
    // saveTo replaces a rich text format with the default one, as this note tells.
    if (file.format.wasRichText)
        m_services.dialogs->showInformation(
            QStringLiteral("This game was saved as rich text (RTF). Its questions are shown as the game reads them; "
                           "saving writes them as plain text (UTF-8), which the game reads the same way."));
    return true;
}

bool GameEditor::openAt(const QString &path, int line)
{
    // The same file already open is not read again, so its unsaved changes stay; line counts from
    // 1.
    const bool open = !m_path.isEmpty() && QFileInfo(path) == QFileInfo(m_path);
    if (!open && (!mayDropChanges() || !openFile(path)))
        return false;
    // A line past the end, such as 12 in a 10-line game, is told about and nothing is selected,
    // but the file is open, so the answer is true.
    if (line < 1 || line > m_model->rowCount()) {
        m_services.dialogs->showInformation(
            QStringLiteral(
                "\"%1\" has no line %2 now (it has %3 lines): the game has been changed since it was played.")
                .arg(QFileInfo(path).fileName())
                .arg(line)
                .arg(m_model->rowCount()));
        return true;
    }
    selectQuestion(line - 1);
    Table->scrollTo(Table->currentIndex());
    Table->setFocus();
    return true;
}

// False only when the teacher asks to save and the save is cancelled or fails; answering no drops
// the changes and gives true.
bool GameEditor::mayDropChanges()
{
    if (Undo->isClean())
        return true;
    if (m_services.dialogs->confirm(QStringLiteral("The game has changes that are not saved.\nSave them now?")))
        return save();
    return true;
}

QString GameEditor::saveFolder() const
{
    const QString programTypeFolder = m_programFolder + GameTypeFolder(m_type);
    // The program's folder of the type when it can be written, otherwise the teacher's own games
    // folder of the type.
    if (!m_programFolder.isEmpty() && QFileInfo(programTypeFolder).isWritable())
        return programTypeFolder;
    return TeacherGamesFolder(m_type);
}

bool GameEditor::save()
{
    if (m_path.isEmpty())
        return saveAs();
    return saveTo(m_path);
}

bool GameEditor::saveAs()
{
    // A new game proposes the save folder and the prefixed "new game"; a saved one proposes its
    // own folder and name.
    const QString folder = m_path.isEmpty() ? saveFolder() : QFileInfo(m_path).absolutePath();
    QDir().mkpath(folder);
    const QString name = m_path.isEmpty() ? WithGameFilePrefix(m_type, NewGameName) : QFileInfo(m_path).fileName();
    const std::optional<QString> chosen =
        m_services.dialogs->askSaveFileName({QStringLiteral("Save the game"), QStringLiteral("Games (*.vesk)"),
                                             QStringLiteral("vesk"), folder + u'/' + name});
    if (!chosen)
        return false;
    const QFileInfo file(*chosen);
    // The type's prefix is added to the chosen name, which may make it another file than the
    // dialog checked; hence the question below, skipped when the file is the game's own.
    const QString path = file.absolutePath() + u'/' + WithGameFilePrefix(m_type, file.fileName());
    if (path != m_path && QFileInfo::exists(path)
        && !m_services.dialogs->confirm(
            QStringLiteral("\"%1\" already exists.\nReplace it?").arg(QFileInfo(path).fileName())))
        return false;
    return saveTo(path);
}

bool GameEditor::saveTo(const QString &path)
{
    QString target = path;
    const QFileInfo file(path);
    // A folder that cannot be written sends the file to the teacher's games folder under the same
    // name, with the same question before replacing a game there.
    if (!QFileInfo(file.absolutePath()).isWritable()) {
        const QString folder = TeacherGamesFolder(m_type);
        QDir().mkpath(folder);
        target = folder + u'/' + file.fileName();
        m_services.dialogs->showInformation(
            QStringLiteral("You may not write to the folder \"%1\" (the program folder is usually read-only for "
                           "teachers).\nThe game is saved in your own games folder instead:\n%2")
                .arg(file.absolutePath(), target));
        if (target != m_path && QFileInfo::exists(target)
            && !m_services.dialogs->confirm(
                QStringLiteral("Your games folder already holds a game named \"%1\".\nReplace it?")
                    .arg(file.fileName())))
            return false;
    }
    // The default format (UTF-8) replaces rich text before writing, and the menus tick it.
    if (m_format.wasRichText) {
        m_format = GameFileFormat();
        showFormat();
    }
    try {
        SaveFileAtomically(target, GameFileBytes(m_model->lines(), m_format));
    } catch (const VeskError &error) {
        m_services.dialogs->showMessage(error.message());
        return false;
    }
    // Later saves go to where this one wrote, which may be the teacher's folder rather than the
    // path chosen.
    m_path = target;
    Undo->setClean();
    updateTitle();
    const int problems = m_model->problemCount();
    statusBar()->showMessage(problems == 0 ? QStringLiteral("Saved.")
                                           : QStringLiteral("Saved with %1 %2 still to mend.")
                                                 .arg(problems)
                                                 .arg(problems == 1 ? "problem" : "problems"),
                             8000);
    return true;
}

void GameEditor::closeEvent(QCloseEvent *event)
{
    // A save that was cancelled or failed keeps the window open.
    if (!mayDropChanges()) {
        event->ignore();
        return;
    }
    if (m_tryWindow)
        m_tryWindow->close();
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------- rows

void GameEditor::addRows(const QVector<QStringList> &rows, const QString &source)
{
    QStringList lines;
    const QVector<FormColumn> columns = FormColumns(m_type);
    for (int row = 0; row < rows.size(); ++row) {
        // Only cells that have a column are checked; a row with too many cells is refused just
        // below.
        for (int column = 0; column < rows[row].size() && column < columns.size(); ++column) {
            if (const QString fault = CellTextFault(rows[row][column]); !fault.isEmpty()) {
                m_services.dialogs->showMessage(QStringLiteral("%1, row %2, column \"%3\": %4.\nNothing was added.")
                                                    .arg(source)
                                                    .arg(row + 1)
                                                    .arg(columns[column].title, fault));
                return;
            }
        }
        // A row of 7 cells where the type has 6 columns gives "row 3 has 7 cells, but ... has 6
        // columns" with the columns' titles.
        if (rows[row].size() > columns.size()) {
            QStringList titles;
            for (const FormColumn &column : columns)
                titles << column.title;
            m_services.dialogs->showMessage(
                QStringLiteral("%1, row %2 has %3 cells, but a %4 question has %5 columns: %6.\nNothing was added.")
                    .arg(source)
                    .arg(row + 1)
                    .arg(rows[row].size())
                    .arg(GameTypeCaption(m_type))
                    .arg(columns.size())
                    .arg(titles.join(QStringLiteral(", "))));
            return;
        }
        lines << LineFromCells(m_type, rows[row]);
    }
    const int at = selectedQuestion() + 1;
    m_model->insertLines(at, lines);
    if (!lines.isEmpty())
        selectQuestion(at);
}

// addRows tells its own faults; true only when the row count grew, so an empty or refused paste
// gives false.
bool GameEditor::pasteRows(const QString &tabSeparated)
{
    const QVector<QStringList> rows = ParseTableText(tabSeparated, u'\t');
    if (rows.isEmpty())
        return false;
    const int before = m_model->rowCount();
    addRows(rows, QStringLiteral("The pasted text"));
    return m_model->rowCount() > before;
}

void GameEditor::importCsvWithDialog()
{
    if (const std::optional<QString> path =
            m_services.dialogs->askOpenFileName(QStringLiteral("Import questions from a CSV file"),
                                                QStringLiteral("CSV (Comma delimited)(*.csv)")))
        importCsvFile(*path);
}

bool GameEditor::importCsvFile(const QString &path)
{
    QString text;
    try {
        text = DecodeContentText(ReadContentBytes(path));
    } catch (const VeskError &error) {
        m_services.dialogs->showMessage(error.message());
        return false;
    }
    const int before = m_model->rowCount();
    // The separator is taken from the text itself, and the message names the file.
    addRows(ParseTableText(text, CsvSeparator(text)), QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName()));
    return m_model->rowCount() > before;
}

void GameEditor::addQuestion()
{
    // After the current row, or at row 0 when none is current (-1 + 1).
    const int at = selectedQuestion() + 1;
    m_model->insertLines(at, {LineFromCells(m_type, {})});
    selectQuestion(at);
    Table->setFocus();
}

void GameEditor::deleteQuestions()
{
    const int row = selectedQuestion();
    if (row < 0)
        return;
    // One row, the current one; the current cell then moves to the same index, or to the last row
    // when the deleted row was last: deleting index 4 of 5 rows selects index 3.
    m_model->removeLines(row, 1);
    if (m_model->rowCount() > 0)
        selectQuestion(std::min(row, m_model->rowCount() - 1));
}

void GameEditor::moveQuestion(int by)
{
    const int row = selectedQuestion();
    const int to = row + by;
    // Moving the first row up or the last one down does nothing.
    if (row < 0 || to < 0 || to >= m_model->rowCount())
        return;
    // The column is kept, so the cursor stays in the cell it was in.
    const int column = Table->currentIndex().column();
    m_model->moveLine(row, to);
    selectQuestion(to, column);
}

// ---------------------------------------------------------------- trying

void GameEditor::tryQuestion()
{
    // With no current row the first question is tried; tryLines does nothing on an empty game.
    tryLines(std::max(selectedQuestion(), 0), 1);
}

void GameEditor::tryFromHere()
{
    const int row = std::max(selectedQuestion(), 0);
    // From the current row to the last, or the whole game when no row is current.
    tryLines(row, m_model->rowCount() - row);
}

void GameEditor::tryLines(int first, int count)
{
    if (first >= m_model->rowCount() || count <= 0)
        return;
    // The game reads its questions from a file; a copy of the questions in a
    // folder of its own keeps the game's name and touches nothing else.
    m_tryFolder = std::make_unique<QTemporaryDir>();
    // The copy keeps the game's name, so its type's prefix stays on it.
    const QString name = m_path.isEmpty() ? WithGameFilePrefix(m_type, NewGameName) : QFileInfo(m_path).fileName();
    const QString path = m_tryFolder->filePath(name);
    try {
        // The copy is written in the default format, whatever format the game is saved in.
        GameFileFormat format;
        SaveFileAtomically(path, GameFileBytes(m_model->lines().mid(first, count), format));
    } catch (const VeskError &error) {
        m_services.dialogs->showMessage(error.message());
        return;
    }
    if (m_tryWindow)
        delete m_tryWindow.data();
    auto *window = new TVESKForm(m_services);
    // The window deletes itself on close, which clears m_tryWindow.
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_tryWindow = window;
    window->show();
    const GameType type = m_type;
    // Start-up of the window runs from the event loop after its first show.
    QMetaObject::invokeMethod(
        window, [window, type, path] { window->TryOut(type, path); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- pictures

QString GameEditor::imagesFolder() const
{
    // The program's pictures folder when it can be written.
    const QString programImages = PictureFilePath(m_programFolder, QString());
    if (!m_programFolder.isEmpty() && QFileInfo(programImages).isWritable())
        return programImages;
    // Otherwise the "images" folder beside the teacher's Pictures games folder, ending in "/"
    // because usePicture appends the file's name.
    return QDir::cleanPath(TeacherGamesFolder(GameType::Pictures) + QStringLiteral("/../images")) + u'/';
}

void GameEditor::choosePicture()
{
    if (const std::optional<QString> path =
            m_services.dialogs->askOpenFileName(QStringLiteral("Choose a picture"),
                                                QStringLiteral("JPEG pictures (*.jpg *.jpeg *.JPG *.JPEG)")))
        usePicture(*path);
}

bool GameEditor::usePicture(const QString &path)
{
    const int row = selectedQuestion();
    // Only a Pictures game with a current row that the form shows exactly, since the name goes
    // into the row's first cell.
    if (m_type != GameType::Pictures || row < 0 || !m_model->fitsTheForm(row))
        return false;
    QImage picture;
    try {
        // Loading first makes sure the file is a JPEG picture before anything is copied.
        picture = LoadJpegFile(path);
    } catch (const VeskError &error) {
        m_services.dialogs->showMessage(error.message());
        return false;
    }
    const QString name = QFileInfo(path).fileName();
    const QString folder = imagesFolder();
    const QString target = folder + name;
    QDir().mkpath(folder);
    // A picture of the same name and bytes is neither asked about nor copied again.
    if (QFileInfo::exists(target) && !sameBytes(path, target)) {
        if (!m_services.dialogs->confirm(
                QStringLiteral("The pictures folder already holds another picture named \"%1\", which other games "
                               "may show.\nReplace it with the chosen one?")
                    .arg(name)))
            return false;
    }
    if (!QFileInfo::exists(target) || !sameBytes(path, target)) {
        try {
            // The copy is read with the content size limit, so too large a file gives an error and
            // is not copied.
            SaveFileAtomically(target, ReadLimitedFile(path, MaxContentFileSize, QStringLiteral("Cannot read")));
        } catch (const VeskError &error) {
            m_services.dialogs->showMessage(error.message());
            return false;
        }
    }
    QStringList notes;
    if (const QString note = PictureSizeNote(picture.width(), picture.height()); !note.isEmpty())
        notes << note;
    // A folder other than the program's pictures folder means the picture went to the teacher's
    // own.
    if (folder != PictureFilePath(m_programFolder, QString()))
        notes << QStringLiteral("You may not write to the program's pictures folder, so the picture was copied to "
                                "\"%1\". The game shows only pictures of the program's folder: ask whoever looks "
                                "after the computers to copy it there.")
                     .arg(folder);
    if (!notes.isEmpty())
        m_services.dialogs->showInformation(notes.join(QStringLiteral("\n\n")));
    // The name goes through the model like a typed cell, so it is checked as one.
    m_model->setData(m_model->index(row, 0), name, Qt::EditRole);
    return true;
}
