// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qiro.Controls
import Qiro.Contents

// The sort choice: five buttons, the current one framed in amber. Choosing one closes the dialog.
AppDialog {
    id: root
    objectName: "sortDialog"
    property int current
    signal chosen(int mode)
    title: Words.sort_ty
    width: 330
    height: 40 + contentTop + 300 + contentBottom

    content: Component {
        Column {
            width: 300
            height: 300
            spacing: 10
            Repeater {
                // Not translated.
                model: ["Default", "Added", "A - Z", "Z - A", "Rating"]
                NormalBtn {
                    objectName: "sortOption" + index
                    width: 300
                    height: 52
                    radiusSize: 6
                    color: Colors.tileHover
                    borderColor: index === root.current ? Colors.amber : "transparent"
                    border.width: index === root.current ? 2 : 1
                    textStyle: AppFonts.titleMedium
                    title: modelData
                    onTap: {
                        root.chosen(index)
                        root.close()
                    }
                }
            }
        }
    }
}
