// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls

// A section tile of the home screen: picture and caption bar; filled and glowing under the mouse.
AbstractButton {
    id: root
    property string title
    property string picture
    property bool large: false
    readonly property bool isHovered: hovered
    // The hover look fades in and out over this time.
    readonly property int hoverFade: 200
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 10
    Accessible.name: title
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Item {
        // The soft light: stretched pictures, not shader effects (their first use stalls the
        // software renderer for a frame or more, on the screen the player opens with).
        BorderImage {
            anchors.fill: fill
            anchors.margins: -4
            source: "qrc:/assets/images/tile_glow.png"
            border { left: 12; top: 12; right: 12; bottom: 12 }
            opacity: root.isHovered ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: root.hoverFade } }
        }
        Rectangle {
            id: fill
            anchors.fill: parent
            radius: 8
            color: root.isHovered ? Colors.tileHover : "transparent"
            Behavior on color { ColorAnimation { duration: root.hoverFade } }
        }
        FocusFrame { shown: root.visualFocus }
    }

    contentItem: Column {
        spacing: 0
        readonly property real pictureHeight: (root.large ? 160 : 130) + (root.isHovered ? 30 : 0)
        readonly property real captionHeight: root.large ? 50 : 40
        readonly property real gap: Math.max(0, (height - pictureHeight - captionHeight) / 3)
        Item { width: 1; height: parent.gap }
        Image {
            width: parent.width
            height: parent.pictureHeight
            source: root.picture
            fillMode: Image.PreserveAspectCrop
            smooth: true
            mipmap: true
        }
        Item { width: 1; height: parent.gap }
        Item {
            width: parent.width
            height: parent.captionHeight
            BorderImage {
                readonly property int corner: (root.large ? 25 : 20) + 3
                anchors.fill: caption
                anchors.margins: -3
                source: "qrc:/assets/images/caption_glow_" + (root.large ? "50" : "40") + (root.isHovered ? "_dark.png" : ".png")
                border { left: corner; top: corner; right: corner; bottom: corner }
            }
            Rectangle {
                id: caption
                anchors.fill: parent
                radius: 25
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "red" }
                    GradientStop { position: 1; color: Colors.captionEnd }
                }
                Text {
                    anchors.centerIn: parent
                    width: parent.width - 16
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: root.title
                    color: "white"
                    font.family: AppFonts.family
                    font.weight: AppFonts.fontWeightRegular
                    font.letterSpacing: 0.8
                    font.pixelSize: (root.large ? 17 : 14) + (root.isHovered ? 2 : 0)
                }
            }
        }
    }
}
