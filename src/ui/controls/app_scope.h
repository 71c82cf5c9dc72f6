// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The stores (and through them the session and the repositories) that the screens of one QML
// engine use. The wiring attaches them to the engine before it loads the first screen; controllers
// and singletons made by QML find them through their engine, never through a process-wide pointer.

class QObject;
class QQmlEngine;

namespace qiro {

class AppStores;
class ToastQueue;

// Also makes the engine's toast queue at once: a toast asked for while the first screen is being
// built (a service that cannot be reached fails fast) must not be lost.
void attachStores(QQmlEngine* engine, AppStores* stores);
AppStores* storesOf(const QQmlEngine* engine);
// The stores of the engine that made `qmlObject`; nullptr for an object made outside QML.
AppStores* storesOf(const QObject* qmlObject);
ToastQueue* toastsOf(const QQmlEngine* engine);

} // namespace qiro
