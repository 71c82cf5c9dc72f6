// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Player
import Qiro.Shared

// One stream outside any playlist (qiro-player --play URL): the player with its controls, titled
// by the address's file name. Back closes it (the program, when it is the only screen).
Item {
    id: root
    objectName: "streamScreen"
    property string url
    readonly property string title: {
        const path = url.split("?")[0]
        const name = path.substring(path.lastIndexOf("/") + 1)
        return name.length > 0 ? decodeURIComponent(name) : url
    }

    function close() {
        if (root.StackView.view && root.StackView.view.depth > 1) {
            engine.release()
            root.StackView.view.pop()
        }
        else
            Qt.quit()
    }

    // The keys go to the control bar whenever this screen is on top (also as the first screen,
    // made before it is in the window).
    StackView.onActivated: controls.forceActiveFocus()

    MpvEngine { id: engine }
    VideoView {
        id: picture
        anchors.fill: parent
        engine: engine
        subtitleSize: controls.controller.subtitleSize
        PlayerControlBar {
            id: controls
            anchors.fill: parent
            engine: engine
            view: picture
            onBack: root.close()
        }
    }
    Component.onCompleted: {
        controls.controller.setStreamTitle(root.title)
        engine.open(root.url)
    }
}
