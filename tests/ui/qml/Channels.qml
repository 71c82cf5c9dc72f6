// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Channels
ApplicationWindow {
    width: 1280; height: 720; visible: true
    StackView { objectName: "stack"; anchors.fill: parent; focus: true; initialItem: Item {} }
    Toast {}
    Component.onCompleted: stackView().push("qrc:/qt/qml/Qiro/Channels/ChannelsScreen.qml")
    function stackView() { return contentItem.children[0] }
}
