// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Details
import Qiro.Reply

// Catch-up, third step: one channel's programmes by day. The tabs are the days of the guide in the
// order they first occur; a click marks a programme, and a marked programme the archive keeps plays
// with Enter or Space (or a double click, or its play button) in the player screen; Escape there
// comes back to the same day and row.
BackgroundWidget {
    id: root
    objectName: "replyProgramScreen"
    property string title
    property alias guide: controller.guide
    focus: true

    Keys.onEscapePressed: goBack()
    Keys.onReturnPressed: controller.playSelected()
    Keys.onEnterPressed: controller.playSelected()
    Keys.onSpacePressed: controller.playSelected()
    StackView.onActivated: forceActiveFocus()

    function goBack() { root.StackView.view.pop() }
    function focusDay(i) {
        if (i < 0 || i >= days.count)
            return
        days.positionViewAtIndex(i, ListView.Contain)
        const tab = days.itemAtIndex(i)
        if (tab)
            tab.forceActiveFocus()
    }

    Component { id: playerScreen; PlayerScreen {} }

    ReplyProgramsController {
        id: controller
        onArchiveRequested: (title, urls) => root.StackView.view.push(playerScreen, {kind: "archive", title: title, archiveUrls: urls})
        onDayChosen: {
            toTop.stop()
            toTop.from = programs.contentY
            toTop.to = programs.originY
            toTop.start()
        }
    }

    ReplyTitleRow {
        id: header
        y: 20
        width: parent.width
        text: root.title
        onBack: root.goBack()
    }

    Rectangle {
        id: dayBar
        anchors.top: header.bottom
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 25
        anchors.rightMargin: 25
        height: 55
        color: Qt.rgba(0, 0, 0, 0.38)

        ListView {
            id: days
            objectName: "dayTabs"
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            orientation: ListView.Horizontal
            spacing: 20
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: controller.days
            delegate: AbstractButton {
                id: tab
                readonly property bool chosen: index === controller.selectedDay
                width: Math.max(100, label.implicitWidth)
                height: ListView.view.height
                focusPolicy: Qt.StrongFocus
                Accessible.name: label.text
                Accessible.selected: chosen
                Accessible.onPressAction: controller.selectDay(index)
                onClicked: controller.selectDay(index)
                Keys.onReturnPressed: controller.selectDay(index)
                Keys.onEnterPressed: controller.selectDay(index)
                Keys.onLeftPressed: root.focusDay(index - 1)
                Keys.onRightPressed: root.focusDay(index + 1)
                background: FocusFrame { shown: tab.activeFocus }
                contentItem: Item {
                    Item {
                        anchors.centerIn: parent
                        width: parent.width
                        height: 35
                        Text {
                            id: label
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: model.display
                            color: "white"
                            font.family: AppFonts.bodyMedium.family
                            font.pixelSize: AppFonts.bodyMedium.pixelSize
                            font.letterSpacing: 1
                        }
                        Rectangle {
                            anchors.top: label.bottom
                            anchors.topMargin: 10
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 100
                            height: 2
                            color: tab.chosen ? "white" : "transparent"
                        }
                    }
                }
            }
        }
    }

    ListView {
        id: programs
        objectName: "programList"
        anchors.top: dayBar.bottom
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 20
        spacing: 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { Accessible.name: "Programmes" }
        model: controller.programmes
        delegate: ReplyProgramItem {
            width: ListView.view.width
            title: model.title
            times: model.time
            archive: model.archive
            playable: model.playable
            selected: index === controller.selectedProgram
            onTap: {
                controller.selectProgram(index)
                // Enter and Space now play the marked row, also after a day tab took the keys.
                root.forceActiveFocus()
            }
            onPlay: {
                controller.selectProgram(index)
                controller.play(index)
            }
        }
        NumberAnimation on contentY {
            id: toTop
            running: false
            duration: 100
        }
    }
}
