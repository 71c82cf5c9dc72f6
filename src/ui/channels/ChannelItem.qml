import QtQuick
import QtQuick.Controls
import Qiro.Controls

// A channel row: its number, logo, name and, for a favourite, a heart.
AbstractButton {
    id: root
    property int number
    property string logo
    property bool liked
    property bool selected
    signal tap()
    height: 56
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    onClicked: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()

    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.bottomMargin: 3
            anchors.leftMargin: 5
            anchors.rightMargin: 5
            color: Qt.rgba(1, 1, 1, root.hovered ? 0.24 : 0.10)
            border.width: root.selected ? 1 : 0
            border.color: Colors.amber
        }
        FocusFrame { shown: root.visualFocus }
    }
    contentItem: Row {
        leftPadding: 25
        rightPadding: 15
        spacing: 0
        Text {
            width: 30
            anchors.verticalCenter: parent.verticalCenter
            text: root.number
            color: "white"
            font: AppFonts.titleSmall
        }
        Item { width: 5; height: 1 }
        Item {
            width: 25
            height: 25
            anchors.verticalCenter: parent.verticalCenter
            NetworkImage {
                anchors.fill: parent
                source: root.logo
                fillMode: Image.PreserveAspectFit
                placeholder: Component { Item { Image { source: Theme.image("logo_small.png"); height: 15; fillMode: Image.PreserveAspectFit; anchors.centerIn: parent } } }
            }
        }
        Text {
            objectName: "channelName"
            width: root.width - 25 - 15 - 30 - 5 - 25 - 30 - (root.liked ? 60 : 0)
            leftPadding: 10
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: "white"
            font: AppFonts.titleMedium
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Icon {
            visible: root.liked
            width: 60
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\uf004"
            font.pixelSize: 20
        }
    }
}
