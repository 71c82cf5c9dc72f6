// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick

// The busy spinner: a ring of fading dots, one turn every 1.2 seconds.
Item {
    id: root
    property real size: 80
    implicitWidth: size
    implicitHeight: size

    Item {
        id: ring
        anchors.centerIn: parent
        width: root.size
        height: root.size
        Repeater {
            model: 12
            Rectangle {
                readonly property real angle: index * 30 * Math.PI / 180
                width: root.size / 8
                height: width
                radius: width / 2
                color: "white"
                opacity: 0.38 * (0.25 + 0.75 * index / 11)
                x: ring.width / 2 + (ring.width / 2 - width / 2) * Math.cos(angle) - width / 2
                y: ring.height / 2 + (ring.height / 2 - width / 2) * Math.sin(angle) - width / 2
            }
        }
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 1200
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
