// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// An episode tile of the strip: its picture over a caption with its title; it grows under the mouse.
Item {
    id: root
    property real tileWidth: 180
    property real tileHeight: 110
    property bool large: false
    property string text
    property string picture
    property bool highlighted: false
    // The episode that plays: a badge in its corner.
    property bool playing: false
    readonly property bool hovered: mouse.containsMouse
    signal tap()
    Accessible.role: Accessible.ListItem
    Accessible.name: text
    Accessible.selected: highlighted
    Accessible.onPressAction: root.tap()

    Item {
        anchors.fill: parent
        anchors.leftMargin: 3
        anchors.rightMargin: 3
        Item {
            id: box
            anchors.fill: parent
            anchors.margins: root.hovered ? 0 : 5
            BorderImage {
                anchors.fill: frame
                anchors.margins: -2
                source: "qrc:/assets/images/episode_glow.png"
                border { left: 8; top: 8; right: 8; bottom: 8 }
            }
            Rectangle {
                id: frame
                anchors.fill: parent
                radius: 6
                clip: true
                color: Colors.defaultImageBox
                Image {
                    id: image
                    anchors.fill: parent
                    anchors.bottomMargin: caption.height
                    source: root.picture
                    asynchronous: true
                    fillMode: Image.Stretch
                    sourceSize.width: 400
                    visible: status === Image.Ready
                }
                ContentDefaultImage {
                    anchors.fill: image
                    visible: image.status !== Image.Ready
                }
                Rectangle {
                    id: caption
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: root.large ? 60 : 50
                    color: "#3E2723"
                    Text {
                        anchors.fill: parent
                        anchors.margins: 5
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        // Two lines of the body style are taller than the bar: the text shrinks to
                        // fit them rather than showing one cut line (episode titles differ at their end).
                        fontSizeMode: Text.Fit
                        minimumPixelSize: 11
                        minimumPointSize: 8
                        text: root.text
                        color: "white"
                        font: AppFonts.bodyLarge
                    }
                }
                Rectangle {
                    objectName: "playingBadge"
                    visible: root.playing
                    x: 6
                    y: 6
                    width: 28
                    height: 28
                    radius: 14
                    color: Colors.amber
                    Text {
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: 1
                        text: "\uf04b"
                        color: "black"
                        font.family: "Font Awesome 5 Free"
                        font.weight: 900
                        font.pixelSize: 12
                    }
                }
            }
            // Over the picture and the caption (a border of the box itself would lie under them).
            Rectangle {
                objectName: "highlightFrame"
                anchors.fill: frame
                radius: frame.radius
                color: "transparent"
                border.width: root.highlighted ? 3 : 1
                border.color: root.highlighted ? Colors.amber : "transparent"
            }
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.tap()
    }
}
