// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Contents

// A poster tile: the picture (the placeholder while it loads and when it cannot be had), the title
// on a blue band, the played fraction, and the marks over the top. Kept light: the grid makes a
// row of these at every step of a scroll.
Item {
    id: root
    property string title
    property string poster
    property bool liked
    property bool watched
    property real progress
    property bool large
    signal tap()
    signal entered()
    // The grid moves the highlight by keys; each poster is a cell a screen reader names by its title.
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.onPressAction: root.tap()

    readonly property real bandHeight: large ? 50 : 40
    readonly property real barHeight: 5

    Rectangle {
        id: picture
        width: parent.width
        height: parent.height - root.bandHeight - root.barHeight
        color: Colors.defaultImageBox
        clip: true
        Image {
            anchors.centerIn: parent
            width: Math.min(160, parent.width * 0.8)
            height: parent.height * 0.7
            fillMode: Image.PreserveAspectFit
            source: "qrc:/assets/images/logo_small.png"
            visible: image.status !== Image.Ready
        }
        Image {
            id: image
            objectName: "poster"
            anchors.fill: parent
            source: root.poster
            asynchronous: true
            // Decoded at the tile's width (not the selection's height), so selecting does not decode again.
            sourceSize.width: root.width
            fillMode: Image.PreserveAspectCrop
            visible: status === Image.Ready
        }
    }
    Rectangle {
        id: band
        y: picture.height
        width: parent.width
        height: root.bandHeight
        color: Colors.tileHover
        Text {
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            text: root.title
            color: "white"
            font.family: AppFonts.family
            font.weight: AppFonts.fontWeightMedium
            font.pixelSize: root.large ? 13 : 11
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    Rectangle {
        y: band.y + band.height
        width: parent.width
        height: root.barHeight
        color: root.progress > 0 ? "grey" : Colors.tileHover
        Rectangle {
            visible: root.progress > 0
            width: parent.width * Math.min(1, root.progress)
            height: parent.height
            color: Colors.amber
        }
    }
    LikedWatchdWidget {
        width: parent.width
        watched: root.watched
        liked: root.liked
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: root.entered()
        onClicked: root.tap()
    }
}
