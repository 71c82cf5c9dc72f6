// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Home
ApplicationWindow {
    width: 1280; height: 720; visible: true
    StackView { id: stack; objectName: "stack"; anchors.fill: parent; initialItem: HomeScreen {} }
    Toast { parent: Overlay.overlay; z: 100 }
}
