// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/reply/reply_categories_controller.h"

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

// Fills the catch-up category list from the content store and keeps it up to date. attach reads
// the hidden categories once, subscribes to the store and runs the first refresh. Each later state
// change runs refresh again, which stops early unless the loading flag or one of the two source
// lists changed. Otherwise it counts the channels per category, hands the remaining categories
// with their counts to the model and emits changed.
ReplyCategoriesController::ReplyCategoriesController(QObject* parent) : ScreenController(parent) { }

ReplyCategoriesController::ReplyCategoriesController(AppStores* stores, QObject* parent) : ScreenController(parent) { wire(*stores); }

void ReplyCategoriesController::attach(AppStores& stores)
{
    m_content = stores.content();
    m_hidden = stores.services().storage->hiddenCategories().setOf(ContentsType::channel);
    connect(m_content, &BlocBase::stateChanged, this, &ReplyCategoriesController::refresh);
    refresh();
}

void ReplyCategoriesController::refresh()
{
    const ContentState& s = m_content->state();
    const bool loading = s.status == ContentProcessStatus::LOADING;
    // Compares size and buffer address, not the elements, so it costs the same for any length. It
    // relies on the kept copies: they share the store's buffer and keep it alive, so a changed
    // list cannot turn up at the same address.
    auto same = [](const auto& a, const auto& b) { return a.size() == b.size() && a.constData() == b.constData(); };
    // The state changes with every search letter and selection: count only when the lists change.
    if (loading == m_loading && same(s.channelCategories, m_countedCategories) && same(s.channels, m_countedChannels))
        return;
    m_loading = loading;
    m_countedCategories = s.channelCategories;
    m_countedChannels = s.channels;
    CategoryList shown;
    QList<int> shownCounts;
    if (!loading) {
        CategoryCounts counts;
        for (const auto& channel : s.channels)
            counts.addRecords(channel->categoryId, m_hidden.contains(channel->categoryId));
        for (const auto& c : s.channelCategories) {
            // Catch-up lists a category's own channels: the special categories have none here.
            if (isSpecialCategory(c->id) || m_hidden.contains(c->id))
                continue;
            const int count = counts.of(c->id);
            if (count > 0) {
                shown << c;
                shownCounts << count;
            }
        }
    }
    // While loading, both lists are still empty here, which clears the rows of the previous
    // catalogue.
    m_categories.set(shown, shownCounts);
    emit changed();
}

} // namespace qiro
