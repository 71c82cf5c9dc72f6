// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls

// A section that is not built yet: its title and the way back.
BackgroundWidget {
    id: root
    property string title
    focus: true
    Keys.onEscapePressed: root.StackView.view.pop()

    Row {
        x: 20
        y: 20
        spacing: 10
        BackBtn { onTap: root.StackView.view.pop() }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: "white"
            font: AppFonts.titleLarge
        }
    }
    Text {
        anchors.centerIn: parent
        text: root.title
        color: Qt.rgba(1, 1, 1, 0.54)
        font: AppFonts.headlineMedium
    }
}
