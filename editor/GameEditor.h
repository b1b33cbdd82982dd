// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "AppServices.h"
#include "ContentChecker.h"
#include "GameFileFormat.h"
#include "GameType.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class GameTableModel;
class QActionGroup;
class QLabel;
class QLineEdit;
class QTableView;
class QTemporaryDir;
class QUndoStack;
class TVESKForm;

// The teachers' game editor: one game file in the form of its game type, a
// question a row, with the selected question's line as stored below the
// table. Every change is checked as it is typed by the checker the
// vezezude-check command uses, and a question can be tried out in the
// pupils' own window.
class GameEditor : public QMainWindow
{
    Q_OBJECT

public:
    // Reads the program folder from the machine hive; its word list and
    // pictures are what the checks judge against.
    explicit GameEditor(const AppServices &services, QWidget *parent = nullptr);
    ~GameEditor() override;

    // A new, empty game of the type (after asking about unsaved changes).
    void newGame(GameType type);
    // Opens a game file; its type is told by the folder it is in, else by
    // the first letters of its name, else it is shown as Pictures and the
    // teacher is told to choose its type.
    bool openFile(const QString &path);
    // Opens a game file at a question, line counting from 1 as the game and
    // its checker count. A game open already stays as it is, changes and
    // all; another is opened only after asking about unsaved changes. A line
    // the file no longer has is said, and the file stays open.
    bool openAt(const QString &path, int line);
    // Reads the same questions as another game type's.
    void setGameType(GameType type);

    bool save();
    bool saveAs();
    // Adds the rows of a CSV file after the selected question.
    bool importCsvFile(const QString &path);
    // Adds rows copied from a spreadsheet after the selected question.
    bool pasteRows(const QString &tabSeparated);
    void addQuestion();
    void deleteQuestions();
    // Moves the selected question up (-1) or down (1) a row.
    void moveQuestion(int by);
    // Plays the selected question alone, or the game from it to its end.
    void tryQuestion();
    void tryFromHere();
    // Copies a picture into the pictures folder and names it in the selected
    // question.
    bool usePicture(const QString &path);

    GameType gameType() const { return m_type; }
    const QString &filePath() const { return m_path; }
    const GameFileFormat &fileFormat() const { return m_format; }
    GameTableModel *model() const { return m_model; }
    // The window of the last try, while it is open.
    TVESKForm *tryWindow() const;
    void selectQuestion(int row, int column = 0);
    int selectedQuestion() const;

    QTableView *Table = nullptr;
    QLineEdit *StoredLine = nullptr;
    QLabel *LineProblems = nullptr;
    QLabel *ProblemCount = nullptr;
    QUndoStack *Undo = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildFileMenu();
    void buildEditMenu();
    void buildQuestionMenu();
    void buildFormatMenu();
    void buildCentre();
    void startGame(GameType type, const QStringList &lines, const GameFileFormat &format, const QString &path);
    void showSelectedQuestion();
    void showProblemCount(int count);
    void updateTitle();
    void showFormat();
    void changeFormat(const GameFileFormat &format);
    void setFormat(const GameFileFormat &format);
    friend class FormatCommand;
    void storedLineEdited(const QString &text);
    bool mayDropChanges();
    bool saveTo(const QString &path);
    QString saveFolder() const;
    QString imagesFolder() const;
    void addRows(const QVector<QStringList> &rows, const QString &source);
    void tryLines(int first, int count);
    void openWithDialog();
    void importCsvWithDialog();
    void choosePicture();

    AppServices m_services;
    QString m_programFolder;
    std::unique_ptr<ContentChecker> m_checker;
    GameType m_type = GameType::Pictures;
    QString m_path;
    GameFileFormat m_format;
    GameTableModel *m_model = nullptr;
    QActionGroup *m_types = nullptr;
    QActionGroup *m_encodings = nullptr;
    QActionGroup *m_lineBreaks = nullptr;
    std::unique_ptr<QTemporaryDir> m_tryFolder;
    QPointer<TVESKForm> m_tryWindow;
};
