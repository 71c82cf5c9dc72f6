// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls

// The search field: each keystroke sends the whole text (`edited`); the screen keeps it in its store
// and gives it back through `text`.
Rectangle {
    id: root
    property bool iconFirst: true
    property string text
    property alias field: input
    signal edited(string text)
    height: 35
    radius: 20
    color: Qt.rgba(1, 1, 1, 0.1)
    border.width: 1
    border.color: "white"

    Row {
        anchors.fill: parent
        anchors.leftMargin: root.iconFirst ? 2 : 15
        anchors.rightMargin: 5
        layoutDirection: root.iconFirst ? Qt.LeftToRight : Qt.RightToLeft
        spacing: 4
        Icon {
            width: 30
            height: parent.height
            glyph: "\uf002"
            font.pixelSize: 20
        }
        TextField {
            id: input
            width: parent.width - 34
            height: parent.height
            color: "white"
            font: AppFonts.bodyLarge
            placeholderText: "Search..."
            placeholderTextColor: Qt.rgba(1, 1, 1, 0.54)
            verticalAlignment: TextInput.AlignVCenter
            background: null
            Accessible.name: Words.search
            text: root.text
            onTextEdited: root.edited(text)
            Keys.onReturnPressed: input.focus = false
            Keys.onEnterPressed: input.focus = false
        }
    }
}
