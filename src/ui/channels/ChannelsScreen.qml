// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Player
import Qiro.Shared
import Qiro.Channels

// Live TV: categories and channels on the left, the selected channel's player, guide and favourite
// button on the right; the player can fill the window.
BackgroundWidget {
    id: root
    objectName: "channelsScreen"
    property string title
    focus: true
    Keys.onEscapePressed: root.goBack()

    function goBack() {
        if (controller.close()) {
            // Stopped as the slide starts: the player lets go of the picture while the screen
            // slides away, not when the screen is destroyed at the end of it.
            liveEngine.release()
            root.StackView.view.pop()
        }
    }

    // The first channel may be opened before the player's picture is made (the player comes a
    // frame later): it waits for the picture, since a stream loaded without video and without a
    // sound device (none on the machine) ends at once.
    MpvEngine { id: liveEngine; Component.onCompleted: expectVideo() }
    ChannelsController {
        id: controller
        engine: liveEngine
        onChannelsRewound: if (splitLoader.item) splitLoader.item.channelList.rewind()
    }

    Loader {
        anchors.centerIn: parent
        active: controller.loading
        sourceComponent: LoadingWidget { size: 80 }
    }

    // The lists and the player are made over the next frames, so that the screen shows at once
    // and no frame waits for all of it.
    Loader {
        id: splitLoader
        anchors.fill: parent
        asynchronous: true
        visible: !controller.loading && !controller.fullPlayer
        sourceComponent: splitComponent
        onLoaded: root.focusPlayingRow()
    }
    // Once the screen is in and its lists are made, the keys go to the playing channel's row, so
    // that the arrows and Return work at once (as the movies screen's grid has them). Focus that
    // is already somewhere inside the screen stays where it is.
    function focusPlayingRow() {
        if (root.activeFocus && splitLoader.item && root.StackView.status === StackView.Active)
            splitLoader.item.focusRow(splitLoader.item.channelList, controller.channelPosition)
    }
    StackView.onActivated: focusPlayingRow()
    Component {
        id: splitComponent
    Item {
        id: split
        property alias categoryList: categoryList
        property alias channelList: channelList

        // The keyboard focus onto a row of a list (its selected one when it has one): Left and
        // Right move between the two lists, Up and Down within one from the focused row.
        function focusRow(frame, position) {
            const list = frame.list
            if (list.count === 0)
                return
            const i = Math.max(0, Math.min(position >= 0 ? position : list.currentIndex, list.count - 1))
            list.currentIndex = i
            list.positionViewAtIndex(i, ListView.Contain)
            if (list.currentItem)
                list.currentItem.forceActiveFocus()
        }

        Item {
            id: left
            width: parent.width * 3 / 5
            height: parent.height

            Item {
                id: topBar
                width: parent.width
                height: 70
                Rectangle { anchors.right: parent.right; width: 2; height: parent.height; color: Qt.rgba(1, 1, 1, 0.24) }
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    BackBtn { objectName: "back"; onTap: root.goBack() }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Words.live_channels
                        color: Colors.amber
                        font: AppFonts.titleLarge
                    }
                }
                SearchView {
                    objectName: "search"
                    anchors.right: parent.right
                    anchors.rightMargin: 50
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(400, parent.width - 330)
                    text: controller.searchText
                    onEdited: (text) => controller.search(text)
                }
            }

            Row {
                anchors.top: topBar.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                ListFrame {
                    id: categoryList
                    objectName: "categoryList"
                    width: parent.width * 4 / 9
                    height: parent.height
                    model: controller.categories
                    delegate: CategoryItem {
                        objectName: "categoryRow"
                        width: ListView.view.width
                        text: model.title
                        itemCount: model.itemCount
                        selected: index === controller.categoryPosition
                        onTap: controller.selectCategory(index)
                        onActiveFocusChanged: if (activeFocus) ListView.view.currentIndex = index
                        Keys.onRightPressed: split.focusRow(channelList, controller.channelPosition)
                    }
                }
                ListFrame {
                    id: channelList
                    objectName: "channelList"
                    width: parent.width * 5 / 9
                    height: parent.height
                    model: controller.channels
                    delegate: ChannelItem {
                        objectName: "channelRow"
                        width: ListView.view.width
                        number: index + 1
                        text: model.title
                        logo: model.icon
                        liked: model.liked
                        selected: index === controller.channelPosition
                        onTap: controller.selectChannel(index)
                        onActiveFocusChanged: if (activeFocus) ListView.view.currentIndex = index
                        Keys.onLeftPressed: split.focusRow(categoryList, controller.categoryPosition)
                    }
                }
            }
        }

        Item {
            id: right
            x: left.width
            width: parent.width - left.width
            height: parent.height
            visible: controller.hasChannel

            Item {
                id: smallPlace
                width: parent.width
                height: parent.height * 4 / 9
            }
            Column {
                anchors.top: smallPlace.bottom
                anchors.topMargin: 20
                x: 20
                width: parent.width - 40
                spacing: 20
                Text {
                    objectName: "selectedTitle"
                    width: parent.width
                    text: controller.channelTitle
                    color: "white"
                    font: AppFonts.titleLarge
                    elide: Text.ElideRight
                }
                Column {
                    objectName: "programmes"
                    width: parent.width
                    Repeater {
                        model: controller.programmes
                        ProgramItem {
                            width: parent.width
                            time: model.time
                            title: model.title
                            first: index === 0
                        }
                    }
                }
                Item {
                    width: parent.width
                    height: 40
                    NormalBtn {
                        objectName: "favourite"
                        anchors.right: parent.right
                        width: 160
                        height: 40
                        radiusSize: 20
                        color: Colors.tileHover
                        textStyle: AppFonts.titleSmall
                        title: controller.channelLiked ? Words.remove_favorite : Words.add_favorite
                        onTap: controller.toggleFavourite()
                    }
                }
            }
        }
    }

    }

    // The one picture of the screen: in the small place, or over the whole window.
    Loader {
        id: playerLoader
        asynchronous: true
        visible: controller.hasChannel && !controller.loading
        x: controller.fullPlayer ? 0 : root.width * 3 / 5
        y: 0
        width: controller.fullPlayer ? root.width : root.width * 2 / 5
        height: controller.fullPlayer ? root.height : root.height * 4 / 9
        sourceComponent: ChannelPlayer {
            objectName: "channelPlayer"
            anchors.fill: parent
            full: controller.fullPlayer
            engine: liveEngine
            onBack: {
                controller.leaveFullPlayer()
                // Back in the split layout, the keys are on the channel that played.
                if (splitLoader.item)
                    splitLoader.item.focusRow(splitLoader.item.channelList, controller.channelPosition)
                else
                    root.forceActiveFocus()
            }
            onSkip: (next) => controller.skip(next)
            onTapped: controller.enterFullPlayer()
            onBarMade: (bar) => controller.playerBuilt(bar)
        }
    }

    // Brings a channel chosen elsewhere (the search screen) into view once the lists are laid out.
    Connections {
        target: splitLoader
        function onLoaded() {
            Qt.callLater(function() {
                const lists = splitLoader.item
                lists.categoryList.reveal(controller.categoryPosition)
                lists.channelList.reveal(controller.channelPosition)
            })
        }
    }
}
