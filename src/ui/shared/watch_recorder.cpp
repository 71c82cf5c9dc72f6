// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/shared/watch_recorder.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/blocs/episods_bloc.h"

namespace qiro {

// Passes an item on to the episode or content store as watched, at most once in the recorder's
// lifetime.
void WatchRecorder::setStores(AppStores* stores) { m_stores = stores; }

void WatchRecorder::itemShown(ContentsType kind, const QString& id, const QString& seriesId)
{
    if (m_recorded || !m_stores || id.isEmpty())
        return;
    // Set only after the checks, so a call without stores or with an empty id does not use up the
    // single recording.
    m_recorded = true;
    // Episodes are keyed by both ids: series "12" and episode "7" give "12-7".
    if (kind == ContentsType::episod)
        m_stores->episods()->watched(m_stores, seriesId + QLatin1Char('-') + id);
    else
        m_stores->content()->watched(kind, id);
}

} // namespace qiro
