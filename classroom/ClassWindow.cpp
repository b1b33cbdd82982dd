// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassWindow.h"

#include "AssignGameDialog.h"
#include "AssignedGamesView.h"
#include "ClassOverviewView.h"
#include "ClassPdf.h"
#include "ClassSheetRows.h"
#include "Dialogs.h"
#include "GameEditor.h"
#include "GameFolders.h"
#include "HardQuestionsView.h"
#include "KeyboardAccess.h"
#include "PracticeGame.h"
#include "ProgressView.h"
#include "QuestionGameFile.h"
#include "RegistryUnit.h"
#include "ResultsExport.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The earliest day a date box offers; showing it means "no start".
const QDate EarliestDay(2000, 1, 1);

// A date box that Tab leaves, as every other box: a date box of its own
// takes Tab to its next part (day, month, year), and showing its special
// value ("first game") it has no next part and kept the focus for good. Its
// parts are reached by the arrow keys.
class PeriodDateEdit : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    // Calls QWidget's version and skips QDateTimeEdit's, which moves Tab between the date's parts,
    // so Tab moves the focus to the next widget.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

// The class window is a window of its own, not a part of another one:
// screen readers are told so by its role.
QAccessibleInterface *classWindowAccessible(const QString &className, QObject *object)
{
    // Qt asks each factory installed for every object that needs an accessible interface. Only
    // this window gets the Window role; nullptr leaves every other object to the other factories
    // and Qt's defaults.
    if (className == QLatin1String(TClassForm::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

TClassForm::TClassForm(const QString &connectionString, const AppServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_programFolder(TRegOptions(services.hives).GetLocation()),
      m_gameRoots(GameRoots(m_programFolder, TRegOptions(services.hives).GetGamesFolder())),
      m_dialogs(*services.dialogs), m_loader(connectionString)
{
    QAccessible::installFactory(classWindowAccessible);
    setWindowTitle(QStringLiteral("VESK Voda — Class results"));
    // The widgets must exist before connectParts connects them.
    buildLayout();
    connectParts();
    connect(&m_loader, &ClassLoader::classesLoaded, this, &TClassForm::showClasses);
    connect(&m_loader, &ClassLoader::overviewLoaded, this, &TClassForm::showOverview);
    connect(&m_loader, &ClassLoader::hardQuestionsLoaded, this, &TClassForm::showHardQuestions);
    connect(&m_loader, &ClassLoader::progressLoaded, this, &TClassForm::showPupil);
    connect(&m_loader, &ClassLoader::everyOverviewLoaded, this, &TClassForm::printEveryClass);
    connect(&m_loader, &ClassLoader::failed, this, &TClassForm::showFailure);
    connect(&m_loader, &ClassLoader::assignmentsLoaded, this, &TClassForm::showAssignments);
    connect(&m_loader, &ClassLoader::assignedGameResultsLoaded, this, &TClassForm::showAssignedGameResults);
    connect(&m_loader, &ClassLoader::gameAssigned, this, &TClassForm::showAssigned);
    connect(&m_loader, &ClassLoader::gameWithdrawn, this, &TClassForm::showWithdrawn);
    // The timer is only started in showEvent, so a window never shown never refreshes.
    m_refreshTimer.setInterval(RefreshMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &TClassForm::Refresh);
}

TClassForm::~TClassForm()
{
    // A date box losing the focus as the window is taken down would read the
    // class again from a window half gone.
    for (QDateEdit *edit : {FromEdit, ToEdit})
        disconnect(edit, nullptr, this, nullptr);
}

void TClassForm::buildLayout()
{
    ClassCombo = new QComboBox;
    ClassCombo->setAccessibleName(QStringLiteral("Class"));
    ClassCombo->setMinimumContentsLength(12);
    PeriodCombo = new QComboBox;
    PeriodCombo->setAccessibleName(QStringLiteral("Period"));
    PeriodCombo->addItems(
        {QStringLiteral("This week"), QStringLiteral("This month"), QStringLiteral("All"), QStringLiteral("Dates")});
    // The item order must follow PeriodChoice, since ChosenPeriod casts the current index straight
    // to it.
    PeriodCombo->setCurrentIndex(int(PeriodChoice::ThisWeek));
    FromEdit = new PeriodDateEdit;
    FromEdit->setAccessibleName(QStringLiteral("From"));
    // At its earliest date the box stands for a period without a start.
    FromEdit->setMinimumDate(EarliestDay);
    FromEdit->setSpecialValueText(QStringLiteral("first game"));
    ToEdit = new PeriodDateEdit;
    ToEdit->setAccessibleName(QStringLiteral("To"));
    for (QDateEdit *edit : {FromEdit, ToEdit}) {
        // Short dates in the system locale's format.
        edit->setDisplayFormat(ShortDateFormat(QLocale::system()));
        edit->setCalendarPopup(true);
    }
    // Runs once the combo and both date boxes exist. The period starts as This week, not Dates, so
    // the boxes are disabled and show that week.
    showPeriodInDateBoxes();
    RefreshButton = new QPushButton(QStringLiteral("&Refresh"));

    // Each label's Alt key takes the focus to its box.
    const auto labelOf = [](const QString &text, QWidget *box) {
        auto *label = new QLabel(text);
        label->setBuddy(box);
        return label;
    };
    auto *choices = new QHBoxLayout;
    choices->addWidget(labelOf(QStringLiteral("C&lass:"), ClassCombo));
    choices->addWidget(ClassCombo);
    choices->addWidget(labelOf(QStringLiteral("Peri&od:"), PeriodCombo));
    choices->addWidget(PeriodCombo);
    choices->addWidget(FromEdit);
    choices->addWidget(labelOf(QStringLiteral("&to"), ToEdit));
    choices->addWidget(ToEdit);
    choices->addStretch();
    choices->addWidget(RefreshButton);

    // Without an accessible name of its own the label's text is its name,
    // and a new text is announced to screen readers as a new name. However
    // long the message, the window keeps its width: the line wraps, and what
    // it cannot show is in its tooltip.
    StatusLabel = new QLabel;
    StatusLabel->setWordWrap(true);
    StatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusDetailsButton = new QPushButton(QStringLiteral("&Details…"));
    StatusDetailsButton->setAccessibleDescription(QStringLiteral("What the server said"));
    // Shown by showStatus only when there is a detail to show.
    StatusDetailsButton->hide();
    auto *status = new QHBoxLayout;
    status->addWidget(StatusLabel, 1);
    status->addWidget(StatusDetailsButton);

    Overview = new ClassOverviewView;
    // The hard questions sheet is given the game roots, the same ones MakePracticeGame and
    // EditQuestion use.
    HardQuestions = new HardQuestionsView(m_gameRoots);
    Tabs = new QTabWidget;
    Tabs->addTab(Overview, QStringLiteral("Overview"));
    Tabs->addTab(HardQuestions, QStringLiteral("Hard questions"));
    AssignedGames = new AssignedGamesView;
    Tabs->addTab(AssignedGames, QStringLiteral("Assigned games"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(status);
    layout->addWidget(Tabs);
    // Wide enough for every column of the overview on a screen 1,280 pixels wide.
    resize(1180, 560);
}

void TClassForm::connectParts()
{
    connect(RefreshButton, &QPushButton::clicked, this, &TClassForm::Refresh);
    // activated is emitted only for the teacher's choice, not when showClasses refills the box, so
    // refilling starts no new read.
    connect(ClassCombo, &QComboBox::activated, this, &TClassForm::Refresh);
    connect(PeriodCombo, &QComboBox::activated, this, &TClassForm::Refresh);
    // editingFinished also fires when a box loses the focus, which is why the destructor
    // disconnects the date boxes first.
    connect(FromEdit, &QDateEdit::editingFinished, this, &TClassForm::Refresh);
    connect(ToEdit, &QDateEdit::editingFinished, this, &TClassForm::Refresh);
    connect(StatusDetailsButton, &QPushButton::clicked, this, [this] { m_dialogs.showMessage(m_statusDetail); });
    // The request goes straight to the loader; its answer comes back through progressLoaded to
    // showPupil.
    connect(Overview, &ClassOverviewView::pupilOpened, &m_loader, &ClassLoader::loadProgress);
    connect(Overview->CsvButton, &QPushButton::clicked, this, &TClassForm::ExportOverviewCsv);
    connect(Overview->PdfButton, &QPushButton::clicked, this, &TClassForm::ExportOverviewPdf);
    connect(Overview->EveryClassPdfButton, &QPushButton::clicked, this, &TClassForm::ExportEveryClassPdf);
    connect(HardQuestions->CsvButton, &QPushButton::clicked, this, &TClassForm::ExportHardQuestionsCsv);
    connect(HardQuestions->PracticeButton, &QPushButton::clicked, this, &TClassForm::MakePracticeGame);
    connect(HardQuestions->EditAction, &QAction::triggered, this, &TClassForm::EditQuestion);
    // AssignToClass is called here with no game file, so it does not change the dialog's game
    // file.
    connect(AssignedGames, &AssignedGamesView::assignWanted, this, [this] { AssignToClass(); });
    connect(AssignedGames, &AssignedGamesView::withdrawWanted, this, &TClassForm::WithdrawChosenGame);
    connect(AssignedGames, &AssignedGamesView::resultsWanted, this,
            [this](const GameAssignment &game) { m_loader.loadAssignedGameResults(game.className, game.name); });
    // The sheets' keys work wherever the focus is in the window: left to the
    // sheets, they were taken first by the class box and the overview's
    // table.
    const std::pair<QKeySequence, int> sheetKeys[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                                      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1}};
    for (const auto &[keys, step] : sheetKeys) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this, step = step] {
            // Adding the tab count keeps the index from going negative. With three sheets on the
            // first, the step -1 gives (0 − 1 + 3) % 3 = 2, the last sheet.
            Tabs->setCurrentIndex((Tabs->currentIndex() + step + Tabs->count()) % Tabs->count());
        });
    }
    connect(new QShortcut(QKeySequence::Close, this), &QShortcut::activated, this, &QWidget::close);
}

ClassPeriod TClassForm::ChosenPeriod() const
{
    // At its earliest day the From box stands for no start, and a null date is passed as the first
    // day.
    const QDate first = FromEdit->date() == FromEdit->minimumDate() ? QDate() : FromEdit->date();
    // The To box's day is passed as shown.
    return PeriodOf(PeriodChoice(PeriodCombo->currentIndex()), QDate::currentDate(), first, ToEdit->date());
}

void TClassForm::showPeriodInDateBoxes()
{
    // Dates starts from the period shown before it.
    const bool dates = PeriodCombo->currentIndex() == int(PeriodChoice::Dates);
    FromEdit->setEnabled(dates);
    ToEdit->setEnabled(dates);
    // While Dates is chosen, the boxes keep what they show and the teacher's own dates are read
    // from them.
    if (dates)
        return;
    const ClassPeriod period = ChosenPeriod();
    // A period with no start shows the earliest day, which the box displays as "first game".
    FromEdit->setDate(period.from.isValid() ? period.from.toLocalTime().date() : FromEdit->minimumDate());
    // The end is exclusive; an open one is today.
    ToEdit->setDate(period.to.isValid() ? period.to.toLocalTime().addMSecs(-1).date() : QDate::currentDate());
}

void TClassForm::Refresh()
{
    // Recomputed first, so a week or month period moves on with today before the read.
    showPeriodInDateBoxes();
    // An empty class box, as before the first answer, lets the loader take the first class.
    m_loader.load(ClassCombo->currentText(), ChosenPeriod());
}

void TClassForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Refresh();
    // Refreshes at once, then every RefreshMs while the window is shown.
    m_refreshTimer.start();
}

void TClassForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // No reads are made while the window is hidden.
    m_refreshTimer.stop();
}

