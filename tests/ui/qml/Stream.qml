// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Shared
ApplicationWindow {
    id: window
    width: 1280; height: 720; visible: true
    property string url
    StackView { anchors.fill: parent; initialItem: StreamScreen { objectName: "stream"; url: window.url } }
    Toast {}
}
