// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Setting

// A question with Cancel and Clear.
Item {
    id: root
    property string question
    signal confirmed()
    signal done()

    Text {
        anchors.top: parent.top
        anchors.topMargin: 10
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.question
        color: "white"
        font: AppFonts.bodyLarge
    }
    Row {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 20
        NormalBtn {
            objectName: "clearCancel"
            width: 130
            height: 40
            radiusSize: 20
            color: "transparent"
            borderColor: "white"
            title: Words.cancel
            onTap: root.done()
        }
        NormalBtn {
            objectName: "clearConfirm"
            width: 130
            height: 40
            radiusSize: 20
            color: "#B71C1C"
            title: Words.clear
            onTap: root.confirmed()
        }
    }
}
