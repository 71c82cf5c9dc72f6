// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Reply

// A programme of the chosen day: its title and times; the marked one has an amber border. One the
// archive keeps plays on a double click, and once marked from its play button.
Item {
    id: root
    property string title
    property string times
    property bool archive
    property bool playable
    property bool selected
    readonly property bool hovered: mouse.containsMouse
    signal tap()
    signal play()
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
        width: parent.width - 40 - (root.archive ? 30 : 0) - (playButton.visible ? playButton.width + 20 : 0)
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
        id: mark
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
        onDoubleClicked: if (root.playable) root.play()
    }
    // Above the row's mouse area, so that its click plays instead of marking.
    Rectangle {
        id: playButton
        objectName: "archivePlay"
        visible: root.playable && root.selected
        anchors.right: root.archive ? mark.left : parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 18
        color: playMouse.containsMouse ? Colors.amber : Qt.rgba(1, 1, 1, 0.24)
        Accessible.role: Accessible.Button
        Accessible.name: "Play"
        Accessible.onPressAction: root.play()
        Icon {
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: 2
            glyph: "\uf04b"
            font.pixelSize: 16
        }
        MouseArea {
            id: playMouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: root.play()
        }
    }
}
