// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "MainWindowKeys.h"

#include "AnswerBox.h"
#include "ClickFlash.h"
#include "VeskUnit.h"

#include <QListWidget>
#include <QShortcut>
#include <QTabBar>

namespace MainWindowKeys {

namespace {

QShortcut *addKey(TVESKForm &form, const QKeySequence &key, std::function<void()> action)
{
    auto *shortcut = new QShortcut(key, &form);
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, &form, std::move(action));
    return shortcut;
}

QString withKey(const QString &name, const QKeySequence &key)
{
    return QStringLiteral("%1 (%2)").arg(name, key.toString(QKeySequence::NativeText));
}

// The key presses the button as Space or Enter would when it has the focus.
void addButtonKey(TVESKForm &form, TClickFlash *button, const QKeySequence &key)
{
    addKey(form, key, [button] { button->click(); });
    button->setToolTip(withKey(button->text(), key));
}

void addGameTypeKeys(TVESKForm &form)
{
    QTabBar *tabs = form.VeskPageControl;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        addKey(form, GameType(tab), [tabs, tab] { tabs->setCurrentIndex(tab); });
        tabs->setTabToolTip(tab, withKey(tabs->tabText(tab), GameType(tab)));
    }
    auto step = [tabs](int by) { tabs->setCurrentIndex((tabs->currentIndex() + by + tabs->count()) % tabs->count()); };
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::NextChild))
        addKey(form, key, [step] { step(1); });
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::PreviousChild))
        addKey(form, key, [step] { step(-1); });
}

void addAnswerKeys(TVESKForm &form)
{
    for (int number = 1; number <= 9; ++number) {
        AnswerBox *box = form.ans[size_t(number)];
        // A hidden box has no answer to give.
        addKey(form, QKeySequence(Qt::Key_0 + number), [box] {
            if (box->isVisible())
                box->answerByKey();
        });
    }
}

} // namespace

QKeySequence GameType(int tab)
{
    return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + tab));
}

void Add(TVESKForm &form)
{
    addButtonKey(form, form.NewClickFlash, StartGame);
    addButtonKey(form, form.ScoresClickFlash, ViewScores);
    addButtonKey(form, form.HelpClickFlash, Help);
    addButtonKey(form, form.AboutClickFlash, About);
    addButtonKey(form, form.ExitClickFlash, Exit);
    addGameTypeKeys(form);
    addAnswerKeys(form);
    addKey(form, SayInstruction, [&form] { form.sayInstruction(); });

    QListWidget *list = form.GameFileListBox;
    // Tab reaches the list as well as its key.
    list->setFocusPolicy(Qt::StrongFocus);
    list->setToolTip(withKey(QStringLiteral("Games"), GameList));
    addKey(form, GameList, [list] {
        list->setFocus(Qt::ShortcutFocusReason);
        // A game is chosen at once, so Start Game can follow; the arrow
        // keys choose another.
        const QListWidgetItem *current = list->currentItem();
        if (list->count() > 0 && !(current && current->isSelected()))
            list->setCurrentRow(qMax(0, list->currentRow()));
    });
}

} // namespace MainWindowKeys
