// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
import Qiro.Playlist
ApplicationWindow {
    width: 1280; height: 720; visible: true
    AddPlaylistView { id: form; objectName: "addForm" }
    Component.onCompleted: form.open()
    Toast {}
}
