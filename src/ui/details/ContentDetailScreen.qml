// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Details

// One movie or series: cover, poster, rating, details, the play, trailer and favourite buttons,
// and for a series its seasons and the episodes of the selected one.
Item {
    id: root
    objectName: "detailScreen"
    property string kind
    property string itemId
    property string title
    focus: true
    Keys.onEscapePressed: root.goBack()
    Keys.onReturnPressed: controller.play()
    // Keys come here when the screen is shown, also again on the way back from the player.
    StackView.onActivated: forceActiveFocus()

    function goBack() {
        controller.goBack()
        root.StackView.view.pop()
    }

    Component { id: playerScreen; PlayerScreen {} }
    DetailController {
        id: controller
        kind: root.kind
        itemId: root.itemId
        onPlayRequested: (kind, id) => root.StackView.view.push(playerScreen, { kind: kind, itemId: id })
        onEpisodsRewound: episodeList.contentY = 0
    }

    Rectangle { anchors.fill: parent; color: "black" }
    Image {
        anchors.fill: parent
        source: controller.cover
        asynchronous: true
        fillMode: Image.Stretch
        visible: status === Image.Ready
    }
    Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.54) }

    component MediaButton: NormalBtn {
        width: 150
        height: 40
        radiusSize: 20
        color: Colors.tileHover
        textStyle: AppFonts.titleSmall
    }

    Item {
        anchors.fill: parent
        anchors.leftMargin: 80
        anchors.rightMargin: 80
        anchors.topMargin: 20
        anchors.bottomMargin: 50

        Rectangle {
            id: titleBar
            width: parent.width
            height: 60
            color: Qt.rgba(0, 0, 0, 0.38)
            Text {
                objectName: "detailTitle"
                anchors.centerIn: parent
                width: parent.width - 20
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: controller.title
                color: "white"
                font: AppFonts.titleLarge
            }
        }

        Row {
            anchors.top: titleBar.bottom
            anchors.topMargin: 30
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: 30

            Column {
                id: overview
                width: 300
                spacing: 20
                Item {
                    width: 300
                    height: 400
                    BorderImage {
                        anchors.fill: posterBox
                        anchors.margins: -5
                        source: "qrc:/assets/images/card_glow.png"
                        border { left: 16; top: 16; right: 16; bottom: 16 }
                    }
                    Rectangle {
                        id: posterBox
                        anchors.fill: parent
                        radius: 6
                        clip: true
                        color: Colors.defaultImageBox
                        Image {
                            id: poster
                            anchors.fill: parent
                            source: controller.poster
                            asynchronous: true
                            fillMode: Image.PreserveAspectCrop
                            sourceSize.width: 300
                            visible: status === Image.Ready
                        }
                        Image {
                            anchors.fill: parent
                            source: Theme.image("default_img.png")
                            fillMode: Image.PreserveAspectCrop
                            visible: poster.status !== Image.Ready
                        }
                    }
                }
                Row {
                    spacing: 20
                    StarRating { objectName: "stars"; rating: controller.rating; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "ratingNumber"
                        anchors.verticalCenter: parent.verticalCenter
                        text: controller.rating.toFixed(1)
                        color: "white"
                        font: AppFonts.titleMedium
                    }
                }
            }

            // A movie: its details and buttons.
            Column {
                visible: !controller.isSeries
                width: parent.width - overview.width - 30
                spacing: 10
                Repeater {
                    model: [
                        [Words.release_date, controller.releaseDate],
                        [Words.director, controller.director],
                        [Words.length, controller.duration],
                        [Words.cast, controller.cast]
                    ]
                    Row {
                        // A label longer than its column wraps instead of running into the value.
                        Text { width: 100; rightPadding: 8; wrapMode: Text.WordWrap; text: modelData[0]; color: "white"; font: AppFonts.bodyLarge }
                        Text { width: parent.parent.width - 100; text: modelData[1]; color: "white"; font: AppFonts.bodyLarge; elide: Text.ElideRight }
                    }
                }
                Item { width: 1; height: 10 }
                Text {
                    width: parent.width
                    height: 120
                    text: controller.description
                    color: "white"
                    font: AppFonts.bodyLarge
                    wrapMode: Text.Wrap
                    maximumLineCount: 5
                    elide: Text.ElideRight
                }
                Row {
                    spacing: 20
                    MediaButton { objectName: "watchMovie"; title: Words.watch_movie; onTap: controller.play() }
                    MediaButton {
                        objectName: "watchTrailer"
                        visible: controller.trailer.length > 0
                        title: Words.watch_trailer
                        onTap: Desktop.openUrl(controller.trailerUrl())
                    }
                    MediaButton {
                        objectName: "favourite"
                        title: controller.liked ? Words.remove_favorite : Words.add_favorite
                        onTap: controller.like()
                    }
                }
            }

            // A series: the selected season, the buttons, the seasons and their episodes (the lists
            // only when the server named seasons; the buttons always).
            Item {
                objectName: "seriesColumn"
                visible: controller.isSeries
                width: parent.width - overview.width - 30
                height: parent.height
                Column {
                    id: seriesHead
                    width: parent.width
                    spacing: 10
                    Text { text: controller.seasonTitle; color: "white"; font: AppFonts.titleMedium }
                    Row {
                        Text { width: 100; rightPadding: 8; wrapMode: Text.WordWrap; text: Words.release_date; color: "white"; font: AppFonts.bodyLarge }
                        Text { text: controller.seasonReleaseDate; color: "white"; font: AppFonts.bodyLarge }
                    }
                    Item { width: 1; height: 10 }
                    Text {
                        width: parent.width
                        height: 80
                        text: controller.description
                        color: "white"
                        font: AppFonts.bodyLarge
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        maximumLineCount: 3
                    }
                    Item { width: 1; height: 10 }
                    Row {
                        anchors.right: parent.right
                        spacing: 20
                        MediaButton {
                            objectName: "seriesTrailer"
                            visible: controller.trailer.length > 0
                            title: Words.watch_trailer
                            onTap: Desktop.openUrl(controller.trailerUrl())
                        }
                        MediaButton {
                            objectName: "seriesFavourite"
                            title: controller.liked ? Words.remove_favorite : Words.add_favorite
                            onTap: controller.like()
                        }
                    }
                }
                Row {
                    visible: controller.seasons.count > 0
                    anchors.top: seriesHead.bottom
                    anchors.topMargin: 50
                    anchors.bottom: parent.bottom
                    width: parent.width
                    spacing: 20
                    ListView {
                        objectName: "seasonList"
                        width: (parent.width - 20) / 3
                        height: parent.height
                        clip: true
                        spacing: 5
                        model: controller.seasons
                        delegate: EpisodeButton {
                            width: ListView.view.width
                            text: controller.seasonLabel(index)
                            fill: index === controller.selectedSeason ? Colors.amber : "#124B69"
                            onTap: controller.selectSeason(index)
                        }
                    }
                    ListView {
                        id: episodeList
                        objectName: "episodeList"
                        width: (parent.width - 20) * 2 / 3
                        height: parent.height
                        clip: true
                        spacing: 5
                        model: controller.episods
                        Behavior on contentY { NumberAnimation { duration: 300 } }
                        delegate: EpisodeButton {
                            width: ListView.view.width
                            text: controller.episodLabel(index)
                            fill: "#124B69"
                            outlined: index === controller.selectedEpisod
                            played: controller.playedTenths(model.progress)
                            unplayed: controller.leftTenths(model.progress)
                            onTap: controller.play(index)
                        }
                    }
                }
            }
        }
    }

    BackBtn {
        objectName: "back"
        x: 10
        y: 10
        onTap: root.goBack()
    }
    LoadingWidget {
        anchors.centerIn: parent
        size: 80
        visible: controller.isLoading
    }
}
