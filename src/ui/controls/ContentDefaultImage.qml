// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// The picture shown while a network image loads and when it fails: the logo on dark grey.
Rectangle {
    color: Colors.defaultImageBox
    Image {
        anchors.centerIn: parent
        width: Math.min(parent.width * 0.7, sourceSize.width)
        height: parent.height * 0.7
        fillMode: Image.PreserveAspectFit
        source: "qrc:/assets/images/logo.png"
    }
}
