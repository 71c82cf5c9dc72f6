// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace qiro {

// Process-wide preparation of libmpv, done once at start-up before any player engine exists:
// the numeric locale mpv requires, and a trial handle proving the library loads and initialises.
struct MpvLibrary {
    // False with `error` set when libmpv cannot be created or initialised.
    static bool initialise(QString* error);
};

} // namespace qiro
