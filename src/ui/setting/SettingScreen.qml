// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Setting

// The settings: twelve tiles, each opening a small dialog in the one frame (AlertDialog). The
// hidden-category editors open only once the parental PIN has been entered.
BackgroundWidget {
    id: root
    objectName: "settingScreen"
    property string title
    readonly property bool large: Sizes.isFullScreen(height)
    // The dialog on screen, if any, and the tile it belongs to.
    property AlertDialog dialog: null
    property int dialogTile: -1
    focus: true

    Keys.onEscapePressed: goBack()
    StackView.onActivated: forceActiveFocus()

    function goBack() { root.StackView.view.pop() }

    SettingController {
        id: controller
        onDialogRequested: (tile) => root.openDialog(tile)
        onPinRequested: (tile) => root.showAlertDialog1(gateContent, 20, 200, Words.parent_control, 400, "white", tile)
    }

    // Opens the frame with a content; the dialog open before it closes.
    function showAlertDialog1(content, contentPadding, height, title, width, titleColor, tile) {
        closeDialog()
        const d = alertFrame.createObject(root, {
            content: content, contentPadding: contentPadding, height: height, title: title, width: width, titleColor: titleColor
        })
        root.dialogTile = tile
        root.dialog = d
        // The keys come back to the tile that opened it (a keyboard user goes on from there), else
        // to the screen, unless another dialog took its place (or the screen itself is going away
        // with the window).
        const opener = root.Window.activeFocusItem
        d.closed.connect(() => {
            if (!root || root.dialog !== d)
                return
            if (opener && opener.visible && opener.activeFocusOnTab)
                opener.forceActiveFocus()
            else
                root.forceActiveFocus()
        })
        d.open()
        return d
    }
    function closeDialog() {
        if (root.dialog)
            root.dialog.close()
    }

    function openDialog(tile) {
        const white = "white"
        switch (tile) {
        case SettingController.ParentControl:
            return showAlertDialog1(lockContent, 20, 330, Words.parent_control, 550, white, tile)
        case SettingController.HideLiveCategories:
            return showAlertDialog1(categoryContent, 15, 500, Words.select_lock_channel_category, 600, white, tile)
        case SettingController.HideVodCategories:
            return showAlertDialog1(categoryContent, 15, 500, Words.select_lock_movie_category, 600, white, tile)
        case SettingController.HideSeriesCategories:
            return showAlertDialog1(categoryContent, 15, 500, Words.select_lock_series_category, 600, white, tile)
        case SettingController.UserAccount:
            return showAlertDialog1(accountContent, 20, 250, Words.user_account, 600, "orange", tile)
        case SettingController.ThemeChoice:
            return showAlertDialog1(themeContent, 20, 250, Words.change_theme, 600, white, tile)
        case SettingController.LanguageChoice:
            return showAlertDialog1(languageContent, 5, controller.languageDialogHeight, Words.change_language, 400, white, tile)
        case SettingController.StreamFormat:
            return showAlertDialog1(streamFormatContent, 5, 220, Words.stream_format, 400, white, tile)
        case SettingController.ClearCache:
            return showAlertDialog1(clearContent, 15, 200, Words.clear_cache, 400, white, tile)
        case SettingController.ClearMovieWatchList:
        case SettingController.ClearSeriesWatchList:
            return showAlertDialog1(clearContent, 15, 200, Words.clear_watch_lists, 400, white, tile)
        case SettingController.SubtitleSettings:
            return showAlertDialog1(subtitleContent, 15, 170, Words.subtitle_setting, 500, white, tile)
        }
        return null
    }

    Row {
        id: header
        x: 20
        height: 60
        spacing: 10
        BackBtn {
            objectName: "back"
            anchors.verticalCenter: parent.verticalCenter
            onTap: root.goBack()
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Words.settings
            color: "white"
            font: AppFonts.titleLarge
        }
    }

    Item {
        id: gridArea
        objectName: "settingGridArea"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.large ? 1100 : 900
        Grid {
            id: grid
            objectName: "settingGrid"
            anchors.centerIn: parent
            height: Math.min(implicitHeight, root.large ? 700 : 500)
            columns: 4
            columnSpacing: root.large ? 20 : 10
            rowSpacing: root.large ? 20 : 5
            Repeater {
                model: controller.tiles
                IconBtn {
                    objectName: "settingTile" + index
                    boxWidth: root.large ? 250 : 200
                    boxHeight: root.large ? 200 : 150
                    title: model.title
                    glyph: model.glyph
                    solid: model.solid
                    onTap: controller.openTile(index)
                }
            }
        }
    }

    Component {
        id: alertFrame
        AlertDialog { objectName: "settingDialog" }
    }

    Component {
        id: gateContent
        LockGateWidget {
            onDone: root.closeDialog()
            onEntered: (pin) => { valid = controller.unlock(root.dialogTile, pin) }
        }
    }
    Component {
        id: lockContent
        SettingLockWidget { onDone: root.closeDialog() }
    }
    Component {
        id: categoryContent
        LockCategoryList {
            kind: root.dialogTile === SettingController.HideLiveCategories ? "channel"
                : root.dialogTile === SettingController.HideVodCategories ? "movie" : "series"
            onDone: root.closeDialog()
        }
    }
    Component {
        id: accountContent
        AccountInfo {
            macAddress: controller.macAddress
            deviceKey: controller.deviceKey
        }
    }
    Component {
        id: themeContent
        ThemeChoice {
            objectName: "themeChoice"
            current: controller.theme
            onChosen: (file) => {
                controller.selectTheme(file)
                root.closeDialog()
            }
        }
    }
    Component {
        id: languageContent
        ListView {
            id: languages
            objectName: "languageList"
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: controller.languages
            ScrollBar.vertical: ScrollBar { Accessible.name: Words.change_language }
            delegate: RadioRow {
                objectName: "languageRow"
                width: languages.width
                title: model.name
                chosen: model.selected
                onTap: {
                    controller.selectLanguage(model.code)
                    root.closeDialog()
                }
            }
        }
    }
    Component {
        id: streamFormatContent
        Column {
            Repeater {
                // Not translated.
                model: ["Default", "MPEGTS(.ts)", "HLS(.m3u8)"]
                RadioRow {
                    objectName: "streamFormat" + index
                    width: parent.width
                    title: modelData
                    chosen: controller.streamFormat === index
                    onTap: {
                        controller.setStreamFormat(index)
                        root.closeDialog()
                    }
                }
            }
        }
    }
    Component {
        id: clearContent
        ClearConfirm {
            question: root.dialogTile === SettingController.ClearCache ? "Are you sure to clear cache?" : "Are you sure to remvoe all watch lists?"
            onDone: root.closeDialog()
            onConfirmed: {
                controller.clear(root.dialogTile)
                root.closeDialog()
            }
        }
    }
    Component {
        id: subtitleContent
        SubtitleSizeWidget {
            size: controller.subtitleSize
            onStep: (delta) => controller.changeSubtitleSize(delta)
        }
    }
}
