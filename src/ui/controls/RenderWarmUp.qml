// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qt5Compat.GraphicalEffects
import Qiro.Controls

// One tiny drawing of each kind the screens use (plain, rounded, bordered and gradient boxes,
// pictures with and without mipmaps, stretched pictures, text, clipping, see-through layers, the
// logo mask), drawn behind the splash screen and then let go. A software renderer compiles a
// program for each kind on its first use, and each one stalls that frame by 10–60 ms; drawn here,
// the first screens and dialogs slide in without that stall. The drawings come one a frame, so
// that the splash screen's animation never waits for more than one. Everything sits in a 6×6
// corner under the splash screen's opaque background.
Item {
    id: root
    // How many of the drawings are shown; one more after each frame.
    property int shown: 0
    // Over once every drawing has been on screen for a couple of frames.
    readonly property bool done: shown >= children.length + 2
    width: 6
    height: 6

    Connections {
        target: root.Window.window
        function onFrameSwapped() {
            if (root.shown < root.children.length)
                root.children[root.shown].visible = true
            root.shown++
        }
    }
    Component.onCompleted: {
        for (let i = 0; i < children.length; ++i)
            children[i].visible = false
    }

    // Opaque boxes, see-through boxes, rounded, bordered and gradient ones (both directions).
    Rectangle { width: 4; height: 4; color: "#202020" }
    Rectangle { width: 4; height: 4; color: "#80202020" }
    Rectangle { width: 4; height: 4; radius: 2; color: "#202020" }
    Rectangle { width: 4; height: 4; radius: 2; color: "#80202020" }
    Rectangle { width: 4; height: 4; radius: 2; color: "transparent"; border.width: 1; border.color: "#202020" }
    Rectangle { width: 4; height: 4; color: "#202020"; border.width: 1; border.color: "#404040" }
    Rectangle {
        width: 4; height: 4; radius: 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#202020" }
            GradientStop { position: 1; color: "#80303030" }
        }
    }
    Rectangle {
        width: 4; height: 4
        gradient: Gradient {
            GradientStop { position: 0; color: "#202020" }
            GradientStop { position: 1; color: "#303030" }
        }
    }
    // Pictures: with alpha and mipmaps, with alpha, opaque, cropped, stretched by borders, tiled,
    // half transparent.
    Image { width: 4; height: 4; source: "qrc:/assets/images/live.png"; smooth: true; mipmap: true; fillMode: Image.PreserveAspectCrop }
    Image { width: 4; height: 4; source: "qrc:/assets/images/logo.png"; fillMode: Image.PreserveAspectFit }
    Image { width: 4; height: 4; source: "qrc:/assets/images/bg_black.jpg"; sourceSize.width: 64 }
    Image { width: 4; height: 4; source: "qrc:/assets/images/back_icon.png"; opacity: 0.5 }
    Image { width: 4; height: 4; source: "qrc:/assets/images/back_icon.png"; fillMode: Image.Tile }
    Image { width: 4; height: 4; source: "qrc:/assets/images/default_img.png"; smooth: false }
    // The renderer also tells sizes that are powers of two from others: the same again for those.
    Image { width: 4; height: 4; source: "qrc:/assets/images/playlist.png"; mipmap: true; fillMode: Image.PreserveAspectFit }
    Image { width: 4; height: 4; source: "qrc:/assets/images/playlist.png"; opacity: 0.5 }
    Image { width: 4; height: 4; source: "qrc:/assets/images/back_icon.png" }
    Image { width: 4; height: 4; source: "qrc:/assets/images/back_icon.png"; mipmap: true; opacity: 0.5 }
    BorderImage {
        width: 6; height: 6
        source: "qrc:/assets/images/card_glow.png"
        border { left: 2; top: 2; right: 2; bottom: 2 }
    }
    // Text in the app's font and the icon font, plain and see-through.
    Text { text: "Qq"; font.family: AppFonts.family; font.pixelSize: 6; color: "white" }
    Text { text: "Qq"; font.family: AppFonts.family; font.pixelSize: 6; color: "white"; opacity: 0.5 }
    Icon { glyph: "\uf04b"; font.pixelSize: 6 }
    Text { text: "Qq"; font.pixelSize: 80; color: "#202020"; width: 4; height: 4; clip: true }
    // Clipping, a see-through group of several items, and the channel logo's rounded mask.
    Item {
        width: 4; height: 4
        clip: true
        Rectangle { width: 8; height: 8; radius: 3; color: "#202020" }
        Image { width: 8; height: 8; source: "qrc:/assets/images/movie.png"; mipmap: true }
    }
    Item {
        width: 4; height: 4
        opacity: 0.6
        Rectangle { anchors.fill: parent; color: "#202020" }
        Text { text: "Q"; font.pixelSize: 6; color: "white" }
    }
    Item {
        width: 4; height: 4
        Image { id: masked; anchors.fill: parent; source: "qrc:/assets/images/logo_small.png"; visible: false }
        Rectangle { id: corners; anchors.fill: parent; radius: 1; visible: false }
        OpacityMask { anchors.fill: parent; source: masked; maskSource: corners }
    }
}
