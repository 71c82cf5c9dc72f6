// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// A programme of the guide: its start and stop times and its title; amber for the one on air.
Row {
    id: root
    property string time
    property string title
    property bool first: false
    height: 45
    Text {
        width: 180
        anchors.verticalCenter: parent.verticalCenter
        text: root.time
        color: root.first ? Colors.amber : "white"
        font: AppFonts.titleSmall
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        color: root.first ? Colors.amber : "white"
        font: AppFonts.titleSmall
        elide: Text.ElideRight
        width: Math.max(0, root.width - 180)
    }
}
