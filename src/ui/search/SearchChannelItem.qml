// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Search

// A channel found: its logo on a dark area over its name.
SearchCard {
    id: root
    property string logo
    pictureHeight: (large ? 100 : 80) + 40
    Rectangle {
        anchors.fill: parent
        color: "#33253C"
        Image {
            id: logoImage
            anchors.fill: parent
            anchors.margins: 20
            source: root.logo
            asynchronous: true
            fillMode: Image.PreserveAspectFit
            sourceSize.height: height
            visible: status === Image.Ready
        }
        Image {
            anchors.centerIn: parent
            height: 80
            fillMode: Image.PreserveAspectFit
            source: "qrc:/assets/images/logo.png"
            visible: logoImage.status !== Image.Ready
        }
    }
}
