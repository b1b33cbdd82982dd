// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AssignGameDialog.h"

#include "Dialogs.h"
#include "RegistryUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// What a teacher most often gives a class to practise in.
constexpr int ProposedDays = 14;

} // namespace

// m_dialogs is held by reference, so the Dialogs object must outlive the dialog; the two folders
// are only handed on to ReadGameToAssign when the game is read.
AssignGameDialog::AssignGameDialog(Dialogs &dialogs, QString programFolder, QString schoolFolder, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_programFolder(std::move(programFolder)),
      m_schoolFolder(std::move(schoolFolder))
{
    setWindowTitle(QStringLiteral("Assign a Game to a Class"));
    FileEdit = new QLineEdit;
    FileEdit->setAccessibleName(QStringLiteral("Game file"));
    FileEdit->setMinimumWidth(360);
    ChooseButton = new QPushButton(QStringLiteral("C&hoose…"));
    ChooseButton->setAccessibleDescription(QStringLiteral("Choose the game file"));
    auto *file = new QHBoxLayout;
    file->addWidget(FileEdit, 1);
    file->addWidget(ChooseButton);
    ClassCombo = new QComboBox;
    ClassCombo->setAccessibleName(QStringLiteral("Class"));
    ClassCombo->setMinimumContentsLength(12);
    UntilCheck = new QCheckBox(QStringLiteral("&Until"));
    UntilCheck->setAccessibleDescription(QStringLiteral("Without it the class holds the game until it is withdrawn"));
    // The proposed last day is ProposedDays after today, but it only counts once Until is ticked.
    UntilEdit = new QDateEdit(QDate::currentDate().addDays(ProposedDays));
    UntilEdit->setAccessibleName(QStringLiteral("Last day"));
    UntilEdit->setDisplayFormat(ShortDateFormat(QLocale::system()));
    UntilEdit->setCalendarPopup(true);
    // No day before the day the dialog was built can be chosen.
    UntilEdit->setMinimumDate(QDate::currentDate());
    // Off until UntilCheck is ticked (the toggled connection below); assign reads the date only
    // while the box is checked.
    UntilEdit->setEnabled(false);
    auto *until = new QHBoxLayout;
    until->addWidget(UntilCheck);
    until->addWidget(UntilEdit);
    until->addStretch();

    auto *form = new QFormLayout;
    auto *fileLabel = new QLabel(QStringLiteral("&Game file:"));
    fileLabel->setBuddy(FileEdit);
    form->addRow(fileLabel, file);
    auto *classLabel = new QLabel(QStringLiteral("&Class:"));
    classLabel->setBuddy(ClassCombo);
    form->addRow(classLabel, ClassCombo);
    // This row's label has no buddy, as the row holds both the check box and the date.
    form->addRow(QStringLiteral("Last day:"), until);

    // A new outcome is the label's new name, which screen readers announce.
    OutcomeLabel = new QLabel;
    OutcomeLabel->setWordWrap(true);
    ProblemsList = new QListWidget;
    ProblemsList->setAccessibleName(QStringLiteral("Problems of the game"));
    ProblemsList->setWordWrap(true);
    // Hidden until showOutcome is given problems to list.
    ProblemsList->hide();

    AssignButton = new QPushButton(QStringLiteral("&Assign"));
    // As the default button, Enter in the file field assigns.
    AssignButton->setDefault(true);
    CloseButton = new QPushButton(QStringLiteral("Close"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AssignButton);
    buttons->addWidget(CloseButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OutcomeLabel);
    layout->addWidget(ProblemsList, 1);
    layout->addLayout(buttons);

    connect(ChooseButton, &QPushButton::clicked, this, &AssignGameDialog::chooseFile);
    connect(UntilCheck, &QCheckBox::toggled, UntilEdit, &QDateEdit::setEnabled);
    connect(AssignButton, &QPushButton::clicked, this, &AssignGameDialog::assign);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
}

void AssignGameDialog::setClasses(const QStringList &classes, const QString &className)
{
    // An empty className keeps whatever was chosen before the refill. findText gives -1 when the
    // name is gone, and std::max turns that into the first class; with no classes at all the combo
    // stays empty, which assign reports.
    const QString chosen = className.isEmpty() ? ClassCombo->currentText() : className;
    ClassCombo->clear();
    ClassCombo->addItems(classes);
    ClassCombo->setCurrentIndex(std::max(0, ClassCombo->findText(chosen)));
}

void AssignGameDialog::setGameFile(const QString &path)
{
    // Shown with native separators; assign turns them back. Any outcome and problems of the file
    // before are cleared.
    FileEdit->setText(QDir::toNativeSeparators(path));
    showOutcome({});
}

void AssignGameDialog::chooseFile()
{
    // nullopt means the open dialog was cancelled, and the field is left as it was.
    if (const std::optional<QString> path =
            m_dialogs.askOpenFileName(QStringLiteral("Choose the Game to Assign"), QStringLiteral("Games (*.vesk)")))
        setGameFile(*path);
}

void AssignGameDialog::assign()
{
    // Trimmed, so spaces typed around the path do not end up in the file name.
    const QString path = QDir::fromNativeSeparators(FileEdit->text().trimmed());
    if (path.isEmpty()) {
        showOutcome(QStringLiteral("Choose the game file to assign first."));
        return;
    }
    if (ClassCombo->currentText().isEmpty()) {
        showOutcome(QStringLiteral("The server has no classes yet: an administrator defines them with "
                                   "\"vezezude-class class add\"."));
        return;
    }
    // ReadGameToAssign may throw; GameRefused is handled before VeskError so that its problem list
    // is shown.
    try {
        const GameToAssign game = ReadGameToAssign(path, m_programFolder, m_schoolFolder);
        showOutcome(QStringLiteral("Sending \"%1\" to the server…").arg(game.name));
        // Off until showAssigned or showRefused turns it on again, so only one request is out at a
        // time; if neither is called it stays off.
        AssignButton->setEnabled(false);
        // An invalid QDate stands for no last day: the class holds the game until it is withdrawn.
        Q_EMIT assignWanted(game, ClassCombo->currentText(), UntilCheck->isChecked() ? UntilEdit->date() : QDate());
    } catch (const GameRefused &refused) {
        // Only the message's first line goes in the label; the problems, one a line, go in the
        // list.
        showOutcome(refused.message().section(u'\n', 0, 0), refused.problems());
    } catch (const VeskError &error) {
        showOutcome(error.message());
    }
}

void AssignGameDialog::showAssigned(const QString &gameName, const QString &className, int version)
{
    AssignButton->setEnabled(true);
    // Success re-enables Assign so that the same dialog can assign another game.
    showOutcome(QStringLiteral("\"%1\" is assigned to %2 (version %3). The pupils' machines fetch it at their next "
                               "start, or within five minutes.")
                    .arg(gameName, className)
                    .arg(version));
}

void AssignGameDialog::showRefused(const QString &message)
{
    AssignButton->setEnabled(true);
    showOutcome(QStringLiteral("The server did not take the game: %1").arg(message));
}

// problems defaults to empty, so every outcome without problems also empties and hides the list
// left by an earlier one.
void AssignGameDialog::showOutcome(const QString &text, const QStringList &problems)
{
    OutcomeLabel->setText(text);
    ProblemsList->clear();
    ProblemsList->addItems(problems);
    ProblemsList->setVisible(!problems.isEmpty());
}
