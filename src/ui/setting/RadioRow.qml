// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Setting

// A 40-pixel choice row: a round mark, filled amber when chosen, and the label.
Item {
    id: root
    property string title
    property bool chosen: false
    signal tap()
    activeFocusOnTab: visible
    Accessible.role: Accessible.RadioButton
    Accessible.name: title
    Accessible.focusable: true
    Accessible.checkable: true
    Accessible.checked: chosen
    Accessible.onPressAction: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()
    Keys.onSpacePressed: root.tap()
    FocusFrame { shown: root.activeFocus; z: 1 }
    height: 40

    Rectangle {
        id: mark
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: root.chosen ? Colors.amber : "grey"
        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            color: Colors.amber
            visible: root.chosen
        }
    }
    Text {
        anchors.left: mark.right
        anchors.leftMargin: 15
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        text: root.title
        color: "white"
        font: AppFonts.bodyLarge
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tap()
    }
}
