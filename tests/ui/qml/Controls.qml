// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qiro.Controls
ApplicationWindow {
    width: 1280; height: 720; visible: true
    Column {
        BackBtn { objectName: "back" }
        LoadingWidget { size: 20 }
        NormalBtn { width: 180; height: 40; title: "Ok"; color: "blue" }
        NormalInputWidget { objectName: "input"; width: 300; title: "Name"; hint: "hint"; isValid: false; obscureText: true }
        IconBtn { title: "Theme"; glyph: "" }
        CheckItem { objectName: "check"; width: 300; title: "News"; isChecked: true }
        CopyTextWidget { text: "00:1A"; toastMessage: "" }
        SearchView { objectName: "search"; width: 300; iconFirst: false; text: "news"; property string sent; onEdited: (t) => sent = t }
        Text { objectName: "word"; text: Words.live_tv }
        Text { objectName: "okWord"; text: Words.ok }
        TimeCounter { objectName: "clock" }
        ContentDefaultImage { width: 100; height: 100 }
        NetworkImage { objectName: "poster"; width: 100; height: 100; source: "http://127.0.0.1:1/poster.jpg" }
    }
}
