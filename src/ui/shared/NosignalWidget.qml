// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// The no-signal picture over the whole player.
Image {
    source: Theme.image("channel_no_signal.jpg")
    fillMode: Image.Stretch
}
