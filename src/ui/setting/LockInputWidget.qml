// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Setting

// A PIN field: at most four characters shown as dots, a white border, red while `valid` is false.
// Enter gives up the keyboard focus and says the PIN is complete (`submitted`).
TextField {
    id: root
    property bool valid: true
    property string accessibleName
    // Qt gives a password field no name at all, so the label is its description (read after the role).
    Accessible.name: accessibleName
    Accessible.description: accessibleName
    signal submitted()
    height: 45
    maximumLength: 4
    echoMode: TextInput.Password
    passwordCharacter: "\u2022"
    placeholderText: "****"
    placeholderTextColor: Qt.rgba(1, 1, 1, 0.54)
    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
    horizontalAlignment: TextInput.AlignHCenter
    verticalAlignment: TextInput.AlignVCenter
    color: "white"
    font.family: AppFonts.family
    font.pixelSize: 20
    font.weight: AppFonts.fontWeightMedium
    font.letterSpacing: 20
    selectByMouse: true
    background: Rectangle {
        objectName: "lockInputFrame"
        color: Qt.rgba(1, 1, 1, 0.1)
        radius: 4
        border.width: 2
        border.color: root.valid ? "white" : "red"
    }
    Keys.onReturnPressed: {
        root.focus = false
        root.submitted()
    }
    Keys.onEnterPressed: {
        root.focus = false
        root.submitted()
    }
}
