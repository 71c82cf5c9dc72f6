// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Player
import Qiro.Shared
import Qiro.Details

// A movie or an episode over the whole window: its picture with the control bar, the resume
// question, and for an episode the strip of the season's episodes. A past programme of a channel
// (kind "archive", with its addresses) plays here too, without the skip buttons.
Item {
    id: root
    objectName: "playerScreen"
    property string kind
    property string itemId
    property string title
    property var archiveUrls: []

    // The keys go to the control bar whenever this screen is on top.
    StackView.onActivated: bar.forceActiveFocus()

    MpvEngine { id: screenEngine }
    PlayerScreenController {
        id: controller
        kind: root.kind
        itemId: root.itemId
        title: root.title
        archiveUrls: root.archiveUrls
        engine: screenEngine
        // The position is saved by now; the player stops as the slide starts (see the live TV
        // screen).
        onCloseRequested: {
            screenEngine.release()
            root.StackView.view.pop()
        }
        onResumeQuestion: (text, seconds) => {
            resume.target = text
            resume.seconds = seconds
            resume.open()
        }
    }

    VideoView {
        id: picture
        objectName: "playerPicture"
        anchors.fill: parent
        engine: screenEngine
        subtitleMargins: [20, 20, 20, 20]
        subtitleSize: bar.controller.subtitleSize
        PlayerControlBar {
            id: bar
            objectName: "playerBar"
            anchors.fill: parent
            engine: screenEngine
            view: picture
            hasEpisodes: controller.isEpisode
            canSkip: !controller.isArchive
            onBack: controller.back()
            onSkip: (next) => controller.skip(next)
            onShowEpisodes: controller.showEpisodes()
        }
        // Among the picture's controls, so that it shows over the picture in full screen too.
        Loader {
            id: strip
            anchors.bottom: parent.bottom
            width: parent.width
            active: controller.episodesShown
            sourceComponent: PlayerEpisodList {
                objectName: "episodeStrip"
                width: strip.width
                model: controller.strip
                startPosition: controller.stripPosition
                onSelected: (position) => {
                    controller.chooseEpisode(position)
                    bar.forceActiveFocus()
                }
            }
            onLoaded: item.forceActiveFocus()
        }
    }

    Popup {
        id: resume
        objectName: "resumeQuestion"
        property string target
        property int seconds
        modal: true
        dim: true
        focus: true
        width: 300
        height: 300
        anchors.centerIn: Overlay.overlay
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.87) }
        background: null
        onClosed: bar.forceActiveFocus()
        contentItem: Column {
            spacing: 0
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: "Resume"; color: "white"; font: AppFonts.titleLarge }
            Item { width: 1; height: 10 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Words.resume_plyaback_from_ast_position
                color: "white"
                font: AppFonts.bodyLarge
            }
            Item { width: 1; height: 10 }
            Text { objectName: "resumeTarget"; anchors.horizontalCenter: parent.horizontalCenter; text: resume.target; color: "white"; font: AppFonts.titleMedium }
            Item { width: 1; height: 50 }
            NormalBtn {
                objectName: "resumeOk"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 250; height: 40; radiusSize: 20
                color: "transparent"; borderColor: "white"
                textStyle: AppFonts.titleMedium
                title: Words.ok
                onTap: {
                    resume.close()
                    controller.resume(resume.seconds)
                }
            }
            Item { width: 1; height: 30 }
            NormalBtn {
                objectName: "resumeCancel"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 250; height: 40; radiusSize: 20
                color: "transparent"; borderColor: "white"
                textStyle: AppFonts.titleMedium
                title: Words.cancel
                onTap: resume.close()
            }
        }
    }

    Component.onCompleted: controller.start(bar.controller)
}
