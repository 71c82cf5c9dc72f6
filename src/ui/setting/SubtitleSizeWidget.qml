// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Setting

// One row: the label, "-", the size in pixels, "+".
Item {
    id: root
    property int size
    signal step(int delta)

    Row {
        anchors.centerIn: parent
        spacing: 15
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Words.subtitle_size
            color: "white"
            font: AppFonts.bodyLarge
        }
        NormalBtn {
            objectName: "subtitleMinus"
            width: 50
            height: 40
            radiusSize: 6
            color: Colors.blueAccent
            title: "-"
            accessibleName: "Smaller subtitles"
            textStyle: AppFonts.titleLarge
            onTap: root.step(-1)
        }
        NormalBtn {
            objectName: "subtitleValue"
            width: 100
            height: 40
            radiusSize: 6
            color: "transparent"
            borderColor: "white"
            title: root.size + "px"
            // It only shows the size: read as text, passed over by Tab.
            activeFocusOnTab: false
            Accessible.role: Accessible.StaticText
            Accessible.focusable: false
        }
        NormalBtn {
            objectName: "subtitlePlus"
            width: 50
            height: 40
            radiusSize: 6
            color: Colors.blueAccent
            title: "+"
            accessibleName: "Larger subtitles"
            textStyle: AppFonts.titleLarge
            onTap: root.step(1)
        }
    }
}
