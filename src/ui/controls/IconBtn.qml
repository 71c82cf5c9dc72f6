// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// An icon tile: a blue box with a soft glow that grows to the tile's edge under the mouse.
Item {
    id: root
    property string title
    property string glyph
    property bool solid: true
    property real boxWidth: 160
    property real boxHeight: 140
    property font textStyle: AppFonts.bodyLarge
    property bool isHovered: mouse.containsMouse || activeFocus
    property string accessibleName: title
    signal tap()
    activeFocusOnTab: visible && enabled
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()
    Keys.onSpacePressed: root.tap()
    width: boxWidth + 10
    height: boxHeight + 10

    BorderImage {
        anchors.fill: box
        anchors.margins: -4
        source: "qrc:/assets/images/button_glow.png"
        border { left: 10; top: 10; right: 10; bottom: 10 }
    }
    Rectangle {
        id: box
        anchors.fill: parent
        anchors.margins: root.isHovered ? 0 : 10
        radius: 6
        color: Colors.blueAccent
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 15
            glyph: root.glyph
            solid: root.solid
            font.pixelSize: 60
        }
        Text {
            objectName: "tileTitle"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 15
            anchors.horizontalCenter: parent.horizontalCenter
            // One line in the box as it is without the mouse (so the text keeps its size under the
            // mouse): a long title shrinks to fit it rather than being cut.
            width: root.boxWidth - 40
            horizontalAlignment: Text.AlignHCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            elide: Text.ElideRight
            text: root.title
            color: "white"
            font: root.textStyle
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.tap()
    }
}
