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
        anchors.centerIn: parent
        macAddress: controller.macAddress
        deviceKey: controller.deviceKey
    }
}
