// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// Ten stars showing a rating from 0 to 10, with half stars; amber where earned, grey otherwise.
Row {
    id: root
    property real rating: 0
    spacing: 5
    Repeater {
        model: 10
        Item {
            width: 20
            height: 20
            readonly property real fill: Math.max(0, Math.min(1, root.rating - index))
            // Full, half or empty, by halves.
            readonly property real shown: fill >= 1 ? 1 : fill >= 0.5 ? 0.5 : 0
            Text { anchors.centerIn: parent; text: "\uf005"; color: "grey"; font.family: "Font Awesome 5 Free"; font.weight: 900; font.pixelSize: 18 }
            Item {
                objectName: "starFill"
                width: parent.width * parent.shown
                height: parent.height
                clip: true
                Text { x: (20 - width) / 2; y: (20 - height) / 2; text: "\uf005"; color: Colors.amber; font.family: "Font Awesome 5 Free"; font.weight: 900; font.pixelSize: 18 }
            }
        }
    }
}
