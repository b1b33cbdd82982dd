// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "AboutUnit.h"
#include "ClickFlash.h"
#include "PlayerUnit.h"
#include "VeskProgram.h"
#include "VeskUnit.h"
#include "support/ProgramFixture.h"

#include <QLineEdit>

// The windows of a test installation, created by the program's own
// VeskProgram. start() shows the main window and runs start-up up to the
// player window; choosePlayer() types a new player's name there.
class ProgramWindows
{
public:
    explicit ProgramWindows(ProgramFixture &fixture) : m_fixture(fixture) {}

    void start()
    {
        if (!m_program.create(m_fixture.services))
            qFatal("the windows could not be created");
        form = m_program.mainWindow();
        player = m_program.playerWindow();
        form->show();
        QCoreApplication::processEvents(); // start-up runs once the window is shown
    }

    void choosePlayer(const QString &name)
    {
        QVERIFY(player->isVisible());
        QTest::mousePress(player->IntroClickFlash, Qt::LeftButton, {}, QPoint(20, 50));
        QCoreApplication::processEvents();
        player->NewPlayerEdit->insert(name);
        QTest::keyClick(player->NewPlayerEdit, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(!player->isVisible());
    }

    // Created when first asked for, as the program does.
    TAboutForm *about() { return m_program.aboutWindow(); }
    TResultsForm *results() { return m_program.resultsWindow(); }
    OutboxSender *outbox() const { return m_program.outbox(); }

    TVESKForm *form = nullptr;
    TPlayerForm *player = nullptr;

private:
    ProgramFixture &m_fixture;
    VeskProgram m_program;
};
