// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

namespace qiro {

// Gives the window its title and a fixed size, with minimum and maximum equal, then centres it on
// the screen under the cursor, or on the primary one if there is none there.
void configureMainWindow(QQuickWindow* window, const QString& appVersion)
{
    window->setTitle(QStringLiteral("Qiro Player v") + appVersion);
    const QSize size(1280, 720);
    window->setMinimumSize(size);
    window->setMaximumSize(size);
    window->resize(size);
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        window->setScreen(screen);
        // For an area of 1920x1040 at (0, 0) this gives (320, 160).
        window->setPosition(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    }
}

} // namespace qiro
