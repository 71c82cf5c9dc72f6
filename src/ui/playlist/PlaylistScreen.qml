// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Playlist

// The device's playlists: connect, delete, add; and where to manage them on the portal.
BackgroundWidget {
    id: root
    objectName: "playlistScreen"
    property string title
    focus: true
    Keys.onEscapePressed: goBack()

    function goBack() { root.StackView.view.pop() }

    PlaylistController { id: controller }

    LoadingView {
        anchors.centerIn: parent
        visible: controller.loading
        macAddress: controller.macAddress
        deviceKey: controller.deviceKey
    }

    Row {
        anchors.fill: parent
        visible: !controller.loading

        Item {
            id: playlists
            width: parent.width * 2 / 3
            height: parent.height
            Row {
                id: header
                x: 20
                y: 20
                spacing: 10
                BackBtn { onTap: root.goBack() }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Words.playlist
                    color: "white"
                    font: AppFonts.titleLarge
                }
            }
            GridView {
                id: grid
                objectName: "playlistGrid"
                anchors.top: header.bottom
                anchors.topMargin: 20
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.bottom: footer.top
                anchors.bottomMargin: 20
                clip: true
                cellWidth: width / 3
                cellHeight: 120
                boundsBehavior: Flickable.StopAtBounds
                model: controller.tiles
                ScrollBar.vertical: ScrollBar { Accessible.name: "Playlists" }
                delegate: PlaylistItem {
                    width: grid.cellWidth - 10
                    title: model.title
                    isSelected: model.isSelected
                    isAddTile: model.isAddTile
                    onTap: {
                        if (model.isAddTile) {
                            addForm.createObject(root).open()
                        } else {
                            dialog.playlistId = model.playlistId
                            dialog.title = model.title
                            dialog.open()
                        }
                    }
                }
            }
            Column {
                id: footer
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 30
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 80
                spacing: 12
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: Words.playlsit_title
                    color: "white"
                    font: AppFonts.headlineMedium
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    lineHeight: 1.5
                    text: Words.playlsit_description
                    color: "white"
                    font: AppFonts.bodyMedium
                }
            }
        }

        Item {
            width: parent.width / 3
            height: parent.height
            Rectangle { width: 2; height: parent.height; color: "white" }
            Column {
                anchors.centerIn: parent
                width: parent.width - 40
                spacing: 14
                Text { text: "Please follow"; color: "white"; font: AppFonts.titleMedium; anchors.horizontalCenter: parent.horizontalCenter }
                AbstractButton {
                    objectName: "portalLink"
                    anchors.horizontalCenter: parent.horizontalCenter
                    focusPolicy: Qt.StrongFocus
                    contentItem: Text {
                        text: controller.mainUrl
                        color: Colors.amber
                        font: AppFonts.titleMedium
                        elide: Text.ElideMiddle
                    }
                    background: FocusFrame { shown: parent.visualFocus }
                    Accessible.name: controller.mainUrl
                    Accessible.onPressAction: clicked()
                    onClicked: Desktop.openUrl(controller.mainUrl)
                    Keys.onReturnPressed: clicked()
                }
                Text { text: "to add/manage playlists"; color: "white"; font: AppFonts.titleMedium; anchors.horizontalCenter: parent.horizontalCenter }
                Text { text: "Use the following values on that website"; color: Colors.teal; font: AppFonts.titleMedium; anchors.horizontalCenter: parent.horizontalCenter }
                Item { width: 1; height: 10 }
                Text { text: "Mac Address"; color: "white"; font: AppFonts.titleMedium; anchors.horizontalCenter: parent.horizontalCenter }
                CopyTextWidget {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: controller.macAddress
                    toastMessage: "Copied MAC address"
                }
                Text { text: "Device Key"; color: "white"; font: AppFonts.titleMedium; anchors.horizontalCenter: parent.horizontalCenter }
                CopyTextWidget {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: controller.deviceKey
                    toastMessage: "Copied Device Key"
                }
            }
        }
    }

    PlaylistDialog {
        id: dialog
        property string playlistId
        onConnectRequested: controller.connectPlaylist(playlistId)
        onDeleteRequested: controller.deletePlaylist(playlistId)
    }
    Component {
        id: addForm
        AddPlaylistView { onClosed: destroy() }
    }
}
