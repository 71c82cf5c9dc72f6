// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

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

    function submit() {
        root.entered(field.text)
        // A wrong PIN keeps the field ready for another try.
        if (!root.valid)
            field.forceActiveFocus()
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 15
        // The label of the current PIN in the PIN change form: it is that PIN that is asked for.
        Text {
            objectName: "gateLabel"
            width: 150
            height: 45
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideLeft
            text: Words.password.replace(/:/g, "") + ":"
            color: "white"
            font: AppFonts.bodyMedium
        }
        LockInputWidget {
            id: field
            objectName: "gatePin"
            accessibleName: Words.password.replace(/:/g, "")
            width: 250
            focus: true
            valid: root.valid
            onSubmitted: root.submit()
        }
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
            title: Words.ok
            onTap: root.submit()
        }
        NormalBtn {
            objectName: "gateCancel"
            width: 130
            height: 40
            radiusSize: 20
            color: "transparent"
            borderColor: "white"
            title: Words.cancel
            onTap: root.done()
        }
    }
}
