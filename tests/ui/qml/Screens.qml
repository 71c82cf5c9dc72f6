// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Home
ApplicationWindow {
    width: 1280; height: 720; visible: true
    property alias stack: stack
    StackView { id: stack; objectName: "stack"; anchors.fill: parent; initialItem: HomeScreen {} }
    AppDialog { id: dialog; objectName: "dialog"; title: "Hello"; width: 400; height: 300
                content: Component { Text { text: "body" } } }
    Toast {}
}
