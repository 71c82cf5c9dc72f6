import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Playlist
ApplicationWindow {
    width: 1280; height: 720; visible: true
    AddPlaylistView { id: form; objectName: "addForm" }
    Component.onCompleted: form.open()
    Toast {}
}
