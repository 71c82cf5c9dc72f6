// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "channels_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/models/special_category.h"
#include "core/models/title_search.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"
#include "player/mpv_engine.h"
#include "ui/shared/player_bar_controller.h"

#include <algorithm>

namespace qiro {

namespace {

// Drives the live TV screen from the content store. attach() subscribes rebuild() to the store's
// states, and rebuild() turns a loaded state into category rows, filtered channel rows and, at the
// first finished build, the initial selection. Choices go round through the store: choose() sets
// m_channel and then tells the store, whose new state comes back to rebuild(). buildPlayer()
// brings the bars and the engine in line with m_channel and may be called repeatedly, while
// loadGuide() waits for the programmes and then checks that the channel is still the same.
std::shared_ptr<CategoryModel> noCategory()
{
    static const auto none = CategoryModel::make(QStringLiteral("none"), QString());
    return none;
}

std::shared_ptr<ChannelModel> noChannel()
{
    // One record shared by all controllers, so it must not be modified. hasChannel() recognises it
    // by its id, which lets m_channel be read without a null check.
    static const auto none = [] {
        auto c = std::make_shared<ChannelModel>();
        c->id = QStringLiteral("none");
        return c;
    }();
    return none;
}

} // namespace

ChannelsController::ChannelsController(QObject* parent)
    : ScreenController(parent), m_categories(this), m_channels(this), m_category(noCategory()), m_channel(noChannel())
{ }

ChannelsController::ChannelsController(AppStores* stores, QObject* parent) : ChannelsController(parent) { wire(*stores); }

void ChannelsController::attach(AppStores& stores)
{
    m_content = stores.content();
    m_storage = stores.services().storage;
    m_player = stores.services().player;
    m_catalogue = stores.services().content;
    m_util = stores.services().util;
    // Read once here: the counts, the rows and the filter in rebuild() all work from this copy.
    m_hidden = m_storage->hiddenCategories().setOf(ContentsType::channel);
    connect(m_content, &BlocBase::stateChanged, this, &ChannelsController::rebuild);
    // A mark changes the record in place, so refreshing one row is enough. The selected channel
    // also needs selectionChanged, because channelLiked is read from the same record.
    connect(m_content, &ContentBloc::recordMarked, this, [this](ContentsType kind, const QString& id) {
        if (kind != ContentsType::channel)
            return;
        m_channels.refreshRecord(id);
        if (m_channel->id == id)
            emit selectionChanged();
    });
    rebuild();
}

// Stores the engine without starting it; playback begins with the next buildPlayer().
void ChannelsController::setEngine(MpvEngine* engine)
{
    if (m_engine == engine)
        return;
    m_engine = engine;
    emit engineChanged();
}

QString ChannelsController::searchText() const { return m_content->state().searchTitle; }

void ChannelsController::rebuild()
{
    const ContentState& s = m_content->state();
    m_loading = s.status == ContentProcessStatus::LOADING;
    // While loading, the old lists stay up and m_firstBuild stays set, so the initial channel is
    // picked from the first loaded state.
    if (m_loading) {
        emit changed();
        return;
    }

    m_categoryPosition = s.selectedChannelCategoryIndex;
    m_channelPosition = s.selectedChannelIndex;
    const ListInputs inputs {s.channels.constData(),          s.channels.size(),
                             s.channelCategories.constData(), s.searchTitle,
                             s.selectedChannelCategoryIndex,  m_storage->getCoreData(keys::sortChannelType)};
    // A channel chosen, or a mark about to be written, changes none of the lists: only the
    // selection moves. Making them again over a large catalogue would hold up every channel switch.
    const bool selectionOnly = s.status == ContentProcessStatus::SELECTED_CONTENT || s.status == ContentProcessStatus::WATCH
        || s.status == ContentProcessStatus::LIKE;
    // The first build may not take this short way, as it still has to choose the initial channel.
    // buildPlayer() runs here too, since the selection may have moved.
    if (!m_firstBuild && selectionOnly && inputs == m_builtFrom) {
        emit changed();
        buildPlayer();
        return;
    }
    m_builtFrom = inputs;

    CategoryList categories;
    // Positions count within this reduced list, the same one the view shows: with A, B, C in the
    // store and B hidden, position 1 means C.
    for (const auto& c : s.channelCategories)
        if (!m_hidden.contains(c->id))
            categories << c;
    if (!categories.isEmpty()) {
        // -1 means that no category was chosen, which gives the default one. A position past the
        // end falls back to the first.
        if (m_categoryPosition == -1)
            m_category = categories.size() > kDefaultCategoryPosition ? categories[kDefaultCategoryPosition] : categories.first();
        else
            m_category = m_categoryPosition < categories.size() ? categories[m_categoryPosition] : categories.first();
    }

    // Counts per category (over every channel, hidden ones out, without the search).
    const QStringList watchedList = m_storage->getWatchedContents(ContentsType::channel);
    // A set, because the lookup is made for every channel, twice when the rows are filtered.
    const QSet<QString> watched(watchedList.begin(), watchedList.end());
    // Recently Viewed reads the stored watched list, not the records' marks.
    auto marksOf = [&watched](const ChannelModel& ch) { return RecordMarks {.watched = watched.contains(ch.id), .liked = ch.liked}; };
    CategoryCounts perCategory;
    for (const auto& ch : s.channels)
        perCategory.add(ch->categoryId, m_hidden.contains(ch->categoryId), marksOf(*ch));
    QList<int> counts;
    for (const auto& c : categories)
        counts << perCategory.of(c->id);
    m_categories.set(categories, counts);

    ChannelList channels;
    if (!s.channels.isEmpty()) {
        ChannelList ordered = s.channels;
        const QString& sort = inputs.sort;
        if (sort == QLatin1String("a-z") || sort == QLatin1String("z-a")) {
            const bool ascending = sort == QLatin1String("a-z");
            // Equal titles keep the store's order in both directions, because the sort is stable
            // and the comparison is strict. Any other sort value leaves the store's order as it
            // is.
            std::stable_sort(ordered.begin(), ordered.end(), [ascending](const auto& a, const auto& b) {
                const int c = a->title.compare(b->title, Qt::CaseInsensitive);
                return ascending ? c < 0 : c > 0;
            });
        }
        const CategoryFilter category(m_category->id);
        const TitleSearch search(s.searchTitle);
        channels.reserve(ordered.size());
        for (const auto& ch : std::as_const(ordered))
            if (category.admits(ch->categoryId, m_hidden, marksOf(*ch)) && search.matches(ch->title))
                channels << ch;
    }
    // The elements are shared pointers, so this compares records by identity; an unchanged
    // selection of rows is not handed to the model again.
    if (channels != m_channels.records())
        m_channels.setRecords(channels);
    // Only the first build selects by itself; later the selection changes through choose(). With 3
    // rows, a stored position of 1 takes the second channel, while -1 or 5 takes the first.
    if (m_firstBuild && !channels.isEmpty()) {
        m_channel = m_channelPosition >= 0 && m_channelPosition < channels.size() ? channels[m_channelPosition] : channels.first();
        m_guideLoaded = false;
        emit selectionChanged();
        loadGuide();
    }
    m_firstBuild = false;
    emit changed();
    buildPlayer();
}

void ChannelsController::selectCategory(int position)
{
    m_content->selectChannel(true, position);
    emit channelsRewound();
}

// The order matters: the old programmes are cleared before the selection is announced, so they
// don't appear under the new channel, and loadGuide() needs m_guideLoaded reset to ask again.
bool ChannelsController::choose(int position)
{
    const auto channel = m_channels.at(position);
    if (!channel)
        return false;
    // The channel first: the store's new state rebuilds the screen, which plays the selected channel.
    m_channel = channel;
    m_programmes.setRows({});
    m_guideLoaded = false;
    emit selectionChanged();
    m_content->selectChannel(false, position);
    buildPlayer();
    loadGuide();
    // Every channel picked to play is one the user watched (Recently Viewed lists them).
    m_content->watched(ContentsType::channel, m_channel->id);
    return true;
}

// Picking the channel that is already selected opens the full player instead of starting it again.
void ChannelsController::selectChannel(int position)
{
    if (position == m_channelPosition) {
        enterFullPlayer();
        return;
    }
    choose(position);
}

// Works on positions in the shown rows. With 3 rows, position 2 has no next and position 0 no
// previous; at -1, nothing chosen, next leads to row 0.
bool ChannelsController::canSkip(bool next) const
{
    const int c = m_content->state().selectedChannelIndex;
    // A position past the end of a list the search narrowed stays put.
    return next ? c + 1 < m_channels.count() : c > 0;
}

void ChannelsController::skip(bool next)
{
    if (!canSkip(next))
        return;
    const int c = m_content->state().selectedChannelIndex;
    choose(next ? c + 1 : c - 1);
}

// Asks the store for the opposite mark and changes nothing here; the row and the heart follow from
// recordMarked.
void ChannelsController::toggleFavourite()
{
    if (hasChannel())
        m_content->liked(ContentsType::channel, m_channel->id, !m_channel->liked);
}

// Blocks close() until leaveFullPlayer() lifts it, so a back action in the full player can't close
// the screen.
void ChannelsController::enterFullPlayer()
{
    if (!hasChannel() || m_fullPlayer)
        return;
    m_backAllowed = false;
    m_fullPlayer = true;
    emit fullPlayerChanged();
}

void ChannelsController::leaveFullPlayer()
{
    if (!m_fullPlayer)
        return;
    m_backAllowed = true;
    m_fullPlayer = false;
    emit fullPlayerChanged();
}

void ChannelsController::search(const QString& text) { m_content->searchTitle(true, text); }

// Succeeds once: the flag is dropped before the store is told, so a repeated request returns
// false. The store's category choice and search are reset for the next visit.
bool ChannelsController::close()
{
    if (!m_backAllowed)
        return false;
    m_backAllowed = false;
    m_content->selectChannel(true, -1);
    m_content->clearSearch(true);
    return true;
}

void ChannelsController::playerBuilt(PlayerBarController* bar)
{
    if (bar) {
        // Bars are held by QPointer, which turns null when a bar is destroyed; the dead entries
        // are dropped here before the new one is added.
        m_bars.removeAll(nullptr);
        m_bars << bar;
    }
    // Hands the channel to every bar, once there is one: a bar never shows (nor records as
    // watched) the placeholder.
    buildPlayer();
}

void ChannelsController::buildPlayer()
{
    if (!hasChannel())
        return;
    for (const auto& bar : std::as_const(m_bars))
        if (bar) {
            bar->setChannel(m_channel);
            bar->setSkippable(canSkip(false), canSkip(true));
        }
    if (!m_engine)
        return;
    const QString url = m_player->playUrl(*m_channel);
    // The engine counts as tuned in when the first queue entry is this channel's address. open()
    // is then skipped, so the frequent calls from rebuild() don't restart the stream.
    const bool on = m_engine->playing() && !m_engine->queue().isEmpty() && m_engine->queue().first() == url;
    if (!on) {
        m_engine->open(url);
        // Live channels play without subtitles.
        m_engine->setSubtitleTrack(Track::off());
    }
    m_engine->play();
}

QCoro::Task<> ChannelsController::loadGuide()
{
    if (m_guideLoaded || !hasChannel())
        co_return;
    // The controller may be destroyed during the wait, so self is tested before any member is
    // read. The local copies keep the channel and the repository alive until the answer comes.
    QPointer<ChannelsController> self(this);
    const auto channel = m_channel;
    const auto content = m_catalogue;
    auto asking = content->getPrograms(channel->id);
    const GuideResult guide = co_await asking;
    // An answer for a channel the user has moved away from is dropped: it never shows under another.
    if (!self || m_channel != channel)
        co_return;
    if (guide.programs && guide.currentProgram) {
        const ProgramList& all = *guide.programs;
        // The list starts at the current programme: with 10 programmes and the current one at
        // index 7, mid(7, 4) gives the 3 that are left. A current programme that isn't in the list
        // gives no rows.
        const qsizetype from = all.indexOf(guide.currentProgram);
        const ProgramList shown = from < 0 ? ProgramList() : all.mid(from, kMaxProgrammes);
        channel->programs = shown;
        const UtilRepository& util = *m_util;
        m_programmes.setRows(
            programRows(shown, shown.size(), [&util](const ProgramModel& p) { return util.programTimes(p, QLatin1String("   ~ ")); }));
        for (const auto& bar : std::as_const(m_bars))
            if (bar)
                bar->refreshPrograms();
        buildPlayer();
    }
    // Set for an empty answer as well, so the guide counts as loaded until another channel is
    // chosen.
    m_guideLoaded = true;
}

} // namespace qiro
