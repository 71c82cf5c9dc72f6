// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// A picture from the network (cached on disk by the engine's network access), with a placeholder
// while it loads and when it fails.
Item {
    id: root
    property alias source: image.source
    property alias fillMode: image.fillMode
    property Component placeholder: ContentDefaultImage {}
    readonly property bool ready: image.status === Image.Ready
    readonly property bool failed: image.status === Image.Error

    Image {
        id: image
        anchors.fill: parent
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        visible: root.ready
    }
    Loader {
        anchors.fill: parent
        active: !root.ready
        sourceComponent: root.placeholder
    }
}
