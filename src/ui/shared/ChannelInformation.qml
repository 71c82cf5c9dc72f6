// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qt5Compat.GraphicalEffects
import Qiro.Controls

// The channel playing: its logo and name, and below them the programme on air and the next one.
Column {
    id: root
    property string title
    property string icon
    // The guide rows (a ProgramListModel): the first two show.
    property var programs: null
    spacing: 5

    component Programme: Row {
        property bool live
        property string time
        property string title
        spacing: 5
        Rectangle {
            visible: parent.live
            width: 40
            height: 17
            radius: 4
            color: "red"
            anchors.verticalCenter: parent.verticalCenter
            Text { anchors.centerIn: parent; text: "Live"; color: "white"; font.family: AppFonts.family; font.pixelSize: 11 }
        }
        Text { width: 80; text: parent.time; color: "white"; font.family: AppFonts.family; font.pixelSize: 15; anchors.verticalCenter: parent.verticalCenter }
        Text { text: parent.title; color: "white"; font.family: AppFonts.family; font.pixelSize: 17; anchors.verticalCenter: parent.verticalCenter }
    }

    Row {
        spacing: 10
        // The logo at 80 pixels wide, as tall as its shape makes it, with rounded corners.
        Item {
            id: logo
            objectName: "channelLogo"
            readonly property bool ready: logoImage.status === Image.Ready && logoImage.implicitWidth > 0
            width: 80
            height: ready ? Math.round(width * logoImage.implicitHeight / logoImage.implicitWidth) : 45
            anchors.verticalCenter: parent.verticalCenter
            Image {
                id: logoImage
                anchors.fill: parent
                source: root.icon
                asynchronous: true
                sourceSize.width: 160
                visible: false
            }
            Rectangle { id: logoCorners; anchors.fill: parent; radius: 4; visible: false }
            OpacityMask {
                anchors.fill: parent
                visible: logo.ready
                source: logoImage
                maskSource: logoCorners
            }
            ContentDefaultImage { anchors.fill: parent; visible: !logo.ready }
        }
        Text {
            objectName: "channelTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: "white"
            font: AppFonts.headlineMedium
        }
    }
    Item {
        width: parent.width
        height: 24
        Repeater {
            model: root.programs
            // The programme on air on the left, the next one on the right.
            Programme {
                objectName: index === 0 ? "currentProgramme" : "nextProgramme"
                visible: index < 2
                anchors.left: index === 0 ? parent.left : undefined
                anchors.right: index === 1 ? parent.right : undefined
                live: model.live
                time: model.time
                title: model.title
            }
        }
    }
}
