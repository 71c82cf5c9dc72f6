// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/reply/reply_channels_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/models/special_category.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/util_repository.h"
#include "core/util/clock.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace qiro {

// Turns a category id into the list of its channels. attach only keeps the content store, and it
// must run before setCategoryId, which reads the store through that pointer. The store's changes
// are not followed: the list is built when a different id is set.
ReplyChannelsController::ReplyChannelsController(QObject* parent) : ScreenController(parent), m_channels(this) { }

ReplyChannelsController::ReplyChannelsController(AppStores* stores, QObject* parent) : ReplyChannelsController(parent) { wire(*stores); }

void ReplyChannelsController::setCategoryId(const QString& id)
{
    if (id == m_categoryId)
        return;
    m_categoryId = id;
    const ChannelList& all = m_content->state().channels;
    // Only a category the categories screen shows comes here: one of the playlist's own, not hidden.
    const CategoryFilter category(id);
    const QSet<QString> noneHidden;
    std::vector<int> rows;
    // rows holds positions in `all`, not channels: when the channels at 0, 2 and 5 are admitted it
    // is {0, 2, 5}. Walking upwards keeps the store's order.
    for (int i = 0; i < all.size(); ++i)
        if (category.admits(all[i]->categoryId, noneHidden, {}))
            rows.push_back(i);
    m_channels.set(all, std::move(rows));
    emit categoryChanged();
}

void ReplyChannelsController::attach(AppStores& stores) { m_content = stores.content(); }

} // namespace qiro
