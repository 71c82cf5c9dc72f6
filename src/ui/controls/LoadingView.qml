// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// The loading animation with the device identity under it (splash and playlist screens).
Column {
    id: root
    property string macAddress
    property string deviceKey

    AnimatedImage {
        id: loader
        anchors.horizontalCenter: parent.horizontalCenter
        source: "qrc:/assets/images/loader3.gif"
        height: 150
        width: sourceSize.height > 0 ? sourceSize.width * 150 / sourceSize.height : 150
        fillMode: Image.PreserveAspectFit
        // Only while it shows: a hidden animation would still draw the window anew at every frame
        // of the picture, for as long as its screen is open.
        playing: visible
    }
    Item { width: 1; height: 50 }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Mac Address: " + root.macAddress
        font: AppFonts.titleMedium
        color: Colors.amber
    }
    Item { width: 1; height: 10 }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Device Key: " + root.deviceKey
        font: AppFonts.titleMedium
        color: Colors.amber
    }
}
