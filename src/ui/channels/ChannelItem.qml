// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// A channel row: its number, logo, name and, for a favourite, a heart. A focusable button kept
// light (the list makes a dozen of them at every change of category or search).
Item {
    id: root
    property int number
    property string text
    property string logo
    property bool liked
    property bool selected
    readonly property bool hovered: mouse.containsMouse
    signal tap()
    height: 56
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: text
    Accessible.focusable: true
    Accessible.selected: selected
    Accessible.onPressAction: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()
    Keys.onSpacePressed: root.tap()

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 3
        anchors.bottomMargin: 3
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        color: Qt.rgba(1, 1, 1, root.hovered ? 0.24 : 0.10)
        border.width: root.activeFocus ? 2 : root.selected ? 1 : 0
        border.color: root.activeFocus ? Colors.focus : Colors.amber
    }
    Text {
        x: 25
        width: 30
        anchors.verticalCenter: parent.verticalCenter
        text: root.number
        color: "white"
        font: AppFonts.titleSmall
    }
    Image {
        id: logo
        x: 60
        width: 25
        height: 25
        anchors.verticalCenter: parent.verticalCenter
        source: root.logo
        asynchronous: true
        fillMode: Image.PreserveAspectFit
        sourceSize.width: 50
        visible: status === Image.Ready
    }
    // While the logo loads, and when it cannot be had.
    Image {
        x: 60
        width: 25
        height: 15
        anchors.verticalCenter: parent.verticalCenter
        fillMode: Image.PreserveAspectFit
        source: "qrc:/assets/images/logo_small.png"
        visible: logo.status !== Image.Ready
    }
    Text {
        objectName: "channelName"
        x: 95
        width: root.width - x - 15 - (root.liked ? 60 : 0)
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        color: "white"
        font: AppFonts.titleMedium
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        visible: root.liked
        anchors.right: parent.right
        anchors.rightMargin: 35
        anchors.verticalCenter: parent.verticalCenter
        text: "\uf004"
        color: "white"
        font.family: "Font Awesome 5 Free"
        font.weight: 900
        font.pixelSize: 20
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.tap()
    }
}
