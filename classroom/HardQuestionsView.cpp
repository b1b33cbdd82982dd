// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "HardQuestionsView.h"

#include "ClassSheetRows.h"
#include "ColumnsSizedWhenFilled.h"
#include "JpegImage.h"
#include "VeskError.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// High enough to tell a picture, low enough to keep a question's row short.
constexpr int ThumbnailHeight = 48;

// Sizes each row to its texts wrapped in their columns: left to itself, a
// tree measures a text on one line, then cuts it with "…".
class WrappingDelegate : public QStyledItemDelegate
{
public:
    // The delegate is parented to the tree, which owns it, and keeps the tree to read its column
    // widths and indentation when measuring.
    explicit WrappingDelegate(QTreeView *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    // Asks the base delegate for the text's size when wrapped into the column's width with no
    // height limit, so a long question makes its row as tall as its wrapped lines need; rows may
    // differ in height only because uniform row heights are turned off below.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem wrapped = option;
        wrapped.features |= QStyleOptionViewItem::WrapText;
        wrapped.rect = QRect(0, 0, textWidth(index), QWIDGETSIZE_MAX);
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

private:
    // The column's width, less the indentation of the first column's rows.
    int textWidth(const QModelIndex &index) const
    {
        // One indentation is taken off for the row itself and one for each row above it. With
        // indentation 20 in a 300-pixel first column, a file row gets 280 and a choice row (file,
        // question, choice) gets 240.
        int width = m_tree->header()->sectionSize(index.column());
        if (index.column() == 0) {
            for (QModelIndex above = index; above.isValid(); above = above.parent())
                width -= m_tree->indentation();
        }
        // A column narrower than its indentation would leave nothing; the width passed to the
        // measurement is never zero or negative.
        return std::max(width, 1);
    }

    QTreeView *m_tree;
};

// Long texts wrap in their column; whole, they are also the cell's tooltip.
void setTexts(QTreeWidgetItem *item, const QStringList &texts)
{
    // Only as many columns are set as there are texts; any later columns keep what they had.
    for (int column = 0; column < texts.size(); ++column) {
        item->setText(column, texts[column]);
        item->setToolTip(column, texts[column]);
    }
}

} // namespace

