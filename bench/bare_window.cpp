// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// The yardstick of the start-up benchmark: a Qt Widgets window of the player
// window's size that shows one line of text in the serif face the program's
// windows use, so that the cost every text-drawing Qt program pays (loading
// the font machinery) is on both sides of the comparison.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(711, 592);
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setPixelSize(16);
    QLabel label(QStringLiteral("Select a player"), &window);
    label.setFont(serif);
    label.move(16, 16);
    window.show();
    return app.exec();
}
