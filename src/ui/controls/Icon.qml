// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick

// A Font Awesome 5 glyph: solid by default, regular with `solid: false`.
Text {
    property string glyph
    property bool solid: true
    text: glyph
    color: "white"
    font.family: "Font Awesome 5 Free"
    font.weight: solid ? 900 : 400
    font.pixelSize: 20
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