HardQuestionsView::HardQuestionsView(QStringList gameRoots, QWidget *parent)
    : QWidget(parent), m_gameRoots(std::move(gameRoots))
{
    WhoCombo = new QComboBox;
    WhoCombo->setAccessibleName(QStringLiteral("Questions of"));
    // The combo stays wide enough for 16 characters, so short pupil lists don't shrink it to a
    // sliver.
    WhoCombo->setMinimumContentsLength(16);
    auto *whoLabel = new QLabel(QStringLiteral("&Questions of:"));
    whoLabel->setBuddy(WhoCombo);
    auto *choice = new QHBoxLayout;
    choice->addWidget(whoLabel);
    choice->addWidget(WhoCombo);
    choice->addStretch();

    Tree = new QTreeWidget;
    Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Tree->setColumnCount(5);
    Tree->setHeaderLabels({QStringLiteral("Question / choice"), QStringLiteral("Right first time"),
                           QStringLiteral("Pupils"), QStringLiteral("Guessing line"), QStringLiteral("Notes")});
    // The figures take what they need; the question and its notes share the
    // rest of the window's width and wrap in it.
    Tree->setWordWrap(true);
    Tree->setUniformRowHeights(false);
    Tree->setIconSize(QSize(ThumbnailHeight, ThumbnailHeight));
    Tree->header()->setStretchLastSection(false);
    Tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    Tree->header()->setSectionResizeMode(4, QHeaderView::Stretch);
    Tree->setItemDelegate(new WrappingDelegate(Tree));
    // Rows are measured at their column's width, so a resized column must lay the rows out again;
    // without this, rows keep heights measured for the old widths.
    connect(Tree->header(), &QHeaderView::sectionResized, Tree, &QTreeWidget::doItemsLayout);

    EditAction = new QAction(QStringLiteral("&Edit this question…"), this);
    EditAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Ctrl+E fires only while the focus is in this sheet or its children, so it doesn't reach
    // other parts of the window.
    EditAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The key in the platform's own notation, put into both tooltips.
    const QString editKey = EditAction->shortcut().toString(QKeySequence::NativeText);
    EditAction->setToolTip(
        QStringLiteral("Open the question's game file in the game editor, at its line (%1)").arg(editKey));
    addAction(EditAction);
    Tree->setToolTip(QStringLiteral("Select the questions to practise again (Ctrl+click, or Ctrl+Space on the "
                                    "keyboard, for several; a game file for all its questions); right-click a "
                                    "question or press %1 to edit it")
                         .arg(editKey));
    // A right-click shows the tree's own actions, here only the edit action.
    Tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    Tree->addAction(EditAction);

    EditButton = new QPushButton(QStringLiteral("&Edit this question…"));
    EditButton->setToolTip(EditAction->toolTip());
    PracticeButton = new QPushButton(QStringLiteral("&Make a practice game…"));
    CsvButton = new QPushButton(QStringLiteral("Export C&SV…"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(EditButton);
    buttons->addWidget(PracticeButton);
    buttons->addWidget(CsvButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(Tree);
    layout->addLayout(buttons);

    // The button, the shortcut and the context menu all trigger the one action, so whatever is
    // connected to it runs the same way from each.
    connect(EditButton, &QPushButton::clicked, EditAction, &QAction::trigger);
    connect(WhoCombo, &QComboBox::currentIndexChanged, this, &HardQuestionsView::showChosen);
}

// Keeps the choice by its caption. The signal blocker stops the clearing and refilling from
// rebuilding the tree on each step, so the tree is not redrawn here even when the pupil has gone
// and the choice falls back to the whole class.
void HardQuestionsView::showPupils(const QVector<ClassPupil> &pupils)
{
    const QString chosen = WhoCombo->currentText();
    const QSignalBlocker blocker(WhoCombo);
    WhoCombo->clear();
    // This entry carries no data, which chosenPupil reads as no pupil.
    WhoCombo->addItem(QStringLiteral("The whole class"));
    for (const ClassPupil &pupil : pupils)
        WhoCombo->addItem(PupilCaption(pupil), QVariant::fromValue(pupil));
    WhoCombo->setCurrentIndex(std::max(0, WhoCombo->findText(chosen)));
}

void HardQuestionsView::showQuestions(const QVector<HardQuestion> &classQuestions,
                                      const QVector<PupilFirstAnswer> &answers)
{
    m_classQuestions = classQuestions;
    m_firstAnswers = answers;
    showChosen();
}

// The thumbnail cache is left as it is and outlives a clear.
void HardQuestionsView::clear()
{
    m_classQuestions.clear();
    m_firstAnswers.clear();
    m_shown.clear();
    m_shownTexts.clear();
    Tree->clear();
}

std::optional<ClassPupil> HardQuestionsView::chosenPupil() const
{
    // The whole-class entry has an invalid QVariant, so it gives no pupil.
    const QVariant pupil = WhoCombo->currentData();
    if (!pupil.isValid())
        return std::nullopt;
    return pupil.value<ClassPupil>();
}

void HardQuestionsView::showChosen()
{
    const std::optional<ClassPupil> pupil = chosenPupil();
    // For a pupil, the questions are the ones missed in their first answers; for the whole class,
    // the class's hard questions.
    m_shown = pupil ? MissedQuestions(m_firstAnswers, *pupil) : m_classQuestions;
    // Read again at each showing: the teacher may have mended a game file.
    QuestionGameFiles files(m_gameRoots);
    QVector<std::optional<ShownQuestion>> shown;
    m_shownTexts.clear();
    // The vector shown is indexed like m_shown, and rows hold those indices. AddUnpickedChoices
    // changes the question in m_shown itself, so choices nobody picked become choice rows too.
    for (HardQuestion &question : m_shown) {
        shown.append(files.shown(question));
        if (shown.last())
            AddUnpickedChoices(question, shown.last()->choices);
        // The first of the row's texts is the question's own text.
        m_shownTexts.append(QuestionRowTexts(question, shown.last(), !pupil).constFirst());
    }
    // The columns stay fixed while the tree is filled. The sizing object's destructor at the end
    // of this method restores their resize modes, and the contents-sized columns are then measured
    // once.
    const ColumnsSizedWhenFilled sizing(Tree->header());
    Tree->clear();
    // Each file row is a top-level item, and its questions are indices into m_shown.
    for (const GameFileRow &fileRow : GameFileRows(m_shown)) {
        auto *file = new QTreeWidgetItem(Tree, {fileRow.caption});
        file->setExpanded(true);
        for (const int index : fileRow.questions)
            addQuestionRow(file, index, shown[index], !pupil);
    }
}

void HardQuestionsView::addQuestionRow(QTreeWidgetItem *file, int index, const std::optional<ShownQuestion> &shown,
                                       bool ofTheClass)
{
    const HardQuestion &question = m_shown[index];
    auto *item = new QTreeWidgetItem(file);
    // The choices are what the teacher reads a question by.
    item->setExpanded(true);
    setTexts(item, QuestionRowTexts(question, shown, ofTheClass));
    item->setToolTip(0, QuestionRowToolTip(question, shown));
    // The index into m_shown lets selections and the current row be mapped back to the question.
    item->setData(0, Qt::UserRole, index);
    if (shown && !shown->picturePath.isEmpty())
        item->setIcon(0, thumbnailOf(shown->picturePath));
    // A choice no pupil picked is drawn in the disabled text colour in every column; a picked
    // choice keeps the normal colour.
    const QBrush unpicked = palette().brush(QPalette::Disabled, QPalette::Text);
    for (const ChoiceShare &choice : question.choiceShares) {
        auto *row = new QTreeWidgetItem(item);
        setTexts(row, ChoiceRowTexts(choice));
        if (choice.picks > 0)
            continue;
        for (int column = 0; column < Tree->columnCount(); ++column)
            row->setForeground(column, unpicked);
    }
}

QIcon HardQuestionsView::thumbnailOf(const QString &picturePath)
{
    // Thumbnails are cached by path. A picture that could not be loaded is cached as an empty
    // icon, so it is not read again at each showing.
    auto found = m_thumbnails.constFind(picturePath);
    if (found != m_thumbnails.cend())
        return *found;
    QIcon thumbnail;
    try {
        const QImage picture = LoadJpegFile(picturePath);
        // The thumbnail is 48 pixels high, and its width keeps the picture's proportions.
        thumbnail = QIcon(QPixmap::fromImage(picture.scaledToHeight(ThumbnailHeight, Qt::SmoothTransformation)));
    } catch (const VeskError &) {
        // The row names the picture all the same.
    }
    return *m_thumbnails.insert(picturePath, thumbnail);
}

// A file row has no parent and gives -1. A question row's parent is a file row, which has no
// parent, so the row reads its own index. A choice row's parent has a parent, so the choice gives
// its question's index.
int HardQuestionsView::questionIndex(const QTreeWidgetItem *item)
{
    if (!item->parent())
        return -1;
    const QTreeWidgetItem *question = item->parent()->parent() ? item->parent() : item;
    return question->data(0, Qt::UserRole).toInt();
}

QVector<HardQuestion> HardQuestionsView::selectedQuestions() const
{
    // The set counts a question once, even when it is selected together with one of its choices.
    QSet<int> chosen;
    for (const QTreeWidgetItem *item : Tree->selectedItems()) {
        if (const int index = questionIndex(item); index >= 0) {
            chosen.insert(index);
            continue;
        }
        // A selected file row stands for all the questions under it.
        for (int child = 0; child < item->childCount(); ++child)
            chosen.insert(questionIndex(item->child(child)));
    }
    return QuestionsChosen(m_shown, chosen);
}

std::optional<HardQuestion> HardQuestionsView::currentQuestion() const
{
    const QTreeWidgetItem *item = Tree->currentItem();
    const int index = item ? questionIndex(item) : -1;
    if (index < 0)
        return std::nullopt;
    // Returns a copy of the shown question, with the unpicked choices added.
    return m_shown[index];
}
