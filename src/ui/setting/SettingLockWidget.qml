// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Setting

// The PIN change form: the current PIN, the new one and its confirmation; OK checks and saves,
// Cancel closes. A failed check turns its fields red and keeps what was typed.
Item {
    id: root
    objectName: "settingLockWidget"
    signal done()
    readonly property alias controller: controller

    SettingLockController {
        id: controller
        onChanged: root.done()
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 15

        Repeater {
            model: [
                { name: "currentPin", label: Words.password.replace(/:/g, "") + ":" },
                { name: "newPin", label: Words.new_password + ":" },
                { name: "confirmPin", label: Words.confirm_password + ":" }
            ]
            Row {
                spacing: 15
                Text {
                    width: 150
                    height: 45
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideLeft
                    text: modelData.label
                    color: "white"
                    font: AppFonts.bodyMedium
                }
                LockInputWidget {
                    objectName: modelData.name
                    accessibleName: modelData.label.replace(/:/g, "")
                    width: 350
                    focus: index === 0
                    valid: index === 0 ? controller.currentValid : index === 1 ? controller.newValid : controller.confirmationValid
                    onTextEdited: {
                        if (index === 0)
                            controller.current = text
                        else if (index === 1)
                            controller.newPin = text
                        else
                            controller.confirmation = text
                    }
                }
            }
        }
    }

    Row {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 20
        NormalBtn {
            objectName: "lockOk"
            width: 130
            height: 40
            radiusSize: 20
            color: Colors.blueAccent
            title: Words.ok
            onTap: controller.changeLockCode()
        }
        NormalBtn {
            objectName: "lockCancel"
            width: 130
            height: 40
            radiusSize: 20
            color: "transparent"
            borderColor: "white"
            title: Words.cancel
            onTap: root.done()
        }
    }
}
