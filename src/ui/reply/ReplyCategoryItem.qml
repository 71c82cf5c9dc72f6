// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls

// A live category with its number of channels; pressing it opens them.
AbstractButton {
    id: root
    property string title
    property int count
    signal tap()
    height: 50
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: title + ", " + count
    Accessible.onPressAction: root.tap()
    onClicked: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()

    background: Rectangle {
        color: Qt.rgba(1, 1, 1, root.hovered ? 0.30 : 0.12)
        radius: 4
        FocusFrame { shown: root.activeFocus }
    }
    contentItem: Item {
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 15
            anchors.right: countText.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: "white"
            font: AppFonts.bodyLarge
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            id: countText
            anchors.right: arrow.left
            anchors.rightMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            text: root.count
            color: "white"
            font: AppFonts.bodyLarge
        }
        Icon {
            id: arrow
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\uf054"
            font.pixelSize: 20
        }
    }
}
