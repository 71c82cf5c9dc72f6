// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screen_controller.h"

#include "core/blocs/app_stores.h"
#include "ui/controls/app_scope.h"

namespace qiro {

void ScreenController::classBegin()
{
    // A constructor that was given the stores has already called wire, and attach must not run a
    // second time.
    if (m_wired)
        return;
    AppStores* stores = storesOf(this);
    if (!stores)
        qFatal("%s was made by a QML engine without stores", metaObject()->className());
    wire(*stores);
}

void ScreenController::wire(AppStores& stores)
{
    // Set before attach runs, so the controller already counts as wired during it.
    m_wired = true;
    attach(stores);
}

} // namespace qiro