void TClassForm::showClasses(const QVector<ClassSummary> &classes)
{
    const QString chosen = ClassCombo->currentText();
    // The box's signals are blocked while it is cleared and refilled.
    QSignalBlocker blocker(ClassCombo);
    ClassCombo->clear();
    for (const ClassSummary &summary : classes)
        ClassCombo->addItem(summary.name);
    // Keeps the class shown if the server still lists it; findText's -1 falls back to the first
    // class.
    ClassCombo->setCurrentIndex(std::max(0, ClassCombo->findText(chosen)));
    if (classes.isEmpty()) {
        clearShown();
        showStatus(QStringLiteral("The server has no classes yet: an administrator defines them with "
                                  "\"vezezude-class class add\"."));
    }
}

void TClassForm::showOverview(const QString &className, const ClassPeriod &period, const ClassOverview &overview)
{
    // m_shownClass is the class every later answer, export and offer is checked against.
    m_shownClass = className;
    m_shownPeriod = period;
    Overview->showOverview(overview);
    // The hard questions sheet offers the overview's pupils, sorted by name.
    HardQuestions->showPupils(PupilsByName(overview));
    showStatus(QStringLiteral("%1, %2: read at %3")
                   .arg(className, PeriodText(period), QTime::currentTime().toString(QStringLiteral("HH:mm"))));
}

