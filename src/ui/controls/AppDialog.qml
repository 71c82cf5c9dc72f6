// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls

// The generic dialog: a white panel over the dimmed window, with a title bar and a close cross.
// It closes on the cross, on Escape and on a click outside it.
Popup {
    id: root
    property string title
    property Component content
    property real contentLeft: 15
    property real contentTop: 30
    property real contentRight: 15
    property real contentBottom: 20
    modal: true
    dim: true
    focus: true
    padding: 0
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // A line once it has opened, for scripts that drive the program (as the stack's screen lines).
    onOpened: console.info(dialogLog, "dialog shown:", objectName)
    // The keys go back to what had them before (the tile that opened the dialog), not to the
    // screen as a whole, where the next Tab would start over from its first control.
    property Item focusBefore: null
    onAboutToShow: focusBefore = contentItem.Window.activeFocusItem
    onClosed: {
        if (focusBefore && focusBefore.visible && focusBefore.enabled)
            focusBefore.forceActiveFocus(Qt.PopupFocusReason)
        focusBefore = null
    }
    LoggingCategory {
        id: dialogLog
        name: "qiro.screens"
        defaultLogLevel: LoggingCategory.Warning
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.87) }
    background: Rectangle { color: "white"; radius: 8 }

    readonly property int titleBarHeight: 40
    contentItem: Item {
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            height: root.titleBarHeight
            color: Qt.rgba(0, 0, 0, 0.87)
            radius: 8
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 8; color: parent.color }
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 15
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                color: "white"
                font: AppFonts.titleMedium
            }
            AbstractButton {
                objectName: "dialogClose"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 30
                implicitHeight: 30
                contentItem: Icon { glyph: "\uf00d"; font.pixelSize: 20 }
                Accessible.name: "Close"
                Accessible.onPressAction: root.close()
                onClicked: root.close()
            }
        }
        Loader {
            anchors.fill: parent
            anchors.topMargin: root.titleBarHeight + root.contentTop
            anchors.leftMargin: root.contentLeft
            anchors.rightMargin: root.contentRight
            anchors.bottomMargin: root.contentBottom
            sourceComponent: root.content
        }
    }
}
