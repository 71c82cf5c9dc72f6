// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Reply

// A channel with the programme running now: its guide is asked for as the tile is made, with a
// small spinner until it comes.
AbstractButton {
    id: root
    property int number
    property string channelId
    property string logo
    property string title
    property bool archive
    Accessible.name: title
    Accessible.onPressAction: root.tap()
    readonly property alias guide: guide
    signal tap()
    height: 80
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    onClicked: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()

    ReplyGuide {
        id: guide
        channelId: root.channelId
    }

    background: Rectangle {
        color: Qt.rgba(1, 1, 1, root.hovered ? 0.24 : 0.10)
        radius: 4
        FocusFrame { shown: root.activeFocus }
    }
    contentItem: Item {
        Image {
            id: logoImage
            x: 40
            width: 40
            height: 40
            anchors.verticalCenter: parent.verticalCenter
            source: root.logo
            asynchronous: true
            fillMode: Image.Stretch
            sourceSize.width: 80
            visible: status === Image.Ready
        }
        // While the logo loads, and when it cannot be had.
        Image {
            x: 40
            width: 40
            height: 15
            anchors.verticalCenter: parent.verticalCenter
            fillMode: Image.PreserveAspectFit
            source: "qrc:/assets/images/logo_small.png"
            visible: logoImage.status !== Image.Ready
        }
        Text {
            id: numberText
            x: 40 + 40 + 20
            width: 30
            anchors.verticalCenter: parent.verticalCenter
            text: root.number
            color: "white"
            font: AppFonts.bodyLarge
            horizontalAlignment: Text.AlignHCenter
        }
        Column {
            id: middle
            anchors.left: numberText.right
            anchors.leftMargin: 20
            anchors.right: spinner.left
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            Row {
                width: parent.width
                spacing: 8
                Text {
                    objectName: "channelTitle"
                    width: Math.min(implicitWidth, parent.width - (root.archive ? 22 : 0))
                    text: root.title
                    color: "white"
                    font: AppFonts.bodyLarge
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                ArchiveMark {
                    visible: root.archive
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            // The programme running now, with how much of it has gone by.
            Column {
                objectName: "currentProgram"
                width: parent.width
                visible: guide.loaded && guide.hasCurrent
                topPadding: 5
                Item {
                    width: parent.width
                    height: programTitle.height
                    Text {
                        id: programTitle
                        anchors.left: parent.left
                        anchors.right: programTimes.left
                        anchors.rightMargin: 10
                        text: guide.currentTitle
                        color: "white"
                        font: AppFonts.bodySmall
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        id: programTimes
                        anchors.right: parent.right
                        text: guide.currentTimes
                        color: "white"
                        font.family: AppFonts.bodySmall.family
                        font.pixelSize: AppFonts.bodySmall.pixelSize
                        font.letterSpacing: 1
                    }
                }
                Item { width: 1; height: 10 }
                Rectangle {
                    objectName: "programProgress"
                    width: parent.width
                    height: 5
                    radius: 5
                    color: Qt.rgba(1, 1, 1, 0.24)
                    Rectangle {
                        width: parent.width * guide.progress
                        height: parent.height
                        radius: 5
                        color: Colors.blueAccent
                    }
                }
            }
        }
        LoadingWidget {
            id: spinner
            objectName: "guideLoading"
            anchors.right: arrow.left
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            size: 20
            width: guide.loaded ? 0 : 20
            visible: !guide.loaded
        }
        Icon {
            id: arrow
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\uf054"
            font.pixelSize: 30
        }
    }
}
