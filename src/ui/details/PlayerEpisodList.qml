// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// The strip of the season's episodes over the bottom of the player: a tile per episode and an
// arrow that closes it. Escape closes it, Enter plays the highlighted episode, the arrows move.
Rectangle {
    id: root
    property alias model: list.model
    property int startPosition: -1
    property int highlighted: -1
    readonly property bool large: Sizes.isFullScreen(Window.window ? Window.window.height : 720)
    readonly property real tileWidth: large ? 200 : 180
    readonly property real tileHeight: large ? 180 : 110
    // A tile's cell: the tile and its 10 pixels of margin.
    readonly property real cellWidth: tileWidth + 10
    // The episode playing (the highlight starts there).
    property int playing: -1
    signal selected(int position)
    height: large ? 260 : 240
    color: Qt.rgba(0, 0, 0, 0.87)
    focus: true

    function moveTo(i) {
        highlighted = i
        if (i > 2)
            scrollTo((i - 2) % list.count)
    }
    // The list's own idea of where tile i starts (its origin moves as it lays tiles out): asked
    // of the list, then animated to.
    function scrollTo(i) {
        scroll.stop()
        const from = list.contentX
        list.positionViewAtIndex(Math.max(0, Math.min(i, list.count - 1)), ListView.Beginning)
        const to = list.contentX
        list.contentX = from
        scroll.to = to
        scroll.start()
    }

    Keys.onEscapePressed: root.selected(-1)
    Keys.onReturnPressed: root.selected(root.highlighted)
    Keys.onEnterPressed: root.selected(root.highlighted)
    Keys.onRightPressed: if (root.highlighted < list.count - 1) root.moveTo(root.highlighted + 1)
    Keys.onLeftPressed: if (root.highlighted > 0) root.moveTo(root.highlighted - 1)
    onActiveFocusChanged: if (activeFocus && highlighted > 2) scrollTo((highlighted - 2) % list.count)

    ListView {
        id: list
        objectName: "stripList"
        x: 10
        y: 10
        width: parent.width - 20
        height: root.tileHeight + 10
        orientation: ListView.Horizontal
        clip: true
        delegate: PlayerEpisodItem {
            objectName: "episodeTile"
            width: root.cellWidth
            height: root.tileHeight + 10
            tileWidth: root.tileWidth
            tileHeight: root.tileHeight
            large: root.large
            text: model.title
            picture: model.icon
            highlighted: index === root.highlighted
            playing: index === root.playing
            onTap: {
                root.highlighted = index
                root.selected(index)
            }
        }
        NumberAnimation { id: scroll; target: list; property: "contentX"; duration: 300; easing.type: Easing.InOutCubic }
    }
    AbstractArrow {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: list.bottom
        anchors.topMargin: 5
        onTap: root.selected(-1)
    }

    component AbstractArrow: Text {
        signal tap()
        objectName: "closeStrip"
        Accessible.role: Accessible.Button
        Accessible.name: "Close"
        Accessible.onPressAction: tap()
        text: "\uf078"
        color: "white"
        font.family: "Font Awesome 5 Free"
        font.weight: 900
        font.pixelSize: 40
        MouseArea { anchors.fill: parent; onClicked: parent.tap() }
    }

    Component.onCompleted: Qt.callLater(function() {
        root.highlighted = root.startPosition
        root.playing = root.startPosition
        if (root.startPosition > 5)
            root.scrollTo(root.startPosition - 2)
    })
}
