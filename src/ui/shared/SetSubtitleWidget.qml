// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls

// The content of the track chooser: one row per choice, the chosen one checked; OK applies it.
Item {
    id: root
    // A TrackChoicesModel: one label per row.
    property var choices: null
    property int selected: -1
    signal confirmed(int position)
    signal cancelled()

    // The rows and buttons are white, as everywhere else: on the dialog's white panel they need a
    // dark ground to be read at all.
    Rectangle {
        anchors.fill: parent
        color: Colors.darkGrey
        radius: 4
    }

    ListView {
        id: list
        objectName: "choices"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 5
        anchors.bottom: buttons.top
        anchors.bottomMargin: 20
        clip: true
        spacing: 5
        model: root.choices
        boundsBehavior: Flickable.StopAtBounds
        delegate: CheckItem {
            width: list.width
            title: model.label
            isChecked: index === root.selected
            onTap: root.selected = index
        }
        // A choice far down the list is brought into view, three rows below the top.
        NumberAnimation { id: scroll; target: list; property: "contentY"; duration: 300 }
        Component.onCompleted: {
            if (root.selected > 7) {
                const row = 50 + list.spacing
                scroll.to = Math.min((root.selected - 3) * row, Math.max(0, list.contentHeight - list.height))
                scroll.start()
            }
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 5
        spacing: 15
        NormalBtn {
            objectName: "chooserOk"
            width: 150; height: 40; radiusSize: 4
            color: Colors.tileHover
            title: Words.ok.toUpperCase()
            onTap: root.confirmed(root.selected)
        }
        NormalBtn {
            objectName: "chooserCancel"
            width: 150; height: 40; radiusSize: 4
            color: "transparent"; borderColor: "white"
            title: Words.cancel.toUpperCase()
            onTap: root.cancelled()
        }
    }
}
