// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

pragma Singleton
import QtQuick

QtObject {
    readonly property color amber: "#FFC107"
    readonly property color teal: "#009688"
    readonly property color green: "#4CAF50"
    readonly property color blueAccent: "#448AFF"
    readonly property color darkGrey: "#303030"
    readonly property color tileHover: "#6590EF"
    readonly property color captionEnd: "#5A2C2C"
    readonly property color defaultImageBox: "#313131"
    readonly property color focus: "#FFD54F"
}
