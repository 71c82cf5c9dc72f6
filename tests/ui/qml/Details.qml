// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Details
ApplicationWindow {
    id: window
    width: 1280; height: 720; visible: true
    property string kind
    property string itemId
    StackView { objectName: "stack"; anchors.fill: parent; initialItem: Item {}
        Component.onCompleted: push("qrc:/qt/qml/Qiro/Details/ContentDetailScreen.qml", { kind: window.kind, itemId: window.itemId }) }
    Toast {}
}
