import QtQuick
import Qiro.Controls

// The toast bar: a stadium of black at 30% with the message, placed by the queue's margins.
Item {
    id: root
    anchors.fill: parent
    readonly property var queue: Toasts

    Rectangle {
        id: bar
        visible: root.queue.showing
        readonly property rect place: root.queue.placement(root.width, root.height, height)
        x: place.x
        y: place.y
        width: place.width
        height: label.implicitHeight + 30
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.3)
        Text {
            id: label
            anchors.centerIn: parent
            width: parent.width - 30
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.queue.message
            color: "white"
            font: AppFonts.bodyMedium
        }
    }
}
