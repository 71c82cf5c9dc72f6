// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// A row with a title and a check box; the caller decides what a tap changes.
Rectangle {
    id: root
    property string title
    property bool isChecked: false
    property bool isHovered: mouse.containsMouse || activeFocus
    property string accessibleName: title
    signal tap()
    activeFocusOnTab: visible && enabled
    Accessible.role: Accessible.CheckBox
    Accessible.name: accessibleName
    Accessible.checkable: true
    Accessible.checked: isChecked
    Accessible.focusable: true
    Accessible.onPressAction: root.tap()
    Accessible.onToggleAction: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()
    Keys.onSpacePressed: root.tap()
    height: 50
    color: Qt.rgba(1, 1, 1, isHovered ? 0.24 : 0.10)
    border.width: isChecked ? 1 : 0
    border.color: Colors.amber

    Text {
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.right: box.left
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        text: root.title
        color: "white"
        font: AppFonts.bodyLarge
    }
    Icon {
        id: box
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        glyph: root.isChecked ? "\uf14a" : "\uf0c8"
        solid: root.isChecked
        color: root.isChecked ? Colors.blueAccent : "white"
        font.pixelSize: 22
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.tap()
    }
}
