// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "AboutUnit.h"
#include "ClickFlash.h"
#include "PlayerUnit.h"
#include "VeskUnit.h"
#include "support/ProgramFixture.h"

#include <QLineEdit>

// The main, About and player windows of a test installation, created as the
// program creates them. start() shows the main window and runs start-up up
// to the player window; choosePlayer() types a new player's name there.
class ProgramWindows
{
public:
    explicit ProgramWindows(ProgramFixture &fixture) : m_fixture(fixture) {}
    ~ProgramWindows()
    {
        player.reset();
        about.reset();
        form.reset();
    }

    void start()
    {
        form = std::make_unique<TVESKForm>(m_fixture.services);
        about = std::make_unique<TAboutForm>();
        player = std::make_unique<TPlayerForm>(m_fixture.services);
        form->setWindows(about.get(), player.get(), nullptr);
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

    std::unique_ptr<TVESKForm> form;
    std::unique_ptr<TAboutForm> about;
    std::unique_ptr<TPlayerForm> player;

private:
    ProgramFixture &m_fixture;
};
