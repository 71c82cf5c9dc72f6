// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Details
import Qiro.Shared
ApplicationWindow {
    id: window
    width: 1280; height: 720; visible: true
    property int picked: -2
    property string logo
    property int episodes: 120
    property int start: 95
    ChannelInformation { objectName: "info"; width: 600; title: "News"; icon: window.logo }
    PlayerEpisodList {
        objectName: "strip"
        anchors.bottom: parent.bottom
        width: parent.width
        startPosition: window.start
        model: ListModel { id: rows }
        onSelected: (position) => window.picked = position
        Component.onCompleted: {
            for (let i = 0; i < window.episodes; ++i)
                rows.append({ title: "Episode " + (i + 1), icon: "" })
            forceActiveFocus()
        }
    }
}
