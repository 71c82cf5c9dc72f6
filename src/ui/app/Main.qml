// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
    // The start-up selection ended while a handed-over stream was on top: the home screen replaces
    // the screens once that stream is closed.
    property bool homeWaiting: false

    // Draws one of each kind of drawing under the splash screen, so that the software renderer's
    // first use of each falls here and not into the first screen's slide.
    Loader {
        id: warmUp
        z: -1
        sourceComponent: RenderWarmUp {
            onDoneChanged: if (done) Qt.callLater(() => { warmUp.active = false })
        }
    }
    StackView {
        id: stack
        objectName: "screenStack"
        anchors.fill: parent
        focus: true
        initialItem: playUrl.length > 0 ? stream : splash
        // A line per screen that comes to the top, for scripts that drive the program (off unless
        // QT_LOGGING_RULES="qiro.screens.info=true").
        onBusyChanged: if (!busy && currentItem) console.info(screensLog, "screen shown:", currentItem.objectName)
        onCurrentItemChanged: if (window.homeWaiting) Qt.callLater(window.showWaitingHome)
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
    function handedOverStreamOnTop() {
        return stack.depth > 1 && stack.currentItem && stack.currentItem.objectName === "streamScreen"
    }
    function showHome() {
        window.homeWaiting = false
        stack.replace(null, home)
    }
    function showWaitingHome() {
        if (window.homeWaiting && !window.handedOverStreamOnTop())
            window.showHome()
    }
    AppController {
        id: app
        // The start-up selection is done: the home screen replaces every screen.
        onHomeRequested: {
            console.info(screensLog, "home requested")
            if (window.handedOverStreamOnTop())
                window.homeWaiting = true
            else
                window.showHome()
        }
        // Another start's stream, over whatever is shown (closing it comes back there).
        onStreamRequested: address => {
            app.pausePlayers(stack.currentItem)
            stack.push(stream, { url: address })
        }
    }

    // Over the dialogs too: a dialog's own messages (a wrong PIN) must not hide under its dimming.
    Toast {
        parent: Overlay.overlay
        z: 100
    }
}
