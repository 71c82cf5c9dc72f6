// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Player
import Qiro.Shared

// The live channel player: the picture of the screen's engine with its control bar. The bar is
// made anew for each place (small, full), the picture stays, so the channel plays on.
Item {
    id: root
    property MpvEngine engine
    property bool full: false
    signal back()
    signal skip(bool next)
    signal tapped()
    signal barMade(var bar)

    // The small place never shows the picture over the whole window.
    onFullChanged: if (!full) picture.leaveFullScreen()

    VideoView {
        id: picture
        objectName: "channelPicture"
        anchors.fill: parent
        engine: root.engine
        subtitleMargins: [16, 0, 16, 24]
        subtitleSize: bar.item ? bar.item.controller.subtitleSize : 20
        Loader {
            id: bar
            anchors.fill: parent
            sourceComponent: root.full ? fullBar : smallBar
            onLoaded: root.barMade(item.controller)
        }
    }
    Component {
        id: smallBar
        PlayerControlBar {
            objectName: "smallPlayerBar"
            engine: root.engine
            view: picture
            takesFocus: false
            onBack: root.back()
            onSkip: (next) => root.skip(next)
            onClicked: root.tapped()
        }
    }
    Component {
        id: fullBar
        PlayerControlBar {
            objectName: "fullPlayerBar"
            engine: root.engine
            view: picture
            onBack: root.back()
            onSkip: (next) => root.skip(next)
        }
    }
}