void TClassForm::showHardQuestions(const QString &, const ClassPeriod &, const QVector<HardQuestion> &questions,
                                   const QVector<PupilFirstAnswer> &answers)
{
    // Class and period are not checked here; the questions are shown as they arrive.
    HardQuestions->showQuestions(questions, answers);
}

void TClassForm::MakePracticeGame()
{
    const QVector<HardQuestion> chosen = HardQuestions->selectedQuestions();
    if (chosen.isEmpty()) {
        m_dialogs.showMessage(QStringLiteral("Select the questions to practise first: click a question, Ctrl+click "
                                             "for more, or a game file for all its questions (from the keyboard: "
                                             "the arrows, and Ctrl+Space for more)."));
        return;
    }
    const std::optional<ClassPupil> pupil = HardQuestions->chosenPupil();
    // Named after the pupil chosen in the sheet, or after the class shown when no pupil is chosen.
    const QString forWhom = pupil ? pupil->player : m_shownClass;
    try {
        // Made before the folder is asked for, so a VeskError from making the games comes before
        // any dialog.
        const QVector<PracticeGame> games = MakePracticeGames(m_gameRoots, chosen, forWhom, QDate::currentDate());
        const std::optional<QString> folder = m_dialogs.askFolder(QStringLiteral("Save the practice game in"));
        if (!folder)
            return;
        QStringList placed;
        QStringList saved;
        for (const PracticeGame &game : games) {
            const QString fileName = QDir(*folder).filePath(game.fileName);
            if (QFileInfo::exists(fileName)
                && !m_dialogs.confirm(
                    QStringLiteral("The file \"%1\" already exists.\nDo you want to overwrite it?").arg(fileName)))
                continue;
            // A VeskError while writing stops the loop; files already written stay and the error
            // message is shown.
            WriteExportFile(fileName, PracticeGameText(game));
            placed << WherePracticeGameIsPlayed(m_programFolder, *folder, game);
            saved << fileName;
        }
        if (!placed.isEmpty()) {
            m_dialogs.showInformation((placed.size() == 1
                                           ? QStringLiteral("The practice game has been saved in \"%1\".")
                                           : QStringLiteral("The practice games have been saved in \"%1\"."))
                                          .arg(QDir::toNativeSeparators(*folder))
                                      + u'\n' + placed.join(u'\n'));
        }
        if (!saved.isEmpty())
            offerToAssign(saved);
    } catch (const VeskError &error) {
        m_dialogs.showMessage(error.message());
    }
}

