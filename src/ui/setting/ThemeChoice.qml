// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Setting

// The three backgrounds side by side as small previews; the current one is framed in amber.
Item {
    id: root
    property string current
    signal chosen(string file)

    Row {
        anchors.centerIn: parent
        spacing: 40

        Repeater {
            // The labels are not translated.
            model: [
                { file: "bg_black.jpg", label: "Black Screen" },
                { file: "bg_honor.jpg", label: "Honor Wallpaper" },
                { file: "bg_main.jpg", label: "Background Main" }
            ]
            Column {
                spacing: 10
                Rectangle {
                    objectName: "themePreview" + index
                    readonly property bool framed: modelData.file === root.current
                    width: 100
                    height: 80
                    color: "transparent"
                    border.width: framed ? 2 : 0
                    border.color: Colors.amber
                    activeFocusOnTab: true
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData.label
                    Accessible.checkable: true
                    Accessible.checked: framed
                    Accessible.focusable: true
                    Accessible.onPressAction: root.chosen(modelData.file)
                    Keys.onReturnPressed: root.chosen(modelData.file)
                    Keys.onEnterPressed: root.chosen(modelData.file)
                    Keys.onSpacePressed: root.chosen(modelData.file)
                    FocusFrame { shown: parent.activeFocus }
                    Image {
                        anchors.fill: parent
                        anchors.margins: parent.border.width
                        source: Theme.image(modelData.file)
                        sourceSize.width: 200
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.chosen(modelData.file)
                    }
                }
                Text {
                    width: 100
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: modelData.label
                    color: "white"
                    font: AppFonts.bodyMedium
                }
            }
        }
    }
}
