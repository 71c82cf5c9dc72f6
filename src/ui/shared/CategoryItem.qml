// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls

// A category row: its title (two lines at most) and how many items it holds; an amber border when
// it is the highlighted one, lighter under the mouse.
AbstractButton {
    id: root
    property int itemCount: 0
    property bool selected: false
    // Where the screen owns the keys (the movies and series screen), Enter does nothing.
    property bool enterTaps: true
    signal tap()
    height: 56
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    // Read as it shows: the title, then the count when it is known.
    Accessible.name: itemCount >= 0 ? text + ", " + itemCount : text
    Accessible.selected: selected
    Accessible.onPressAction: root.tap()
    onClicked: root.tap()
    Keys.onReturnPressed: (event) => { if (root.enterTaps) root.tap(); else event.accepted = false }
    Keys.onEnterPressed: (event) => { if (root.enterTaps) root.tap(); else event.accepted = false }

    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.margins: 3
            anchors.leftMargin: 5
            anchors.rightMargin: 5
            radius: 4
            color: Qt.rgba(1, 1, 1, root.hovered ? 0.24 : 0.10)
            border.width: root.selected ? 1 : 0
            border.color: Colors.amber
        }
        FocusFrame { shown: root.visualFocus }
    }
    contentItem: Item {
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.right: count.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: "white"
            font: AppFonts.titleSmall
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Text {
            id: count
            anchors.right: parent.right
            anchors.rightMargin: 15
            anchors.verticalCenter: parent.verticalCenter
            // A count not known yet (below 0) is left blank.
            text: root.itemCount >= 0 ? root.itemCount : ""
            color: Qt.rgba(1, 1, 1, 0.7)
            font: AppFonts.bodySmall
        }
    }
}
