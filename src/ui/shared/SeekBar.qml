// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Player
import Qiro.Shared

// The seek bar: the played part and the buffered part over the duration; a click or a drag seeks
// to that fraction when the button is released. The look is the player theme's.
Item {
    id: root
    property MpvEngine engine
    property var look: Times.playerTheme()
    signal seekTo(real fraction)
    implicitHeight: 20
    // Seeking by key is the control bar's (left and right); screen readers still see the bar.
    Accessible.role: Accessible.Slider
    Accessible.name: "Position"

    readonly property real duration: engine ? engine.durationSeconds : 0
    readonly property real played: duration > 0 && engine ? Math.min(1, engine.positionSeconds / duration) : 0
    readonly property real buffered: duration > 0 && engine ? Math.min(1, engine.bufferedSeconds / duration) : 0
    readonly property real shown: area.pressed ? area.fraction : played

    Rectangle {
        id: track
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: area.containsMouse ? root.look.seekBarHoverHeight : root.look.seekBarHeight
        radius: height / 2
        color: root.look.seekTrackColor
        Rectangle { width: parent.width * root.buffered; height: parent.height; radius: parent.radius; color: root.look.bufferedColor }
        Rectangle { width: parent.width * root.shown; height: parent.height; radius: parent.radius; color: root.look.playedColor }
    }
    Rectangle {
        width: root.look.thumbSize
        height: width
        radius: width / 2
        color: root.look.thumbColor
        anchors.verticalCenter: parent.verticalCenter
        x: root.width * root.shown - width / 2
    }
    MouseArea {
        id: area
        property real fraction: 0
        anchors.fill: parent
        anchors.topMargin: -(root.look.seekAreaHeight - root.height) / 2
        anchors.bottomMargin: anchors.topMargin
        hoverEnabled: true
        onPressed: (m) => fraction = Math.max(0, Math.min(1, m.x / width))
        onPositionChanged: (m) => { if (pressed) fraction = Math.max(0, Math.min(1, m.x / width)) }
        onReleased: root.seekTo(fraction)
    }
}
