// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls

// A list of rows framed by thin lines at its top and right, that can go back to its top and
// bring a far row into view.
Item {
    id: root
    property alias model: list.model
    property alias delegate: list.delegate
    property alias list: list
    readonly property real rowHeight: 56

    // Back to the top, in 300 ms.
    function rewind() {
        scroll.stop()
        scroll.to = 0
        scroll.duration = 300
        scroll.start()
    }
    // A row past the tenth is brought up, three rows below the top, in 100 ms.
    function reveal(position) {
        if (position <= 10)
            return
        scroll.stop()
        scroll.to = Math.min((position - 3) * rowHeight, Math.max(0, list.contentHeight - list.height))
        scroll.duration = 100
        scroll.start()
    }

    Rectangle { width: parent.width; height: 2; color: Qt.rgba(1, 1, 1, 0.24) }
    Rectangle { anchors.right: parent.right; width: 2; height: parent.height; color: Qt.rgba(1, 1, 1, 0.24) }
    ListView {
        id: list
        anchors.fill: parent
        anchors.topMargin: 12
        anchors.bottomMargin: 20
        anchors.rightMargin: 2
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        ScrollBar.vertical: ScrollBar { Accessible.name: "List" }
        NumberAnimation { id: scroll; target: list; property: "contentY" }
    }
}
