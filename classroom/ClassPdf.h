// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "ClassResults.h"

// The overview of each class printed on a page of its own, headed by the
// class's name and the period; raises VeskError when the file cannot be
// written.
void WriteOverviewPdf(const QString &fileName, const QVector<PrintedClass> &classes);