void TClassForm::EditQuestion()
{
    const std::optional<HardQuestion> question = HardQuestions->currentQuestion();
    if (!question) {
        m_dialogs.showMessage(QStringLiteral("Select the question to edit first: click a question, or one of its "
                                             "choices."));
        return;
    }
    QString path;
    try {
        path = QuestionGameFilePath(m_gameRoots, *question);
    } catch (const VeskError &error) {
        m_dialogs.showMessage(error.message());
        // Without a path, the editor is neither made nor opened.
        return;
    }
    // One editor at a time: it asks about its unsaved changes before it
    // opens another game.
    if (!Editor) {
        Editor = new GameEditor(m_services, this);
        // Closing the editor deletes it; a new one is made the next time none is held.
        Editor->setAttribute(Qt::WA_DeleteOnClose);
    }
    Editor->openAt(path, question->line);
    Editor->show();
    Editor->raise();
    Editor->activateWindow();
}

void TClassForm::showFailure(ServerError::Cause cause, const QString &message)
{
    if (AssignDialog && !AssignDialog->AssignButton->isEnabled())
        AssignDialog->showRefused(message);
    if (!m_everyClassPdf.isEmpty()) {
        // Clearing the pending file means a later everyOverviewLoaded prints nothing.
        // printEveryClass checks for that.
        m_everyClassPdf.clear();
        m_dialogs.showMessage(
            QStringLiteral("The classes could not be read, so nothing was printed.\n%1").arg(message));
    }
    if (cause == ServerError::Cause::Login) {
        if (const std::optional<QString> password =
                m_dialogs.askPassword(message + u'\n' + QStringLiteral("Password:"))) {
            // The password is used from the next request on, and Refresh makes that request.
            // Dismissing the box falls through to the general case below, which clears the sheets.
            m_loader.setPassword(*password);
            Refresh();
            return;
        }
    }
    if (cause == ServerError::Cause::Forbidden) {
        // Nothing read may stay in view for a login without the teachers' role.
        clearShown();
        showStatus(QStringLiteral("This login may not read the class results: it needs the teachers' role on the "
                                  "server."),
                   message);
        return;
    }
    if (cause == ServerError::Cause::Unreachable) {
        // What was read stays; the refresh of every minute tries again.
        showStatus(QStringLiteral("The school's server cannot be reached; trying again every minute."), message);
        return;
    }
    // Any other failure clears the sheets and shows the message itself, with no details.
    clearShown();
    showStatus(message);
}

