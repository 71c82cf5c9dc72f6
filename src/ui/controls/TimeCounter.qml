// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// The clock: the local time, redrawn every second.
Text {
    color: "white"
    font: AppFonts.titleMedium
    text: Clock.time
}
