// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// The two marks over the top of a poster: an eye when watched, a star when a favourite; a mark
// that is not set is not shown.
Item {
    id: root
    property bool watched
    property bool liked
    height: 30

    Icon {
        objectName: "watchedBadge"
        anchors.left: parent.left
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        visible: root.watched
        glyph: "\uf06e"
        color: Colors.amber
        font.pixelSize: 20
    }
    Icon {
        objectName: "likedBadge"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        visible: root.liked
        glyph: "\uf005"
        color: Colors.amber
        font.pixelSize: 20
    }
}