void TClassForm::showAssignments(const QString &className, const QVector<GameAssignment> &assignments)
{
    // Answers for a class no longer shown are dropped, for example after the teacher chose another
    // class while the read was under way.
    if (className == m_shownClass)
        AssignedGames->showAssignments(assignments);
}

void TClassForm::showAssignedGameResults(const QString &className, const QString &gameName,
                                         const AssignedGameResults &results)
{
    if (className == m_shownClass)
        AssignedGames->showResults(gameName, results);
}

void TClassForm::AssignToClass(const QString &gameFile)
{
    if (!AssignDialog) {
        AssignDialog =
            new AssignGameDialog(m_dialogs, m_programFolder, TRegOptions(m_services.hives).GetGamesFolder(), this);
        AssignDialog->setAttribute(Qt::WA_DeleteOnClose);
        KeysBackAfter(AssignDialog);
        connect(AssignDialog, &AssignGameDialog::assignWanted, &m_loader, &ClassLoader::assignGame);
        // Connected only when the dialog is made, so a dialog shown again does not get its answers
        // twice. Qt drops the connections when the dialog is deleted on close.
        connect(&m_loader, &ClassLoader::assignRefused, AssignDialog, &AssignGameDialog::showRefused);
    }
    QStringList classes;
    for (int index = 0; index < ClassCombo->count(); ++index)
        classes << ClassCombo->itemText(index);
    // The dialog offers every class in the class box, with the class shown chosen.
    AssignDialog->setClasses(classes, m_shownClass);
    if (!gameFile.isEmpty())
        AssignDialog->setGameFile(gameFile);
    AssignDialog->show();
    AssignDialog->raise();
    AssignDialog->activateWindow();
}

void TClassForm::offerToAssign(const QStringList &paths)
{
    // With no class shown, after a failure or before the first read, nothing is offered.
    if (m_shownClass.isEmpty())
        return;
    QString question = QStringLiteral("Assign \"%1\" to %2 now, so that the pupils' machines fetch it?")
                           .arg(QFileInfo(paths.first()).fileName(), m_shownClass);
    if (paths.size() > 1)
        question += QStringLiteral("\nThe other practice games can be chosen in the same window after it.");
    if (m_dialogs.confirm(question))
        AssignToClass(paths.first());
}

void TClassForm::showAssigned(const QString &gameName, const QString &className, int version)
{
    if (AssignDialog)
        AssignDialog->showAssigned(gameName, className, version);
    if (className == m_shownClass)
        Refresh();
}

void TClassForm::WithdrawChosenGame()
{
    const std::optional<GameAssignment> game = AssignedGames->chosenGame();
    // Nothing happens when no game is chosen or the teacher declines.
    if (!game
        || !m_dialogs.confirm(QStringLiteral("Withdraw \"%1\" from %2? It leaves the pupils' lists at their next "
                                             "fetch; the results of it stay.")
                                  .arg(game->name, game->className)))
        return;
    m_loader.withdrawGame(game->name, game->className);
}

void TClassForm::showWithdrawn(const QString &gameName, const QString &className, bool held)
{
    if (!held) {
        // held is false when the server had no such assignment to withdraw.
        m_dialogs.showMessage(
            QStringLiteral("%1 no longer held \"%2\": someone withdrew it already.").arg(className, gameName));
    }
    if (className == m_shownClass)
        Refresh();
}

void TClassForm::showStatus(const QString &text, const QString &detail)
{
    StatusLabel->setText(text);
    // The full text is in the tooltip as well, since the label may not show all of it.
    StatusLabel->setToolTip(text);
    m_statusDetail = detail;
    // The details button shows only when there is a detail to show.
    StatusDetailsButton->setVisible(!detail.isEmpty());
}

