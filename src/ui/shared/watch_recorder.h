// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/contents_type.h"

#include <QPointer>
#include <QString>

namespace qiro {

class AppStores;

// Records the first item a player shows as watched, in its store (an episode under its series).
// The items a player moves on to are recorded by the screen that moves it on.
class WatchRecorder {
public:
    void setStores(AppStores* stores);
    void itemShown(ContentsType kind, const QString& id, const QString& seriesId);

private:
    QPointer<AppStores> m_stores;
    bool m_recorded = false;
};

} // namespace qiro
