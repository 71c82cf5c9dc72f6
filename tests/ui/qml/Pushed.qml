// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
ApplicationWindow {
    id: window
    width: 1280; height: 720; visible: true
    // The screen's address and what it is pushed with.
    property string screen
    property var screenProperties: ({})
    StackView { objectName: "stack"; anchors.fill: parent; initialItem: Item {}
        Component.onCompleted: push(window.screen, window.screenProperties) }
    Toast {}
}
