// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls

// The back arrow at the left of a screen's title row.
AbstractButton {
    id: root
    signal tap()
    // An arrow without a caption: it is read as the word a person would say.
    Accessible.name: "Back"
    // Qt 6.4's buttons ignore a screen reader's press unless it is handled here.
    Accessible.onPressAction: root.tap()
    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    contentItem: Icon { glyph: "\uf060"; font.pixelSize: 25 }
    background: FocusFrame { shown: root.visualFocus }
    onClicked: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()
}
