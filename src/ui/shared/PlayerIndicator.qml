// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Player
import Qiro.Shared

// The engine's position at the left and its duration at the right, redrawn every second.
Item {
    id: root
    property MpvEngine engine
    implicitHeight: position.implicitHeight

    function texts() {
        position.text = Times.fromSeconds(root.engine ? Math.floor(root.engine.positionSeconds) : 0)
        duration.text = Times.fromSeconds(root.engine ? Math.floor(root.engine.durationSeconds) : 0)
    }
    // Redrawn every second.
    Timer { interval: 1000; repeat: true; running: true; triggeredOnStart: true; onTriggered: root.texts() }

    Text { id: position; objectName: "position"; anchors.left: parent.left; color: "white"; font.family: AppFonts.bodyLarge.family; font.weight: AppFonts.bodyLarge.weight; font.pixelSize: 20 }
    Text { id: duration; objectName: "duration"; anchors.right: parent.right; color: "white"; font.family: AppFonts.bodyLarge.family; font.weight: AppFonts.bodyLarge.weight; font.pixelSize: 20 }
}
