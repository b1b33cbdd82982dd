// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

// Keys pressed where the focus is, as a pupil or teacher without a mouse
// presses them. Each asserts that some widget has the focus: a window
// that loses it is what these tests are there to catch.

#include <QApplication>
#include <QKeySequence>
#include <QTest>

inline QWidget *focused()
{
    return QApplication::focusWidget();
}

// A key pressed and let go where the focus is, the window then handling
// what it asked for.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QVERIFY(focused());
    QTest::keyClick(focused(), key, modifiers);
    QCoreApplication::processEvents();
}

inline void press(const QKeySequence &keys)
{
    QVERIFY(focused());
    QTest::keySequence(focused(), keys);
    QCoreApplication::processEvents();
}

// Text typed key by key where the focus is: the first key on a table's
// cell opens it, and the others go to the box it opened.
inline void type(const QString &text)
{
    for (const QChar c : text) {
        QVERIFY(focused());
        QTest::keyClick(focused(), c.toLatin1());
    }
    QCoreApplication::processEvents();
}
