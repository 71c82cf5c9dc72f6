// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Shared
import Qiro.Contents
import Qiro.Details

// Movies or series: the categories with their counts on the left; the search, the sort choice and
// the grid of posters on the right. Left and Right move in the focused list, Tab switches list.
BackgroundWidget {
    id: root
    objectName: "contentScreen"
    property string kind
    property string title
    readonly property bool large: Sizes.isFullScreen(height)
    focus: true

    // The pauses and scroll durations of keyboard moves.
    QtObject {
        id: timing
        readonly property int categoryPause: 100
        readonly property int categoryScroll: 200
        readonly property int gridScroll: 800
    }

    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Escape: root.goBack(); break
        case Qt.Key_Left: controller.moveLeft(); break
        case Qt.Key_Right: controller.moveRight(); break
        // In the grid, Up and Down move by a row and Enter or Space opens the poster; in the
        // categories they are not the screen's.
        case Qt.Key_Up: if (!controller.moveUp()) return; break
        case Qt.Key_Down: if (!controller.moveDown()) return; break
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space: if (!controller.openSelected()) return; break
        default: return
        }
        event.accepted = true
    }

    function goBack() {
        if (controller.close())
            root.StackView.view.pop()
    }

    // Back from the detail screen (also when this screen first shows): tiles open again.
    StackView.onActivated: controller.detailClosed()

    Component { id: detailScreen; ContentDetailScreen {} }
    ContentsController {
        id: controller
        kind: root.kind
        onDetailRequested: (kind, itemId) => {
            const page = root.StackView.view.push(detailScreen, { kind: kind, itemId: itemId })
            if (!page)
                controller.detailClosed()
        }
        onFocusAreaChanged: if (splitLoader.item) splitLoader.item.focusArea()
        onCategoryMoved: (position) => {
            categoryPause.position = position
            categoryPause.restart()
        }
        onItemMoved: (position) => {
            const lists = splitLoader.item
            if (!lists)
                return
            if (position > 1)
                lists.scrollGrid(position - 1, timing.gridScroll)
            if (controller.categoryPosition > 2)
                lists.scrollCategories(controller.categoryPosition - 2, timing.gridScroll)
        }
    }
    Timer {
        id: categoryPause
        property int position
        interval: timing.categoryPause
        onTriggered: {
            const lists = splitLoader.item
            if (!lists)
                return
            lists.rewindGrid()
            lists.scrollCategories(Math.max(0, position - 1), timing.categoryScroll)
        }
    }

    Loader {
        anchors.centerIn: parent
        active: controller.loading
        sourceComponent: LoadingWidget { size: 80 }
    }

    // The panes are made over the next frames, so that the screen shows at once.
    Loader {
        id: splitLoader
        anchors.fill: parent
        asynchronous: true
        visible: !controller.loading
        sourceComponent: splitComponent
        // After the first layout the keys go to the category list.
        onLoaded: firstFrame.enabled = true
    }
    Connections {
        id: firstFrame
        enabled: false
        target: root.Window.window
        function onFrameSwapped() {
            firstFrame.enabled = false
            splitLoader.item.focusArea()
        }
    }

    Component {
        id: splitComponent
    Item {
        id: split

        function focusArea() {
            if (controller.gridFocused)
                grid.forceActiveFocus()
            else
                categoryList.list.forceActiveFocus()
        }
        function scrollTo(view, animation, y, duration) {
            animation.stop()
            animation.to = Math.max(view.originY, Math.min(y, view.originY + view.contentHeight - view.height))
            animation.duration = duration
            animation.start()
        }
        // The category at `position` becomes the first visible one.
        function scrollCategories(position, duration) {
            scrollTo(categoryList.list, categoryScroll, categoryList.list.originY + position * categoryList.rowHeight, duration)
        }
        // The row of the item at `position` becomes the top visible row.
        function scrollGrid(position, duration) {
            scrollTo(grid, gridScroll, grid.originY + Math.floor(position / grid.columns) * grid.cellHeight, duration)
        }
        function rewindGrid() {
            gridScroll.stop()
            grid.positionViewAtBeginning()
        }

        NumberAnimation { id: categoryScroll; target: categoryList.list; property: "contentY"; easing.type: Easing.InOutCubic }
        NumberAnimation { id: gridScroll; target: grid; property: "contentY"; easing.type: Easing.InOutCubic }

        Item {
            id: left
            width: parent.width / 4
            height: parent.height

            Item {
                id: leftTop
                width: parent.width
                height: 70
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    BackBtn { id: backButton; objectName: "back"; onTap: root.goBack() }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Back"
                        color: "white"
                        font: AppFonts.titleLarge
                    }
                }
                Image {
                    anchors.right: parent.right
                    anchors.rightMargin: 15
                    anchors.verticalCenter: parent.verticalCenter
                    width: 70
                    height: 50
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/assets/images/logo.png"
                    asynchronous: true
                }
            }
            ListFrame {
                id: categoryList
                objectName: "categoryList"
                anchors.top: leftTop.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                model: controller.categories
                list.keyNavigationEnabled: false
                delegate: CategoryItem {
                    width: ListView.view.width
                    // Rows answer the mouse; the keys belong to the screen.
                    focusPolicy: Qt.NoFocus
                    enterTaps: false
                    text: model.title
                    itemCount: model.itemCount
                    selected: index === controller.categoryPosition
                    onTap: controller.selectCategory(index)
                }
            }
        }

        Item {
            id: right
            x: left.width
            width: parent.width - left.width
            height: parent.height

            Row {
                id: rightTop
                x: 20
                height: 70
                spacing: 12
                SearchView {
                    id: searchView
                    objectName: "search"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 300
                    iconFirst: true
                    text: controller.searchText
                    onEdited: (text) => controller.search(text)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Words.sort_ty + ": "
                    color: "white"
                    font: AppFonts.titleMedium
                }
                NormalBtn {
                    id: sortButton
                    objectName: "sortButton"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 110
                    height: 35
                    radiusSize: 18
                    color: Colors.tileHover
                    textStyle: AppFonts.titleSmall
                    // The label stays whatever the mode.
                    title: Words["default"]
                    accessibleName: Words.sort_ty + " " + title
                    onTap: sortDialog.open()
                }
                Text {
                    objectName: "highlightedTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: controller.categoryPosition >= 0
                    text: controller.highlightedTitle
                    color: Colors.amber
                    font: AppFonts.titleLarge
                    elide: Text.ElideRight
                    width: Math.max(0, right.width - x - 20)
                }
            }

            GridView {
                id: grid
                objectName: "contentGrid"
                readonly property int columns: controller.gridColumns
                readonly property real tileWidth: root.large ? 240 : 160
                anchors.top: rightTop.bottom
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                cellWidth: width / columns
                // The tallest tile (the selected one) with its margin below.
                cellHeight: (root.large ? 260 : 190) + 30
                clip: true
                reuseItems: true
                keyNavigationEnabled: false
                boundsBehavior: Flickable.StopAtBounds
                model: controller.items
                ScrollBar.vertical: ScrollBar { Accessible.name: root.title }
                delegate: Item {
                    id: cell
                    width: grid.cellWidth
                    height: grid.cellHeight
                    readonly property bool selected: index === controller.itemPosition
                    ContentItem {
                        x: (parent.width - width) / 2
                        y: 5
                        width: Math.min(grid.tileWidth, parent.width - 8)
                        height: root.large ? 260 : cell.selected ? 190 : 180
                        large: root.large
                        title: model.title
                        poster: model.icon
                        liked: model.liked
                        watched: model.watched
                        progress: model.progress
                        onEntered: controller.hoverItem(index)
                        onTap: controller.openItem(index)
                    }
                    Rectangle {
                        visible: cell.selected
                        x: (parent.width - width) / 2 - 3
                        y: 2
                        width: Math.min(grid.tileWidth, parent.width - 8) + 6
                        height: (root.large ? 260 : 190) + 6
                        color: "transparent"
                        radius: 4
                        border.width: 2
                        border.color: grid.activeFocus ? Colors.focus : Colors.amber
                    }
                }
            }
            Loader {
                anchors.centerIn: grid
                active: controller.indexing && grid.count === 0
                sourceComponent: LoadingWidget { size: 40 }
            }
        }

        // Tab switches the list wherever the focus is, the search field included (a text field
        // would otherwise pass the focus on along the tab chain).
        Shortcut {
            sequence: "Tab"
            enabled: root.StackView.status === StackView.Active && !sortDialog.visible
            onActivated: controller.switchFocusArea()
        }

        // Tab belongs to the two lists, so Shift+Tab is the way to the header's controls: the search
        // field, the sort button, the way back, then the lists again.
        Shortcut {
            // X11 sends Shift+Tab as Backtab; both names match it, which Qt calls ambiguous.
            sequences: ["Shift+Tab", "Backtab"]
            enabled: root.StackView.status === StackView.Active && !sortDialog.visible
            onActivated: split.focusHeader()
            onActivatedAmbiguously: split.focusHeader()
        }
        function focusHeader() {
            if (searchView.field.activeFocus)
                sortButton.forceActiveFocus()
            else if (sortButton.activeFocus)
                backButton.forceActiveFocus()
            else if (backButton.activeFocus)
                split.focusArea()
            else
                searchView.field.forceActiveFocus()
        }

        SortDialog {
            id: sortDialog
            current: controller.sortMode
            onChosen: (mode) => controller.setSortMode(mode)
            onClosed: split.focusArea()
        }
    }
    }
}
