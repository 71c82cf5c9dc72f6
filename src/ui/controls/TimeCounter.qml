import QtQuick
import Qiro.Controls

// The clock: the local time, redrawn every second.
Text {
    color: "white"
    font: AppFonts.titleMedium
    text: Clock.time
}
