// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// The frame of a search result: a card 180 wide on a soft glow, its picture over a one-line title
// strip; raised (centred in its row) while it is the selected card.
Item {
    id: root
    property bool large: false
    property bool raised: false
    property string title
    // The picture area above the title strip.
    property real pictureHeight: 100
    default property alias picture: pictureArea.data
    readonly property real cardHeight: pictureHeight + strip.height + 10
    signal entered()
    signal tap()
    activeFocusOnTab: visible
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.focusable: true
    Accessible.onPressAction: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()
    Keys.onSpacePressed: root.tap()
    FocusFrame { shown: root.activeFocus; z: 1 }
    width: 200
    height: parent ? parent.height : 0

    Item {
        id: card
        x: 10
        width: 180
        height: root.cardHeight
        // No animation: a raised card moves at once.
        y: root.raised ? Math.max(10, (root.height - height) / 2 - 10) : root.height - height - 10
        // The soft light around the card: one stretched picture (a shader effect per card would
        // make a search that fills the rows noticeably slower to show).
        BorderImage {
            anchors.fill: body
            anchors.margins: -5
            source: "qrc:/assets/images/card_glow.png"
            border { left: 16; top: 16; right: 16; bottom: 16 }
        }
        Rectangle {
            id: body
            anchors.fill: parent
            radius: 6
            color: "#492041"
            clip: true
            Item {
                id: pictureArea
                x: 5
                y: 5
                width: parent.width - 10
                height: root.pictureHeight
                clip: true
            }
            Item {
                id: strip
                anchors.top: pictureArea.bottom
                x: 5
                width: parent.width - 10
                height: root.large ? 50 : 40
                Text {
                    anchors.fill: parent
                    anchors.margins: 5
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: root.title
                    color: "white"
                    font: AppFonts.titleMedium
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onEntered: root.entered()
            onClicked: root.tap()
        }
    }
}
