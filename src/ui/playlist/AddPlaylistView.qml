// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Playlist

// The add form: a playlist URL (General) or an Xtream host with its credentials (XC).
Popup {
    id: root
    modal: true
    dim: true
    focus: true
    width: 500
    height: 550
    padding: 24
    anchors.centerIn: Overlay.overlay
    // Escape closes the form, but not while it waits for the service's answer.
    closePolicy: form.saving ? Popup.NoAutoClose : Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle { color: Colors.darkGrey; radius: 10 }

    AddPlaylistController {
        id: form
        objectName: "addController"
        onFinished: root.close()
    }

    Column {
        anchors.fill: parent
        spacing: 16

        Row {
            width: parent.width
            Repeater {
                model: [Words.general, Words.xd]
                Item {
                    objectName: index === 0 ? "generalTab" : "xcTab"
                    width: parent.width / 2
                    height: 44
                    readonly property bool active: (index === 0) === form.isGeneral
                    activeFocusOnTab: true
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData
                    Accessible.selected: active
                    Accessible.focusable: true
                    Accessible.onPressAction: form.isGeneral = (index === 0)
                    Keys.onReturnPressed: form.isGeneral = (index === 0)
                    Keys.onEnterPressed: form.isGeneral = (index === 0)
                    Keys.onSpacePressed: form.isGeneral = (index === 0)
                    FocusFrame { shown: parent.activeFocus }
                    Text {
                        anchors.centerIn: parent
                        text: modelData
                        color: "white"
                        font: AppFonts.titleMedium
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 3
                        color: parent.active ? Colors.green : Qt.rgba(1, 1, 1, 0.15)
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: form.isGeneral = (index === 0)
                    }
                }
            }
        }
        NormalInputWidget {
            objectName: "nameField"
            width: parent.width
            title: Words.playlist_name
            isValid: form.nameValid
            onChanged: (t) => form.name = t
        }
        NormalInputWidget {
            objectName: "urlField"
            width: parent.width
            title: "Playlist Url, or Host Url(For XC case)"
            hint: "http://your-provider.example:port/..."
            isValid: form.urlValid
            onChanged: (t) => form.url = t
        }
        NormalInputWidget {
            objectName: "userField"
            visible: !form.isGeneral
            width: parent.width
            title: Words.user_name
            isValid: form.usernameValid
            onChanged: (t) => form.username = t
        }
        NormalInputWidget {
            objectName: "passwordField"
            visible: !form.isGeneral
            width: parent.width
            title: Words.password
            obscureText: true
            isValid: form.passwordValid
            onChanged: (t) => form.password = t
        }
    }
    Row {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 20
        NormalBtn {
            objectName: "saveButton"
            width: 180
            height: 44
            radiusSize: 22
            color: Colors.tileHover
            title: Words.save
            onTap: form.save()
        }
        NormalBtn {
            objectName: "cancelButton"
            width: 180
            height: 44
            radiusSize: 22
            color: "transparent"
            borderColor: "white"
            enabled: !form.saving
            title: Words.cancel
            onTap: root.close()
        }
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -root.padding
        radius: 10
        visible: form.saving
        color: Qt.rgba(0, 0, 0, 0.5)
        LoadingWidget { anchors.centerIn: parent; size: 80 }
        MouseArea { anchors.fill: parent }
    }
}
