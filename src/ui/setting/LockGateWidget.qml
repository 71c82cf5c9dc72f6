import QtQuick
import Qiro.Controls
import Qiro.Setting

// Asks for the parental PIN before a hidden-category editor opens: OK hands the typed PIN on,
// Cancel closes.
Item {
    id: root
    objectName: "lockGateWidget"
    property bool valid: true
    signal entered(string pin)
    signal done()

    LockInputWidget {
        id: field
        objectName: "gatePin"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 250
        focus: true
        valid: root.valid
    }
    Row {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 20
        NormalBtn {
            objectName: "gateOk"
            width: 130
            height: 40
            radiusSize: 20
            color: Colors.blueAccent
            title: Words.ok ?? "OK"
            onTap: root.entered(field.text)
        }
        NormalBtn {
            objectName: "gateCancel"
            width: 130
            height: 40
            radiusSize: 20
            color: "transparent"
            borderColor: "white"
            title: Words.cancel ?? "Cancel"
            onTap: root.done()
        }
    }
}
