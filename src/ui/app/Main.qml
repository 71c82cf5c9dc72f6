import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Splash
import Qiro.Home
import Qiro.App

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
    Component {
        id: home
        HomeScreen {}
    }
    AppController {
        // The start-up selection is done: the home screen replaces every screen.
        onHomeRequested: stack.replace(null, home)
    }

    Toast {
        z: 100
    }
}