void TClassForm::clearShown()
{
    // An empty m_shownClass stops the single-class exports and the offer to assign until a class
    // is read again.
    m_shownClass.clear();
    Overview->clear();
    HardQuestions->clear();
    AssignedGames->clear();
}

void TClassForm::showPupil(const ClassPupil &pupil, const ProgressData &progress)
{
    if (!PupilView) {
        PupilView = new ProgressView(this);
        // One progress view is reused for every pupil. The window flag makes it a window of its
        // own, while it is still a child of this one.
        PupilView->setWindowFlag(Qt::Window);
        CloseOnEscape(PupilView);
        PupilView->resize(1000, 600); // the last games with their aids in view
    }
    PupilView->setWindowTitle(QStringLiteral("Progress of %1 (%2)").arg(pupil.player, pupil.account));
    PupilView->setProgress(pupil.player, progress);
    PupilView->show();
    PupilView->raise();
}

void TClassForm::saveExport(const QString &title, const QString &leadingWords, const QString &text)
{
    try {
        // The proposed name holds the class shown and today's date.
        SaveExport(m_dialogs, title, ExportFileName(leadingWords, m_shownClass, TodayShortDate()), text);
    } catch (const VeskError &error) {
        m_dialogs.showMessage(error.message());
    }
}

void TClassForm::ExportOverviewCsv()
{
    // Nothing is exported while no class is shown.
    if (m_shownClass.isEmpty())
        return;
    saveExport(QStringLiteral("Export Class Overview"), QStringLiteral("VESK Class "),
               OverviewCsv(Overview->overview()));
}

void TClassForm::ExportHardQuestionsCsv()
{
    if (m_shownClass.isEmpty())
        return;
    saveExport(QStringLiteral("Export Hard Questions"), QStringLiteral("VESK Hard Questions "),
               HardQuestionsCsv(HardQuestions->shownQuestions(), HardQuestions->shownQuestionTexts()));
}

std::optional<QString> TClassForm::askPdfFileName(const QString &title, const QString &proposedStem)
{
    const std::optional<QString> fileName = m_dialogs.askSaveFileName(
        {title, QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"), proposedStem + QStringLiteral(".pdf")});
    if (!fileName)
        return std::nullopt;
    // Asked here because the PDF writer replaces an existing file without asking.
    if (QFileInfo::exists(*fileName)
        && !m_dialogs.confirm(QStringLiteral("The file already exists.\nDo you want to overwrite it?")))
        return std::nullopt;
    return fileName;
}

void TClassForm::printPdf(const QString &fileName, const QVector<PrintedClass> &classes)
{
    try {
        WriteOverviewPdf(fileName, classes);
        m_dialogs.showInformation(QStringLiteral("The file has been saved successfully."));
    } catch (const VeskError &error) {
        m_dialogs.showMessage(error.message());
    }
}

void TClassForm::ExportOverviewPdf()
{
    if (m_shownClass.isEmpty())
        return;
    QString stem = ExportFileName(QStringLiteral("VESK Class "), m_shownClass, TodayShortDate());
    // Drops the name's last four characters, so that askPdfFileName's ".pdf" takes their place.
    stem.chop(4);
    if (const std::optional<QString> fileName = askPdfFileName(QStringLiteral("Print Class Overview"), stem))
        printPdf(*fileName, {{m_shownClass, m_shownPeriod, Overview->overview()}});
}

void TClassForm::ExportEveryClassPdf()
{
    QString stem = ExportFileName(QStringLiteral("VESK Classes"), QString(), TodayShortDate());
    stem.chop(4);
    const std::optional<QString> fileName = askPdfFileName(QStringLiteral("Print Every Class"), stem);
    if (!fileName)
        return;
    // The file is asked for first and kept, and the classes are read on the loader's thread.
    // printEveryClass prints when they arrive, unless showFailure has cleared the pending file in
    // between.
    m_everyClassPdf = *fileName;
    m_loader.loadEveryOverview(ChosenPeriod());
}

void TClassForm::printEveryClass(const QVector<PrintedClass> &classes)
{
    // Taking the pending name and emptying it prints each request once at most.
    const QString fileName = std::exchange(m_everyClassPdf, QString());
    // An empty name means no print is pending: it was never asked for, or a failure cancelled it.
    if (fileName.isEmpty())
        return;
    if (classes.isEmpty()) {
        m_dialogs.showMessage(QStringLiteral("The server has no classes yet: nothing was printed."));
        return;
    }
    printPdf(fileName, classes);
}
