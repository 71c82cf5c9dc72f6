// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app_scope.h"

#include "core/blocs/app_stores.h"
#include "ui/controls/toast_queue.h"

#include <QQmlEngine>

namespace qiro {

namespace {
// Names of the dynamic properties on the engine. The setter and the lookups must use the same
// ones.
constexpr const char* kStores = "qiroAppStores";
constexpr const char* kToasts = "qiroToasts";
} // namespace

void attachStores(QQmlEngine* engine, AppStores* stores)
{
    // Stored as a plain QObject pointer, which qobject_cast turns back into its type in storesOf.
    // The engine does not become the owner of the stores.
    engine->setProperty(kStores, QVariant::fromValue<QObject*>(stores));
    // The queue is a child of the engine and is deleted with it.
    auto* toasts = new ToastQueue(stores ? stores->services().util.get() : nullptr, engine);
    engine->setProperty(kToasts, QVariant::fromValue<QObject*>(toasts));
}

ToastQueue* toastsOf(const QQmlEngine* engine)
{
    // An engine with nothing attached has no such property; the empty variant yields a null
    // pointer, and so does the cast.
    return engine ? qobject_cast<ToastQueue*>(engine->property(kToasts).value<QObject*>()) : nullptr;
}

AppStores* storesOf(const QQmlEngine* engine)
{
    return engine ? qobject_cast<AppStores*>(engine->property(kStores).value<QObject*>()) : nullptr;
}

AppStores* storesOf(const QObject* qmlObject) { return storesOf(qmlEngine(qmlObject)); }

} // namespace qiro
