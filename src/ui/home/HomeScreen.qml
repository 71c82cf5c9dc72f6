import QtQuick
import Qiro.Controls

// The hub: opened in place of every other screen once a playlist is selected.
BackgroundWidget {
    id: root
    objectName: "homeScreen"
}
