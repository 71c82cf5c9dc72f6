import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Splash
import Qiro.Home
import Qiro.App
import Qiro.Shared

// The one window: a stack of full-window screens, the splash screen first.
ApplicationWindow {
    id: window
    visible: false
    color: "black"
    // A stream to play at once, outside any playlist (--play); the service is then not asked.
    property string playUrl

    StackView {
        id: stack
        objectName: "screenStack"
        anchors.fill: parent
        focus: true
        initialItem: playUrl.length > 0 ? stream : splash
        // A line per screen that comes to the top, for scripts that drive the program (off unless
        // QT_LOGGING_RULES="qiro.screens.info=true").
        onBusyChanged: if (!busy && currentItem) console.info(screensLog, "screen shown:", currentItem.objectName)
        Component.onCompleted: console.info(screensLog, "screen shown:", currentItem.objectName)
    }
    LoggingCategory {
        id: screensLog
        name: "qiro.screens"
        defaultLogLevel: LoggingCategory.Warning
    }

    Component {
        id: splash
        SplashScreen {}
    }
    Component {
        id: home
        HomeScreen {}
    }
    Component {
        id: stream
        StreamScreen { url: window.playUrl }
    }
    AppController {
        // The start-up selection is done: the home screen replaces every screen.
        onHomeRequested: {
            console.info(screensLog, "home requested")
            stack.replace(null, home)
        }
    }

    // Over the dialogs too: a dialog's own messages (a wrong PIN) must not hide under its dimming.
    Toast {
        parent: Overlay.overlay
        z: 100
    }
}
