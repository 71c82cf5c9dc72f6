// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// The title row of the catch-up screens: the back arrow on the left, the title in the middle and a
// 60-pixel gap on the right.
Item {
    id: root
    property alias text: label.text
    signal back()
    height: 50

    BackBtn {
        id: back
        objectName: "back"
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        onTap: root.back()
    }
    Text {
        id: label
        objectName: "screenTitle"
        anchors.left: back.right
        anchors.right: parent.right
        anchors.rightMargin: 60
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        color: "white"
        font: AppFonts.titleMedium
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
