// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VESK Voda"));
    // Lets the desktop show the window with the menu entry's name and icon.
    QApplication::setDesktopFileName(QStringLiteral("org.example.vezezude"));
    QLabel window(QStringLiteral("VESK Voda: the main window is not built yet."));
    window.resize(833, 611);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    return app.exec();
}
