// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Qiro.Controls
import Qiro.Player
import Qiro.Shared

// The layer over the picture: the spinner or the no-signal picture by the engine's state, the
// control panels while the mouse moves over the player (never in the small player), and the
// player's keys. The owner sets `engine` and the item playing through `controller`.
MouseArea {
    id: root
    property MpvEngine engine
    // The video view it lies on (for full screen).
    property var view
    property alias controller: bar
    // Whether the owner offers the episode strip.
    property bool hasEpisodes: false
    // The previous and next buttons: a stream with nothing before or after it has none.
    property bool canSkip: true
    // Whether the bar takes the keyboard focus when it is built (the live screen's small player
    // leaves it to the screen's rows).
    property bool takesFocus: true
    signal back()
    signal skip(bool next)
    signal showEpisodes()

    readonly property var look: Times.playerTheme()
    hoverEnabled: true
    focus: true
    onPositionChanged: bar.mouseMoved()
    onExited: bar.mouseLeft()
    Keys.onPressed: (event) => { if (bar.keyPressed(event.key)) event.accepted = true }
    Component.onCompleted: {
        if (takesFocus)
            forceActiveFocus()
        MediaControls.show(bar, visible)
    }
    // The desktop's media controls follow the player that shows.
    onVisibleChanged: MediaControls.show(bar, visible)
    // Moving the picture to or from full screen takes the keyboard focus from the bar: it takes it back.
    Connections {
        target: root.view
        function onFullScreenChanged() { if (root.takesFocus) root.forceActiveFocus() }
    }

    // The way out of the player (Escape, the back arrow): full screen is left first.
    function goBack() {
        if (root.view)
            root.view.leaveFullScreen()
        root.back()
    }

    PlayerBarController {
        id: bar
        engine: root.engine
        small: Window.window ? root.width < Window.window.width / 2 : false
        onBackRequested: root.goBack()
        onSkipRequested: (next) => root.skip(next)
    }

    // The status layer, always there.
    LoadingWidget {
        objectName: "spinner"
        anchors.centerIn: parent
        size: 80
        visible: bar.status === StreamStatus.Buffering
    }
    NosignalWidget {
        objectName: "noSignal"
        anchors.fill: parent
        visible: bar.status === StreamStatus.Error
    }

    // The skip buttons say what they skip to: a channel, an episode, else the next item.
    readonly property string skipNoun: bar.isChannel ? " channel" : bar.isEpisode ? " episode" : ""

    // Icons without captions: each is read by the name a person would give it.
    component BarButton: AbstractButton {
        property string glyph
        property string accessibleName
        Accessible.name: accessibleName
        // Qt 6.4's buttons ignore a screen reader's press unless it is handled here.
        Accessible.onPressAction: clicked()
        property real size: 40
        implicitWidth: size + 8
        implicitHeight: size + 8
        focusPolicy: Qt.NoFocus
        contentItem: Icon { glyph: parent.glyph; font.pixelSize: parent.size * 0.7; color: root.look.iconColor }
        background: null
    }

    // The panels are made the first time they show (the small player never shows them).
    property bool panelsMade: false
    Connections {
        target: bar
        function onPanelsShownChanged() { if (bar.panelsShown) root.panelsMade = true }
    }
    Loader {
        anchors.fill: parent
        active: root.panelsMade
        visible: bar.panelsShown
        sourceComponent: panelsComponent
    }
    Component {
        id: panelsComponent
    Item {
        id: panels
        objectName: "panels"

        Rectangle {
            id: top
            width: parent.width
            height: 60
            color: Qt.rgba(0, 0, 0, 0.54)
            Item {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.topMargin: 10
                anchors.rightMargin: 20
                BackBtn {
                    visible: !(root.view && root.view.fullScreen)
                    anchors.verticalCenter: parent.verticalCenter
                    onTap: root.goBack()
                }
                AbstractButton {
                    objectName: "leaveFullScreen"
                    Accessible.name: "Leave full screen"
                    Accessible.onPressAction: clicked()
                    visible: !!root.view && root.view.fullScreen
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 45
                    implicitHeight: 40
                    contentItem: Image { source: Theme.image("back_icon.png"); fillMode: Image.PreserveAspectFit; sourceSize.width: 25 }
                    background: null
                    leftPadding: 10
                    rightPadding: 10
                    onClicked: root.view.toggleFullScreen()
                }
                Text {
                    objectName: "playerTitle"
                    anchors.centerIn: parent
                    width: parent.width - 300
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: bar.title
                    color: "white"
                    font: AppFonts.titleLarge
                }
                TimeCounter { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
            }
        }

        Item {
            objectName: "volume"
            width: 100
            height: Math.min(260, bottom.y - top.height - 40)
            anchors.right: parent.right
            anchors.rightMargin: 30
            anchors.bottom: bottom.top
            anchors.bottomMargin: 20
            BarButton { id: volumeUp; anchors.top: parent.top; anchors.horizontalCenter: parent.horizontalCenter; glyph: "\uf028"; accessibleName: "Volume up"; onClicked: bar.volumeUpButton() }
            Slider {
                id: volumeSlider
                objectName: "volumeSlider"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: volumeUp.bottom
                anchors.bottom: volumeDown.top
                orientation: Qt.Vertical
                // The arrow keys stay with the bar (a step of 10), also after the slider was used.
                focusPolicy: Qt.NoFocus
                Accessible.name: "Volume"
                from: 0
                to: 1
                value: root.engine ? root.engine.volume / root.engine.maxVolume : 0
                onMoved: bar.setVolumeFraction(value)
                background: Rectangle {
                    x: volumeSlider.leftPadding + volumeSlider.availableWidth / 2 - width / 2
                    y: volumeSlider.topPadding
                    width: 4
                    height: volumeSlider.availableHeight
                    radius: 2
                    color: Qt.rgba(1, 1, 1, 0.24)
                    Rectangle {
                        width: parent.width
                        height: parent.height * volumeSlider.position
                        anchors.bottom: parent.bottom
                        radius: 2
                        color: Colors.blueAccent
                    }
                }
                handle: Rectangle {
                    x: volumeSlider.leftPadding + volumeSlider.availableWidth / 2 - width / 2
                    y: volumeSlider.topPadding + volumeSlider.visualPosition * (volumeSlider.availableHeight - height)
                    width: 14
                    height: 14
                    radius: 7
                    color: Colors.blueAccent
                }
            }
            BarButton { id: volumeDown; anchors.bottom: parent.bottom; anchors.horizontalCenter: parent.horizontalCenter; glyph: "\uf027"; accessibleName: "Volume down"; onClicked: bar.volumeDownButton() }
        }

        Rectangle {
            id: bottom
            objectName: "bottomPanel"
            anchors.bottom: parent.bottom
            width: parent.width
            height: content.implicitHeight + 15 + 5
            color: Qt.rgba(0, 0, 0, 0.54)
            Column {
                id: content
                x: 15
                y: 15
                width: parent.width - 30
                spacing: 4

                ChannelInformation {
                    width: parent.width
                    visible: bar.isChannel
                    title: bar.channelTitle
                    icon: bar.channelIcon
                    programs: bar.programs
                }
                SeekBar {
                    width: parent.width
                    height: 20
                    engine: root.engine
                    onSeekTo: (fraction) => bar.seekToFraction(fraction)
                }
                PlayerIndicator {
                    x: 20
                    width: parent.width - 40
                    engine: root.engine
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: (content.width - 5 * 48) / 6
                    BarButton { objectName: "skipPrevious"; visible: root.canSkip; glyph: "\uf048"; accessibleName: "Previous" + root.skipNoun; onClicked: bar.skip(false) }
                    BarButton { objectName: "rewind"; glyph: "\uf04a"; accessibleName: "Rewind"; onClicked: bar.seekPreview() }
                    BarButton { objectName: "playPause"; glyph: root.engine && root.engine.playing ? "\uf04c" : "\uf04b"
                                accessibleName: root.engine && root.engine.playing ? "Pause" : "Play"; onClicked: bar.toggle() }
                    BarButton { objectName: "forward"; glyph: "\uf04e"; accessibleName: "Forward"; onClicked: bar.seekForward() }
                    BarButton { objectName: "skipNext"; visible: root.canSkip; glyph: "\uf051"; accessibleName: "Next" + root.skipNoun; onClicked: bar.skip(true) }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 150
                    BarButton { objectName: "audioTracks"; glyph: "\uf001"; accessibleName: Words.audio_track; onClicked: root.openChooser(false) }
                    BarButton { objectName: "subtitles"; glyph: "\uf20a"; accessibleName: Words.subtitle; onClicked: root.openChooser(true) }
                    BarButton {
                        objectName: "fullScreen"
                        glyph: !!root.view && root.view.fullScreen ? "\uf066" : "\uf065"
                        accessibleName: !!root.view && root.view.fullScreen ? "Leave full screen" : "Full screen"
                        onClicked: if (root.view) root.view.toggleFullScreen()
                    }
                }
                BarButton {
                    objectName: "showEpisodes"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: bar.isEpisode
                    glyph: "\uf078"
                    accessibleName: "Episodes"
                    onClicked: if (root.hasEpisodes) root.showEpisodes()
                }
            }
        }
    }

    }

    // The track chooser, made when it is first asked for.
    Loader {
        id: chooserLoader
        active: false
        sourceComponent: chooserComponent
    }
    function openChooser(subtitles) {
        chooserLoader.active = true
        chooserLoader.item.openFor(subtitles)
    }
    Component {
        id: chooserComponent
    AppDialog {
        id: chooser
        objectName: "trackChooser"
        contentLeft: 5
        contentTop: 0
        contentRight: 5
        contentBottom: 15
        title: bar.choices.title
        width: bar.choices.dialogWidth
        height: bar.choices.dialogHeight
        function openFor(forSubtitles) {
            if (bar.prepareChooser(forSubtitles))
                open() // otherwise nothing to choose: the toast says so
        }
        content: Component {
            SetSubtitleWidget {
                choices: bar.choices
                selected: bar.choices.selected
                onConfirmed: (position) => {
                    chooser.close()
                    if (position >= 0)
                        bar.choose(position)
                }
                onCancelled: chooser.close()
            }
        }
        onClosed: if (root.takesFocus) root.forceActiveFocus()
    }
    }
}
