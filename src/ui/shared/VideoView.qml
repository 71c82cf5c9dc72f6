// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Window
import Qiro.Controls
import Qiro.Player
import Qiro.Shared

// The picture of an engine, scaled to fit on black, with the subtitle lines drawn over it and the
// player's controls (the children) on top. Full screen moves the whole stage over the window and
// switches the window to the system's full-screen mode; leaving puts both back.
Item {
    id: root
    property MpvEngine engine
    property real subtitleSize: 20
    // Left, top, right, bottom.
    property var subtitleMargins: [20, 20, 20, 20]
    readonly property bool fullScreen: stage.parent !== root
    default property alias controls: overlay.data

    // The display stays awake while the view is shown and its engine plays.
    readonly property bool keepsAwake: visible && !!engine && engine.playing
    onKeepsAwakeChanged: DisplayAwake.hold(root, keepsAwake)
    Component.onCompleted: DisplayAwake.hold(root, keepsAwake)
    // A program put aside by the platform pauses what plays (and does not resume by itself).
    Connections {
        target: Qt.application
        function onStateChanged() {
            if (root.engine && root.engine.playing && (Qt.application.state === Qt.ApplicationSuspended || Qt.application.state === Qt.ApplicationHidden))
                root.engine.pause()
        }
    }

    // The window put in full screen, kept so that the view can give it back when it goes away
    // (the attached Window is gone by then).
    property var fullWindow: null

    function toggleFullScreen() {
        if (fullScreen) {
            leaveFullScreen()
            return
        }
        const window = Window.window
        if (!window)
            return
        fullWindow = window
        stage.parent = window.contentItem
        stage.z = 1000
        Desktop.setFullScreen(window, true)
    }
    // Every way out of a player comes here first: the window gets its fixed size back and the
    // picture its place.
    function leaveFullScreen() {
        if (!fullWindow)
            return
        const window = fullWindow
        fullWindow = null
        stage.parent = root
        Desktop.setFullScreen(window, false)
    }
    Component.onDestruction: if (fullWindow) Desktop.setFullScreen(fullWindow, false)

    Item {
        id: stage
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0

        Rectangle { anchors.fill: parent; color: "black" }
        Loader {
            anchors.fill: parent
            // Without OpenGL (the offscreen platform, a machine without a GL driver) libmpv draws in software.
            sourceComponent: root.GraphicsInfo.api === GraphicsInfo.OpenGL ? glVideo : softwareVideo
        }
        Component { id: glVideo; MpvGlVideo { engine: root.engine } }
        Component { id: softwareVideo; MpvSoftwareVideo { objectName: "softwareVideo"; engine: root.engine } }

        Item {
            anchors.fill: parent
            anchors.leftMargin: root.subtitleMargins[0]
            anchors.topMargin: root.subtitleMargins[1]
            anchors.rightMargin: root.subtitleMargins[2]
            anchors.bottomMargin: root.subtitleMargins[3]
            Rectangle {
                objectName: "subtitleBox"
                visible: subtitle.text.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                width: Math.min(parent.width, subtitle.implicitWidth + 12)
                height: subtitle.implicitHeight + 4
                color: Qt.rgba(0, 0, 0, 0.45)
                Text {
                    id: subtitle
                    objectName: "subtitleText"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, root.width - root.subtitleMargins[0] - root.subtitleMargins[2])
                    text: root.engine ? root.engine.subtitleText : ""
                    color: "white"
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.family: AppFonts.titleMedium.family
                    font.weight: AppFonts.titleMedium.weight
                    font.letterSpacing: AppFonts.titleMedium.letterSpacing
                    font.pixelSize: root.subtitleSize
                }
            }
        }
        Item {
            id: overlay
            anchors.fill: parent
        }
    }
}
