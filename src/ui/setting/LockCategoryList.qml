// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Setting

// The hidden-category editor of one kind: a row with a check box per category; OK stores the
// checked ones, Cancel forgets them.
Item {
    id: root
    objectName: "lockCategoryList"
    property string kind
    signal done()
    readonly property alias controller: controller

    LockCategoryController {
        id: controller
        kind: root.kind
    }

    ListView {
        id: list
        objectName: "lockCategoryRows"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttons.top
        anchors.bottomMargin: 15
        clip: true
        spacing: 4
        boundsBehavior: Flickable.StopAtBounds
        model: controller.categories
        ScrollBar.vertical: ScrollBar { Accessible.name: "Categories" }
        delegate: CheckItem {
            objectName: "lockCategoryRow"
            width: list.width - 12
            height: 40
            title: model.title
            isChecked: model.checked
            onTap: controller.toggle(index)
        }
    }

    Row {
        id: buttons
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 20
        NormalBtn {
            objectName: "lockCategoryCancel"
            width: 130
            height: 40
            radiusSize: 20
            color: "transparent"
            borderColor: "white"
            title: Words.cancel.toUpperCase()
            onTap: root.done()
        }
        NormalBtn {
            objectName: "lockCategoryOk"
            width: 130
            height: 40
            radiusSize: 20
            color: Colors.blueAccent
            title: Words.ok.toUpperCase()
            onTap: {
                controller.save()
                root.done()
            }
        }
    }
}
