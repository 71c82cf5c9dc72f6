// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls

// A plain button for the mouse: a filled box with a border and a centred title.
Rectangle {
    id: root
    property string title
    property real radiusSize: 0
    property color borderColor: "transparent"
    property font textStyle: AppFonts.bodyLarge
    // What assistive technology calls it: the visible title unless the screen says otherwise.
    property string accessibleName: title
    signal tap()
    radius: radiusSize
    activeFocusOnTab: visible && enabled
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()
    Keys.onSpacePressed: root.tap()
    border.width: 1
    border.color: borderColor
    Text {
        objectName: "buttonTitle"
        anchors.centerIn: parent
        // A title longer than the button (a long word in some language) shrinks to fit it.
        width: Math.max(0, root.width - 2 * Math.max(8, root.radiusSize / 2))
        horizontalAlignment: Text.AlignHCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
        elide: Text.ElideRight
        text: root.title
        color: "white"
        font: root.textStyle
    }
    FocusFrame { shown: root.activeFocus }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tap()
    }
}
