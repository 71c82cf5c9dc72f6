// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls

// What to do with a playlist: connect to it, or delete it.
Popup {
    id: root
    property string title
    signal connectRequested()
    signal deleteRequested()
    modal: true
    dim: true
    focus: true
    width: 300
    height: 300
    anchors.centerIn: Overlay.overlay
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle { color: Colors.darkGrey; radius: 10 }

    Column {
        anchors.centerIn: parent
        spacing: 24
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 260
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: root.title
            color: "white"
            font: AppFonts.titleLarge
        }
        NormalBtn {
            objectName: "connectButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 44
            radiusSize: 22
            color: Colors.tileHover
            title: Words.connect
            onTap: { root.close(); root.connectRequested() }
        }
        NormalBtn {
            objectName: "deleteButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 44
            radiusSize: 22
            color: "#B71C1C"
            title: Words.delete
            onTap: { root.close(); root.deleteRequested() }
        }
    }
}
