// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ResultRules.h"

#include <limits>

namespace {

// ASCII digits only, unlike QChar::isDigit, so digits of other scripts are refused.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<int> StoredTimeSeconds(const QString &storedTime)
{
    // colon < 1 refuses a missing colon and empty minutes (":07"); exactly two characters must
    // follow it, so "3:7" gives nothing.
    const int colon = int(storedTime.indexOf(u':'));
    if (colon < 1 || storedTime.size() - colon - 1 != 2)
        return std::nullopt;
    long long minutes = 0;
    for (int i = 0; i < colon; ++i) {
        if (!isDigit(storedTime.at(i)))
            return std::nullopt;
        minutes = minutes * 10 + storedTime.at(i).digitValue();
        // Checked after each digit, so minutes * 60 stays within int.
        if (minutes > std::numeric_limits<int>::max() / 60)
            return std::nullopt;
    }
    const QChar tens = storedTime.at(colon + 1);
    const QChar ones = storedTime.at(colon + 2);
    if (!isDigit(tens) || !isDigit(ones))
        return std::nullopt;
    // For "03:07": 3 * 60 + 0 * 10 + 7 = 187 seconds.
    const long long seconds = minutes * 60 + tens.digitValue() * 10 + ones.digitValue();
    if (seconds > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(seconds);
}

ResultAction DecideResult(int right, int seconds, int storedRight, const QString &storedTime)
{
    if (right < storedRight)
        return ResultAction::AskToReplace;
    if (right > storedRight)
        return ResultAction::Write;
    const std::optional<int> storedSeconds = StoredTimeSeconds(storedTime);
    // Equal counts: an unreadable stored time or a strictly shorter game writes; an equal or
    // longer one keeps.
    if (!storedSeconds || seconds < *storedSeconds)
        return ResultAction::Write;
    return ResultAction::Keep;
}
