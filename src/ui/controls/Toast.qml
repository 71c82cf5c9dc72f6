// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// The toast bar: a stadium of black at 30% with the message, placed by the queue's margins.
Item {
    id: root
    anchors.fill: parent
    readonly property var queue: Toasts

    Rectangle {
        id: bar
        objectName: "toastBar"
        visible: root.queue.showing
        // placement() reads the current toast's width and padding; they are named here so that
        // the bar moves with each toast (a call alone would only follow the sizes passed to it).
        readonly property rect place: {
            const toast = [root.queue.toastWidth, root.queue.hasBottomPadding, root.queue.bottomPadding]
            return toast && root.queue.placement(root.width, root.height, height)
        }
        x: place.x
        y: place.y
        width: place.width
        height: label.implicitHeight + 30
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.3)
        // Read out as it appears, without taking the focus from what the user was doing.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.queue.message
        Text {
            id: label
            anchors.centerIn: parent
            width: parent.width - 30
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.queue.message
            color: "white"
            font: AppFonts.bodyMedium
        }
    }
}
