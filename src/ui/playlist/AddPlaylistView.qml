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
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle { color: Colors.darkGrey; radius: 10 }

    AddPlaylistController {
        id: form
        onFinished: root.close()
    }

    Column {
        anchors.fill: parent
        spacing: 16

        Row {
            width: parent.width
            Repeater {
                model: [AppContext.text("general", "General", AppContext.lang), AppContext.text("xd", "XC", AppContext.lang)]
                Item {
                    objectName: index === 0 ? "generalTab" : "xcTab"
                    width: parent.width / 2
                    height: 44
                    readonly property bool active: (index === 0) === form.isGeneral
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
            title: AppContext.text("playlist_name", "Playlist Name", AppContext.lang)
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
            title: AppContext.text("user_name", "Username", AppContext.lang)
            isValid: form.usernameValid
            onChanged: (t) => form.username = t
        }
        NormalInputWidget {
            objectName: "passwordField"
            visible: !form.isGeneral
            width: parent.width
            title: AppContext.text("password", "Password", AppContext.lang)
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
            title: AppContext.text("save", "Save", AppContext.lang)
            onTap: form.save()
        }
        NormalBtn {
            objectName: "cancelButton"
            width: 180
            height: 44
            radiusSize: 22
            color: "transparent"
            borderColor: "white"
            title: AppContext.text("cancel", "Cancel", AppContext.lang)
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
