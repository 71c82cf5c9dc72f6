// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Reply

// Catch-up, second step: the channels of one category, numbered, each with its current programme.
// A channel whose guide has come opens its programmes.
BackgroundWidget {
    id: root
    Component { id: programScreen; ReplyProgramScreen {} }
    objectName: "replyChannelScreen"
    property string title
    property alias categoryId: controller.categoryId
    focus: true

    Keys.onEscapePressed: goBack()
    StackView.onActivated: forceActiveFocus()

    function goBack() { root.StackView.view.pop() }
    function focusTile(i) {
        if (i < 0 || i >= list.count)
            return
        list.positionViewAtIndex(i, ListView.Contain)
        const tile = list.itemAtIndex(i)
        if (tile)
            tile.forceActiveFocus()
    }

    ReplyChannelsController { id: controller }

    ReplyTitleRow {
        id: header
        y: 20
        width: parent.width
        text: root.title
        onBack: root.goBack()
    }

    ListView {
        id: list
        objectName: "channelList"
        anchors.top: header.bottom
        anchors.topMargin: 30
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 20
        spacing: 10
        model: controller.channels
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { Accessible.name: "Channels" }
        // Every tile made asks for its guide: tiles are not recycled, so one scrolled back into
        // view asks again, and one scrolled away drops its answer.
        reuseItems: false
        delegate: ReplyChannelItem {
            id: tile
            width: ListView.view.width
            number: index + 1
            channelId: model.id
            logo: model.icon
            title: model.title
            archive: model.tvArchive
            onTap: {
                if (tile.guide.open())
                    root.StackView.view.push(programScreen, { guide: tile.guide, title: model.title })
            }
            Keys.onUpPressed: root.focusTile(index - 1)
            Keys.onDownPressed: root.focusTile(index + 1)
        }
    }
}
