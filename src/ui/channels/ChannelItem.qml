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
            Image {
                id: logo
                anchors.fill: parent
                source: root.logo
                asynchronous: true
                fillMode: Image.PreserveAspectFit
                sourceSize.width: 50
                visible: status === Image.Ready
            }
            // While it loads, and when it cannot be had.
            Image {
                anchors.centerIn: parent
                height: 15
                fillMode: Image.PreserveAspectFit
                source: "qrc:/assets/images/logo_small.png"
                visible: logo.status !== Image.Ready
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
