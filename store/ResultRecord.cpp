// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ResultRecord.h"

#include "RegistryUnit.h"
#include "ResultRules.h"

namespace {

QString replaceQuestion(int right, int storedRight)
{
    return QStringLiteral("You have played this game before\nand this result is worse than the previous one\n"
                          "Currently you have: %1 right answers\nPreviously you had: %2 right answers\n"
                          "Do you want to replace the old result with the new one?")
        .arg(right)
        .arg(storedRight);
}

} // namespace

ResultRecorded RecordResult(const HivePaths &hives, const FinishedGame &game, const Attempt &attempt,
                            HistoryStore::Sending sending, const AskPupil &askToReplace)
{
    TRegOptions store(hives);
    // One write serves both the first and a replacing result, so both store the same values
    // together with the attempt.
    auto write = [&] {
        store.WriteResult(game.player, game.gameFile, game.time, game.lines, game.right, game.wrong, attempt, sending);
    };
    QString storedTime, storedDate;
    int storedLines = 0, storedRight = 0, storedWrong = 0;
    // With no stored result the game is written without asking, whatever its counts.
    if (!store.ReadResult(game.player, game.gameFile, storedTime, storedDate, storedLines, storedRight, storedWrong)) {
        write();
        return ResultRecorded::First;
    }
    // DecideResult weighs the new right answers and seconds against the stored right count and the
    // stored "mm:ss" text.
    switch (DecideResult(game.right, game.seconds, storedRight, storedTime)) {
    case ResultAction::Write:
        break;
    case ResultAction::AskToReplace:
        // A "no" keeps the stored result and writes nothing, the attempt included.
        if (!askToReplace(replaceQuestion(game.right, storedRight)))
            return ResultRecorded::Kept;
        break;
    case ResultAction::Keep:
        return ResultRecorded::Kept;
    }
    // Reached for Write, and for AskToReplace after a yes.
    write();
    return ResultRecorded::Replaced;
}
