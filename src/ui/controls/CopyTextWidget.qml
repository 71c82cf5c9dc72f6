// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls

// A value with a copy button: the value goes to the clipboard, with an optional toast.
Row {
    id: root
    property string text
    property string toastMessage
    property real leadingWidth: 0
    property font textStyle: AppFonts.titleMedium
    property color textColor: Colors.amber
    spacing: 8

    Item { width: root.leadingWidth; height: 1 }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        color: root.textColor
        font: root.textStyle
        horizontalAlignment: Text.AlignRight
    }
    AbstractButton {
        id: copy
        objectName: "copyButton"
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 28
        implicitHeight: 28
        focusPolicy: Qt.StrongFocus
        contentItem: Icon { glyph: "\uf0c5"; solid: false; font.pixelSize: 15; color: Qt.rgba(1, 1, 1, 0.7) }
        background: FocusFrame { shown: copy.visualFocus }
        Accessible.name: "Copy " + root.text
        Accessible.onPressAction: clicked()
        onClicked: Desktop.copyToClipboard(root.text, root.toastMessage)
        Keys.onReturnPressed: clicked()
    }
}
