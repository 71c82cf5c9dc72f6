// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Reply

// A programme of the chosen day: its title and times; the marked one has an amber border.
Item {
    id: root
    property string title
    property string times
    property bool archive
    property bool selected
    readonly property bool hovered: mouse.containsMouse
    signal tap()
    Accessible.role: Accessible.ListItem
    Accessible.name: times + " " + title
    Accessible.selected: selected
    Accessible.onPressAction: root.tap()
    height: 70

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(1, 1, 1, root.hovered ? 0.24 : 0.10)
        radius: 4
        border.width: 1
        border.color: root.selected ? Colors.amber : "transparent"
    }
    Column {
        x: 20
        width: parent.width - 40 - (root.archive ? 30 : 0)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Text {
            width: parent.width
            text: root.title
            color: "white"
            font: AppFonts.bodyMedium
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Row {
            spacing: 10
            Icon {
                glyph: "\uf2f2"
                font.pixelSize: 20
                width: 20
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.times
                color: "white"
                font.family: AppFonts.bodySmall.family
                font.pixelSize: AppFonts.bodySmall.pixelSize
                font.letterSpacing: 1
            }
        }
    }
    ArchiveMark {
        visible: root.archive
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.tap()
    }
}
