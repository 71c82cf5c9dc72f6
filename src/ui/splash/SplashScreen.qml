// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Splash

// Splash: the loading animation and the device identity over the default background.
BackgroundWidget {
    id: root
    objectName: "splashScreen"
    useDefaultImage: true

    SplashController {
        id: controller
    }
    Component.onCompleted: controller.start()

    LoadingView {
        id: loading
        anchors.centerIn: parent
        macAddress: controller.macAddress
        deviceKey: controller.deviceKey
    }

    // Without the service the reason stays on the screen; the start is tried again by itself,
    // and at once on a click or Enter.
    focus: true
    Keys.onReturnPressed: controller.retryNow()
    Keys.onEnterPressed: controller.retryNow()
    MouseArea {
        anchors.fill: parent
        enabled: controller.failure.length > 0
        onClicked: controller.retryNow()
    }
    Column {
        objectName: "splashFailure"
        visible: controller.failure.length > 0
        anchors.top: loading.bottom
        anchors.topMargin: 30
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Text {
            objectName: "splashFailureText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: controller.failure
            font: AppFonts.titleMedium
            color: "white"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Trying again by itself. Click or press Enter to try now."
            font: AppFonts.bodyMedium
            color: Qt.rgba(1, 1, 1, 0.7)
        }
    }
}
