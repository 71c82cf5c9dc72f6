// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QQuickWindow;

namespace qiro {

// Title "Qiro Player v" + version, a fixed 1280 x 720, centred on the screen under the mouse
// pointer (the primary screen when none is).
void configureMainWindow(QQuickWindow* window, const QString& appVersion);

} // namespace qiro
