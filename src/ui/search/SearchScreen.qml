// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Search
import Qiro.Channels
import Qiro.Details

// Searches the whole catalogue at once: the channels, movies and series whose titles contain the
// typed text, in three rows of cards. A channel opens live TV on it; a movie or series its details.
BackgroundWidget {
    id: root
    objectName: "searchScreen"
    property string title
    readonly property bool large: Sizes.isFullScreen(height)
    focus: true

    // Escape leaves, also from inside the field (which does not take it).
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            root.goBack()
            event.accepted = true
        }
    }
    StackView.onActivated: {
        controller.returned()
        root.forceActiveFocus()
    }

    function goBack() {
        if (controller.close())
            root.StackView.view.pop()
    }

    Component { id: channelsScreen; ChannelsScreen {} }
    Component { id: detailScreen; ContentDetailScreen {} }
    SearchController {
        id: controller
        onChannelRequested: {
            const page = root.StackView.view.push(channelsScreen, { title: Words.live_tv })
            if (!page)
                controller.returned()
        }
        onDetailRequested: (kind, itemId) => {
            const page = root.StackView.view.push(detailScreen, { kind: kind, itemId: itemId })
            if (!page)
                controller.returned()
        }
    }

    Item {
        id: top
        y: 20
        width: parent.width
        height: 35
        BackBtn {
            objectName: "back"
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            onTap: root.goBack()
        }
        SearchView {
            objectName: "search"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 600
            iconFirst: false
            text: controller.searchText
            onEdited: (text) => controller.search(text)
        }
    }

    LoadingWidget {
        objectName: "searchLoading"
        anchors.centerIn: body
        size: 80
        visible: controller.loading
    }

    Flickable {
        id: body
        objectName: "searchResults"
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 30
        anchors.leftMargin: 30
        anchors.rightMargin: 30
        anchors.bottomMargin: 20
        visible: !controller.loading
        clip: true
        contentHeight: sections.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { Accessible.name: "Search results" }

        Column {
            id: sections
            width: body.width
            ResultRow {
                heading: Words.live_tv
                listName: "channelRow"
                rowHeight: root.large ? 240 : 210
                results: controller.channels
                card: SearchChannelItem {
                    height: ListView.view.height
                    large: root.large
                    title: model.title
                    logo: model.icon
                    raised: controller.selectedRow === 0 && controller.selectedPosition === index
                    onEntered: controller.hover(0, index)
                    onTap: controller.openChannel(index)
                }
            }
            ResultRow {
                heading: Words.movies
                listName: "movieRow"
                rowHeight: root.large ? 300 : 270
                results: controller.movies
                card: SearchContentItem {
                    height: ListView.view.height
                    large: root.large
                    title: model.title
                    poster: model.icon
                    raised: controller.selectedRow === 1 && controller.selectedPosition === index
                    onEntered: controller.hover(1, index)
                    onTap: controller.openContent(1, index)
                }
            }
            ResultRow {
                heading: Words.series
                listName: "seriesRow"
                rowHeight: root.large ? 300 : 270
                results: controller.series
                card: SearchContentItem {
                    height: ListView.view.height
                    large: root.large
                    title: model.title
                    poster: model.icon
                    raised: controller.selectedRow === 2 && controller.selectedPosition === index
                    onEntered: controller.hover(2, index)
                    onTap: controller.openContent(2, index)
                }
            }
        }
    }

    // A heading over a row of cards that scrolls sideways; only the visible cards exist.
    component ResultRow: Column {
        property alias heading: headingText.text
        property alias listName: list.objectName
        property alias rowHeight: list.height
        property alias results: list.model
        property alias card: list.delegate
        width: sections.width
        Text {
            id: headingText
            color: "white"
            font: AppFonts.titleMedium
        }
        Item { width: 1; height: 5 }
        ListView {
            id: list
            width: parent.width
            orientation: ListView.Horizontal
            clip: true
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.horizontal: ScrollBar { Accessible.name: "Row" }
        }
        Item { width: 1; height: 30 }
    }
}
