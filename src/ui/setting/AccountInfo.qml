// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Setting

// The device's identity: its MAC address and device key, in orange.
Column {
    id: root
    property string macAddress
    property string deviceKey
    spacing: 30
    topPadding: 30

    Repeater {
        model: [
            { label: Words.mac_address, value: root.macAddress, name: "macAddress" },
            { label: Words.device_key, value: root.deviceKey, name: "deviceKey" }
        ]
        Item {
            width: root.width
            height: 30
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.label
                color: "orange"
                font: AppFonts.titleMedium
            }
            Text {
                objectName: modelData.name
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.value
                color: "orange"
                font: AppFonts.titleMedium
            }
        }
    }
}
