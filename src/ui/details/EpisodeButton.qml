// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// A season or an episode button; an episode with a saved position has a bar along its bottom,
// split between the played part (amber) and the rest (grey).
Rectangle {
    id: root
    property string text
    property color fill: "#124B69"
    property bool outlined: false
    property int played: 0
    property int unplayed: 0
    signal tap()
    activeFocusOnTab: visible
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.focusable: true
    Accessible.onPressAction: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()
    Keys.onSpacePressed: root.tap()
    height: 40
    radius: 4
    color: fill
    border.width: outlined ? 1 : 0
    border.color: "white"
    Text {
        anchors.centerIn: parent
        text: root.text
        color: "white"
        font: AppFonts.titleSmall
    }
    Row {
        objectName: "progressBar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 3
        visible: root.played + root.unplayed > 0
        readonly property real unit: width / Math.max(1, root.played + root.unplayed)
        Rectangle { width: parent.unit * root.played; height: 3; color: Colors.amber; visible: root.played > 0 }
        Rectangle { width: parent.unit * root.unplayed; height: 3; color: "grey"; visible: root.unplayed > 0 }
    }
    FocusFrame { shown: root.activeFocus }
    MouseArea { anchors.fill: parent; onClicked: root.tap() }
}
