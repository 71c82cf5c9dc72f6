import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Splash

// The one window: a stack of full-window screens, the splash screen first.
ApplicationWindow {
    id: window
    visible: false
    color: "black"

    StackView {
        id: stack
        objectName: "screenStack"
        anchors.fill: parent
        initialItem: splash
    }

    Component {
        id: splash
        SplashScreen {}
    }
}
