// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Search

// A movie or series found: its poster over its title.
SearchCard {
    id: root
    property string poster
    pictureHeight: large ? 200 : 180
    Rectangle {
        anchors.fill: parent
        color: Colors.defaultImageBox
        Image {
            anchors.centerIn: parent
            width: 120
            fillMode: Image.PreserveAspectFit
            source: "qrc:/assets/images/logo_small.png"
            visible: posterImage.status !== Image.Ready
        }
        Image {
            id: posterImage
            anchors.fill: parent
            source: root.poster
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: width
            visible: status === Image.Ready
        }
    }
}
