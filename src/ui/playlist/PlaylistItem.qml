// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// A playlist tile (or the "add" tile): it grows under the mouse; a click runs its action.
Item {
    id: root
    property string title
    property bool isSelected: false
    property bool isAddTile: false
    property bool isHovered: mouse.containsMouse
    signal tap()
    activeFocusOnTab: visible
    Accessible.role: Accessible.Button
    Accessible.name: isAddTile ? "Add Playlist" : title
    Accessible.focusable: true
    Accessible.checked: isSelected
    Accessible.onPressAction: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()
    Keys.onSpacePressed: root.tap()
    FocusFrame { shown: root.activeFocus; z: 1 }
    height: 110

    Rectangle {
        id: body
        anchors.fill: parent
        anchors.topMargin: root.isHovered ? 5 : 10
        anchors.bottomMargin: root.isHovered ? 5 : 10
        anchors.leftMargin: root.isHovered ? 0 : 5
        anchors.rightMargin: root.isHovered ? 0 : 5
        radius: 10
        color: Qt.rgba(1, 1, 1, root.isHovered ? 0.24 : 0.1)
        border.width: root.isSelected ? 1 : 0
        border.color: Colors.amber

        Row {
            visible: !root.isAddTile
            anchors.fill: parent
            anchors.margins: 12
            spacing: 14
            Rectangle {
                width: parent.height
                height: parent.height
                radius: 12
                clip: true
                color: "transparent"
                Image {
                    anchors.fill: parent
                    source: "qrc:/assets/images/playlist.png"
                    fillMode: Image.PreserveAspectFit
                    mipmap: true
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - parent.height - 14
                text: root.title
                elide: Text.ElideRight
                maximumLineCount: 1
                color: "white"
                font: AppFonts.titleMedium
            }
        }
        Rectangle {
            visible: root.isSelected
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 6
            width: badge.implicitWidth + 16
            height: badge.implicitHeight + 6
            radius: height / 2
            color: Colors.green
            Text {
                id: badge
                anchors.centerIn: parent
                text: Words.playing_now
                color: "white"
                font: AppFonts.bodySmall
            }
        }
        Row {
            visible: root.isAddTile
            anchors.centerIn: parent
            spacing: 10
            Icon { glyph: "\uf055"; font.pixelSize: 28; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Add Playlist"
                color: "white"
                font: AppFonts.titleMedium
            }
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.tap()
    }
}
