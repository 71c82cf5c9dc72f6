// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screen_controller.h"

#include "core/blocs/app_stores.h"
#include "ui/controls/app_scope.h"

#include <QLoggingCategory>

namespace qiro {

Q_LOGGING_CATEGORY(lcScreens, "qiro.screens")

void ScreenController::classBegin()
{
    if (m_stores)
        return;
    AppStores* stores = storesOf(this);
    if (!stores) {
        qCWarning(lcScreens) << metaObject()->className() << "was made by an engine without stores";
        return;
    }
    wire(stores);
}

void ScreenController::wire(AppStores* stores)
{
    m_stores = stores;
    if (m_stores)
        attach(*m_stores);
}

} // namespace qiro
