import QtQuick
import Qiro.Controls

// A plain button for the mouse: a filled box with a border and a centred title.
Rectangle {
    id: root
    property string title
    property real radiusSize: 0
    property color borderColor: "transparent"
    property font textStyle: AppFonts.bodyLarge
    signal tap()
    radius: radiusSize
    border.width: 1
    border.color: borderColor
    Text {
        anchors.centerIn: parent
        text: root.title
        color: "white"
        font: root.textStyle
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tap()
    }
}
