// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// The screen background: the theme's picture stretched over the window, the content on top.
Item {
    id: root
    property bool useDefaultImage: false
    default property alias content: holder.data

    Image {
        anchors.fill: parent
        source: root.useDefaultImage ? Theme.defaultBackground : Theme.background
        fillMode: Image.Stretch
        asynchronous: true
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
