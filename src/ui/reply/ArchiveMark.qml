// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// The small mark of a channel or programme that the server keeps recordings of.
Icon {
    glyph: "\uf1da"
    font.pixelSize: 14
    color: Colors.amber
    opacity: 0.9
}
