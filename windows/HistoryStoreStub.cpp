// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// TEMPORARY: stands in for the history store until its implementation is
// merged, so that the progress window links. Every player has empty progress.
// Delete this file and its line in windows/CMakeLists.txt at the merge.
#include "HistoryStore.h"

HistoryStore::HistoryStore(const QString &userHive) : m_userHive(userHive) {}

ProgressData HistoryStore::progress(const QString &) const
{
    return {};
}
