// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app_controller.h"

#include "core/blocs/app_stores.h"
#include "player/mpv_engine.h"

#include <QQuickItem>

namespace qiro {

void AppController::attach(AppStores& stores)
{
    connect(&stores, &AppStores::homeRequested, this, &AppController::homeRequested);
    connect(&stores, &AppStores::streamRequested, this, &AppController::streamRequested);
}

namespace {
// A screen's engines are plain objects among its items' children.
void pauseEngines(QQuickItem* item)
{
    for (MpvEngine* engine : item->findChildren<MpvEngine*>(Qt::FindDirectChildrenOnly))
        engine->pause();
    for (QQuickItem* child : item->childItems())
        pauseEngines(child);
}
} // namespace

void AppController::pausePlayers(QQuickItem* screen) const
{
    if (screen)
        pauseEngines(screen);
}

} // namespace qiro
