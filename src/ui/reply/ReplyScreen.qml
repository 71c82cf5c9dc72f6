// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Reply

// Catch-up, first step: the live categories that have channels, in two columns. Hidden categories
// are not listed.
BackgroundWidget {
    id: root
    Component { id: channelScreen; ReplyChannelScreen {} }
    objectName: "replyScreen"
    property string title
    focus: true

    Keys.onEscapePressed: goBack()
    StackView.onActivated: forceActiveFocus()

    function goBack() { root.StackView.view.pop() }
    // Arrow keys move the focus through the grid, two tiles a row.
    function focusTile(i) {
        if (i < 0 || i >= grid.count)
            return
        grid.positionViewAtIndex(i, GridView.Contain)
        const tile = grid.itemAtIndex(i)
        if (tile)
            tile.forceActiveFocus()
    }

    ReplyCategoriesController { id: controller }

    ReplyTitleRow {
        id: header
        y: 20
        width: parent.width
        text: Words.catch_up_categoreis
        onBack: root.goBack()
    }

    LoadingWidget {
        objectName: "replyLoading"
        anchors.centerIn: parent
        size: 80
        visible: controller.loading
    }

    GridView {
        id: grid
        objectName: "categoryGrid"
        anchors.top: header.bottom
        anchors.topMargin: 30
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        // Two columns 20 pixels apart inside the margins: each cell carries the gap on its right.
        cellWidth: width / 2
        cellHeight: 70
        visible: !controller.loading
        model: controller.categories
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { Accessible.name: "Categories" }
        delegate: ReplyCategoryItem {
            width: grid.cellWidth - 20
            title: model.title
            count: model.itemCount
            onTap: root.StackView.view.push(channelScreen, { categoryId: model.categoryId, title: model.title })
            Keys.onLeftPressed: root.focusTile(index - 1)
            Keys.onRightPressed: root.focusTile(index + 1)
            Keys.onUpPressed: root.focusTile(index - 2)
            Keys.onDownPressed: root.focusTile(index + 2)
        }
    }
}
