// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls

// A labelled one-line text field; its border turns amber when the caller marks it invalid.
Column {
    id: root
    property alias text: field.text
    property string title
    property string hint
    property bool isValid: true
    property bool obscureText: false
    property alias field: field
    signal changed(string text)
    spacing: 10

    Text {
        text: root.title
        color: "white"
        font: AppFonts.bodyLarge
        visible: root.title.length > 0
    }
    TextField {
        id: field
        width: root.width
        height: 40
        color: "white"
        font: AppFonts.bodyLarge
        placeholderText: root.hint
        // Named by its label, or by its hint where it shows none.
        Accessible.name: root.title.length > 0 ? root.title : root.hint
        placeholderTextColor: Qt.rgba(1, 1, 1, 0.54)
        echoMode: root.obscureText ? TextInput.Password : TextInput.Normal
        passwordCharacter: "\u2022"
        leftPadding: 16
        rightPadding: 16
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true
        background: Rectangle {
            color: "transparent"
            radius: 20
            border.width: 1.5
            border.color: root.isValid ? Qt.rgba(1, 1, 1, 0.3) : Colors.amber
        }
        onTextEdited: root.changed(text)
        Keys.onReturnPressed: field.focus = false
        Keys.onEnterPressed: field.focus = false
    }
}
