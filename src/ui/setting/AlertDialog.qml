// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Setting

// The frame of every settings dialog: a dark grey panel over the dimmed window, a 50-pixel header
// with the title centred, a divider in the title's colour, and the content below it. A click outside
// the panel (or Escape) closes it. Made afresh for each opening and destroyed when it closes.
Popup {
    id: root
    property string title
    property color titleColor: "white"
    property Component content
    property real contentPadding: 15
    readonly property real headerHeight: 50
    readonly property real dividerHeight: 1.5
    modal: true
    dim: true
    focus: true
    padding: 0
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // A line once it has opened, for scripts that drive the program (as the stack's screen lines).
    onOpened: console.info(dialogLog, "dialog shown:", objectName)
    LoggingCategory {
        id: dialogLog
        name: "qiro.screens"
        defaultLogLevel: LoggingCategory.Warning
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle { color: Colors.darkGrey; radius: 6 }
    onClosed: destroy()

    contentItem: Item {
        Text {
            id: header
            objectName: "dialogTitle"
            width: parent.width
            height: root.headerHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: root.title
            color: root.titleColor
            font.family: AppFonts.family
            font.pixelSize: 20
            font.weight: AppFonts.fontWeightBold
        }
        Rectangle {
            id: divider
            anchors.top: header.bottom
            width: parent.width
            height: root.dividerHeight
            color: root.titleColor
        }
        Loader {
            id: loader
            anchors.top: divider.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: root.contentPadding
            focus: true
            sourceComponent: root.content
        }
    }
}
