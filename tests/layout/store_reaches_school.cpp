// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// A hive source that reaches for the school's server. It must not build:
// the store sees the engine's headers and its own, never the school's.
#include "Hive.h"
#include "PgConnection.h"
