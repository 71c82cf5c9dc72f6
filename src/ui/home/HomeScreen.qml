// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Home
import Qiro.Channels
import Qiro.Contents
import Qiro.Reply
import Qiro.Playlist
import Qiro.Search
import Qiro.Setting

// The hub: clock and account expiry, the logo, and the seven section tiles.
BackgroundWidget {
    id: root
    objectName: "homeScreen"
    readonly property bool large: Sizes.isFullScreen(height)
    readonly property real tileWidth: Math.min(large ? 210 : 170, (width - 60 - 6 * 4) / repeater.count)
    readonly property real tileHeight: large ? 280 : 220

    HomeController { id: controller }

    // The section screens by type; screens that browse one of several kinds are told which.
    Component { id: liveTvScreen; ChannelsScreen {} }
    Component { id: contentsScreen; ContentScreen {} }
    Component { id: replayScreen; ReplyScreen {} }
    Component { id: playlistsScreen; PlaylistScreen {} }
    Component { id: searchScreen; SearchScreen {} }
    Component { id: settingsScreen; SettingScreen {} }
    function open(section, title, kind) {
        const screen = [liveTvScreen, contentsScreen, replayScreen, playlistsScreen, searchScreen, settingsScreen][section]
        root.StackView.view.push(screen, kind ? { title: title, kind: kind } : { title: title })
    }

    Item {
        id: topRow
        x: 20
        width: parent.width - 40
        height: Math.max(clock.height, expiry.height)
        y: layout.free / 6
        TimeCounter { id: clock; anchors.left: parent.left }
        Text {
            id: expiry
            objectName: "expiryLine"
            anchors.right: parent.right
            text: controller.expiryLine
            color: "white"
            font: AppFonts.titleMedium
        }
    }

    // Three blocks spread with equal space around each: the top row; the logo with 180 / 100 above
    // it and 30 below; the tiles with 30 below.
    QtObject {
        id: layout
        readonly property real logoSpace: root.large ? 180 : 100
        readonly property real logoBlock: logoSpace + (root.large ? 240 : 160) + 30
        readonly property real tilesBlock: root.tileHeight + 30
        readonly property real free: Math.max(0, root.height - topRow.height - logoBlock - tilesBlock)
        readonly property real logoBlockTop: topRow.height + free / 2
        readonly property real tilesTop: logoBlockTop + logoBlock + free / 3
    }

    Image {
        id: logo
        anchors.horizontalCenter: parent.horizontalCenter
        y: layout.logoBlockTop + layout.logoSpace
        height: root.large ? 240 : 160
        fillMode: Image.PreserveAspectFit
        source: "qrc:/assets/images/logo.png"
    }

    Row {
        id: tiles
        objectName: "homeTiles"
        anchors.horizontalCenter: parent.horizontalCenter
        y: layout.tilesTop
        spacing: (root.width - 60 - repeater.count * root.tileWidth) / (repeater.count - 1)
        Repeater {
            id: repeater
            model: controller.tiles
            HomeIconBtn {
                width: root.tileWidth
                height: root.tileHeight
                large: root.large
                title: model.title
                picture: model.picture
                onClicked: root.open(model.section, model.title, model.kind)
                KeyNavigation.right: index < repeater.count - 1 ? repeater.itemAt(index + 1) : null
                KeyNavigation.left: index > 0 ? repeater.itemAt(index - 1) : null
                onActiveFocusChanged: if (activeFocus) root.focusedTile = index
            }
        }
    }

    // The tile last chosen keeps the keys, also when a section closes and the hub comes back.
    // The tile that had the keys, given them back when a section closes (the screen shows again as
    // it was); none at first, so that the first Tab goes to the first tile.
    property int focusedTile: -1
    function focusTile() {
        if (focusedTile >= 0 && repeater.count > 0)
            // As if by Tab, so that its frame shows: the keyboard user sees where they came back to.
            repeater.itemAt(Math.min(focusedTile, repeater.count - 1)).forceActiveFocus(Qt.TabFocusReason)
        else
            root.forceActiveFocus()
    }
    Component.onCompleted: focusTile()
    StackView.onActivated: focusTile()
}
