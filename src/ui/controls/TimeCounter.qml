import QtQuick
import Qiro.Controls

// The clock: the local time, redrawn every second.
Text {
    id: root
    color: "white"
    font: AppFonts.titleMedium
    text: AppContext.timeNow()
    Timer {
        interval: 1000
        repeat: true
        running: true
        onTriggered: root.text = AppContext.timeNow()
    }
}
