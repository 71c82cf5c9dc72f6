// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
ApplicationWindow {
    width: 1280; height: 720; visible: true
    StackView { objectName: "stack"; anchors.fill: parent; initialItem: Item {} }
    Toast {}
    Component.onCompleted: stackView().push("qrc:/qt/qml/Qiro/Reply/ReplyScreen.qml", { title: "Replay" })
    function stackView() { return contentItem.children[0] }
}
