// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "content_bloc.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/playlist_bloc.h"
#include "core/net/image_network.h"
#include "core/repositories/catalogue_decode.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/util/memory.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

namespace qiro {

// Turns events into a run of ContentState values. Selections are emitted at once, while loads,
// marks, searches and local clears run as coroutines that emit a starting status, wait for a
// repository, worker or pause, and then emit a finishing one. Movie, series and channel records
// are shared through pointers, so a mark set on a record shows in each state that holds it. Loads,
// searches and local clears check a QPointer after their waits, because the store may have been
// destroyed meanwhile.
Q_LOGGING_CATEGORY(lcContentStore, "qiro.content")

namespace {

// The pause of the search and clear-search events before the new text is published.
constexpr std::chrono::milliseconds kSearchPause {10};

// Sets a mark on the first movie, series or channel with the id; false when no record has it.
template<class Mark>
bool markRecord(const ContentState& s, ContentsType kind, const QString& id, Mark mark)
{
    // Generic so that one body serves both the movie and series records and the channel records.
    auto apply = [&](const auto& record) {
        if (!record)
            return false;
        mark(*record);
        return true;
    };
    // The mark is compiled for all three record types, so a field it sets has to exist on channels
    // too.
    switch (kind) {
    case ContentsType::movie: return apply(findById(s.movies, id));
    case ContentsType::series: return apply(findById(s.series, id));
    case ContentsType::channel: return apply(findById(s.channels, id));
    // Kinds without a list in the state, such as episodes, report that nothing was marked.
    default: return false;
    }
}

} // namespace

ContentBloc::ContentBloc(std::shared_ptr<PlayerRepository> player, std::shared_ptr<StorageRepository> storage,
                         std::shared_ptr<ContentRepository> content, QObject* parent)
    : Bloc(ContentState {}, parent), m_player(std::move(player)), m_storage(std::move(storage)), m_content(std::move(content))
{ }

// The returned task is dropped: a QCoro task starts at once and keeps running without its handle,
// so add() returns at the first wait.
void ContentBloc::add(LoadContents e) { onLoad(std::move(e)); }
void ContentBloc::add(WatchedContent e) { onWatched(std::move(e)); }
void ContentBloc::add(LikedContent e) { onLiked(std::move(e)); }
void ContentBloc::add(AddToContinueMovies e) { onContinue(std::move(e)); }
void ContentBloc::add(SearchContentTitle e) { onSearch(std::move(e)); }
void ContentBloc::add(ClearContentSearch e) { onClearSearch(std::move(e)); }
void ContentBloc::add(ClearLocalContent e) { onClearLocal(e); }

void ContentBloc::add(SelectChannel e)
{
    ContentState s = state();
    // Choosing the index already selected emits nothing. With category 2 and channel 5 selected,
    // category 3 gives 3 and -1, while category 2 again leaves channel 5 selected.
    if (e.isCategory && e.index != s.selectedChannelCategoryIndex) {
        s.status = ContentProcessStatus::SELECTED_CATEGORY;
        s.selectedChannelCategoryIndex = e.index;
        s.selectedChannelIndex = -1;
        emitState(std::move(s));
    } else if (!e.isCategory && e.index != s.selectedChannelIndex) {
        s.status = ContentProcessStatus::SELECTED_CONTENT;
        s.selectedChannelIndex = e.index;
        emitState(std::move(s));
    }
}

void ContentBloc::add(SelectProgram e)
{
    // The programme index takes no part in the state's equality, so going from programme 3 to 4
    // under the same status would count as no change. This state in between makes the next one
    // differ by its status.
    emitState(withStatus(ContentProcessStatus::SELECT_PROGRAM));
    ContentState s = withStatus(ContentProcessStatus::SELECTED_PROGRAM);
    s.selectedProgramIndex = e.index;
    emitState(std::move(s));
}

void ContentBloc::add(ClearContents)
{
    // Only the lists are emptied; the search texts and the selected indexes carry over.
    ContentState s = withStatus(ContentProcessStatus::INIT);
    s.movieCategories = {};
    s.seriesCategories = {};
    s.channelCategories = {};
    s.movies = {};
    s.series = {};
    s.channels = {};
    emitState(std::move(s));
}

QCoro::Task<> ContentBloc::onLoad(LoadContents e)
{
    QPointer<ContentBloc> self(this);
    {
        // Freeing a large catalogue costs tens of milliseconds: the old lists are let go on a worker
        // once the new state (and the screens' models) no longer hold them.
        CatalogueLists old {state().movieCategories, state().seriesCategories, state().channelCategories,
                            state().movies,          state().series,           state().channels};
        ContentState s = withStatus(ContentProcessStatus::LOADING);
        s.movieCategories = {};
        s.seriesCategories = {};
        s.channelCategories = {};
        s.movies = {};
        s.series = {};
        s.channels = {};
        s.searchTitle.clear();
        // The emptied lists go out before the first wait, so the previous playlist's records are
        // not shown while the new ones load.
        emitState(std::move(s));
        // Categories are not counted. With 6000 movies, 3000 series and 1000 channels the sum is
        // exactly 10000 and the lists are let go here at the end of the block; one more record
        // sends them to the worker.
        if (old.movies.size() + old.series.size() + old.channels.size() > 10000)
            QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old = {}; });
    }
    // The repository is held for the whole load: the store may go away meanwhile (it checks below).
    const std::shared_ptr<ContentRepository> repo = m_content;
    // Collected outside the state, so that screens get all six lists in one change and not a
    // half-loaded catalogue.
    CatalogueLists lists;
    if (!e.m3uUrl.isEmpty()) {
        auto parsing = repo->parseM3U(e.m3uUrl);
        // Without a result the lists stay empty and the load still ends in LOADED.
        auto parsed = co_await parsing;
        if (parsed)
            lists = std::move(*parsed);
    } else {
        // The requests run one after another: each starts once the one before it has been awaited.
        auto a = repo->getCategories(ContentsType::movie);
        lists.movieCategories = co_await a;
        auto b = repo->getCategories(ContentsType::series);
        lists.seriesCategories = co_await b;
        auto c = repo->getCategories(ContentsType::channel);
        lists.channelCategories = co_await c;
        auto d = repo->getContents(ContentsType::movie);
        lists.movies = co_await d;
        auto f = repo->getContents(ContentsType::series);
        lists.series = co_await f;
        auto g = repo->getChannels();
        lists.channels = co_await g;
    }
    // From here on members are used again, which is valid only while the store exists.
    if (!self)
        co_return;
    // Taken from the state after the waits, so a selection or search text changed during the load
    // is kept.
    ContentState s = withStatus(ContentProcessStatus::LOADED);
    s.movieCategories = std::move(lists.movieCategories);
    s.seriesCategories = std::move(lists.seriesCategories);
    s.channelCategories = std::move(lists.channelCategories);
    s.movies = std::move(lists.movies);
    s.series = std::move(lists.series);
    s.channels = std::move(lists.channels);
    emitState(std::move(s));
    releaseFreeMemorySoon(&releaseListReaders);
}

QCoro::Task<> ContentBloc::onWatched(WatchedContent e)
{
    // The records are shared: the mark changes in place, and the lists go out again in a new state.
    auto marking = markAfterWrite(ContentProcessStatus::WATCH, ContentProcessStatus::WATCHED, m_player->watched(e.contentType, e.id),
                                  [&e](ContentState& s) { return markRecord(s, e.contentType, e.id, [](auto& r) { r.watched = true; }); });
    // The marking lambda refers to e, which lives in this coroutine's frame and so stays valid
    // across the wait. Screens are told of the row only when the marking reports success.
    if (co_await marking)
        emit recordMarked(e.contentType, e.id);
}

QCoro::Task<> ContentBloc::onLiked(LikedContent e)
{
    // These are the kinds whose records the state holds, the same three that markRecord() can
    // find.
    const bool hasList
        = e.contentType == ContentsType::movie || e.contentType == ContentsType::series || e.contentType == ContentsType::channel;
    // Other kinds stay at LIKE.
    const auto done = hasList ? std::optional(ContentProcessStatus::LIKED) : std::nullopt;
    auto marking = markAfterWrite(ContentProcessStatus::LIKE, done, m_player->liked(e.contentType, e.id), [&e](ContentState& s) {
        // The event carries the new value, so the same path both sets and takes back a like.
        return markRecord(s, e.contentType, e.id, [&e](auto& r) { r.liked = e.liked; });
    });
    if (co_await marking)
        emit recordMarked(e.contentType, e.id);
}

QCoro::Task<> ContentBloc::onContinue(AddToContinueMovies e)
{
    // Progress shares the statuses of the watched event, but the record's watched mark is left
    // alone here.
    auto marking = markAfterWrite(ContentProcessStatus::WATCH, ContentProcessStatus::WATCHED,
                                  m_player->saveToContinueWatching(ContentsType::movie, e.id, e.progress), [&e](ContentState& s) {
                                      const auto movie = findById(s.movies, e.id);
                                      // A movie missing from the list gets no mark, and the false
                                      // result keeps recordMarked from being sent.
                                      if (movie)
                                          movie->progress = e.progress;
                                      return movie != nullptr;
                                  });
    if (co_await marking)
        emit recordMarked(ContentsType::movie, e.id);
}

QCoro::Task<bool> ContentBloc::searchPause(bool primary)
{
    // Only the latest edit of a search text is published once its pause is over. The pauses of
    // quick keystrokes may end out of order (coarse timers), and the search screen's text takes no
    // part in the state's equality: publishing every edit could leave an older text, or drop the
    // latest one as equal to the state before it.
    QPointer<ContentBloc> self(this);
    // The flag is the array position: 0 for the second text, 1 for the primary. Typing "a" and
    // then "ab" in one field takes numbers 1 and 2; when the pause of "a" ends, 1 no longer equals
    // 2 and it is given up. The other field has its own count and is not disturbed.
    const quint64 edit = ++m_searchEdits[primary];
    emitState(withStatus(ContentProcessStatus::SEARCH));
    auto pause = QCoro::sleepFor(kSearchPause);
    co_await pause;
    // The pointer is tested first, since the counter is a member of the store.
    co_return self&& edit == m_searchEdits[primary];
}

QCoro::Task<> ContentBloc::onSearch(SearchContentTitle e)
{
    auto pausing = searchPause(e.isPrimary);
    // False may also mean that the store is gone, so no member may be touched on this path.
    if (!co_await pausing)
        co_return;
    ContentState s = withStatus(ContentProcessStatus::SEARCHED);
    if (e.isPrimary)
        s.searchTitle = e.title;
    else
        s.secondSearchTitle = e.title;
    emitState(std::move(s));
}

QCoro::Task<> ContentBloc::onClearSearch(ClearContentSearch e)
{
    // Clearing counts as an edit of the field, so it also cancels a text still waiting out its
    // pause.
    auto pausing = searchPause(e.isPrimary);
    if (!co_await pausing)
        co_return;
    ContentState s = withStatus(ContentProcessStatus::SEARCHED);
    if (e.isPrimary) {
        s.searchTitle.clear();
        // Clearing the primary text also drops the live TV selection; clearing the second text
        // leaves it.
        s.selectedChannelIndex = -1;
        s.selectedChannelCategoryIndex = -1;
    } else {
        s.secondSearchTitle.clear();
    }
    emitState(std::move(s));
}

QCoro::Task<> ContentBloc::onClearLocal(ClearLocalContent e)
{
    QPointer<ContentBloc> self(this);
    emitState(withStatus(ContentProcessStatus::CLEAR));
    // Held across the waits, and const so that looping over them does not detach the lists: they
    // go out again with the same identity, which ContentIndex compares.
    const ContentList movies = state().movies;
    const ContentList series = state().series;
    const ChannelList channels = state().channels;
    QStringList ids;
    // The ids are copied before the first wait, so the context is not needed afterwards. Without a
    // context no playlist store is cleared, but the steps outside that loop still run.
    if (e.context)
        for (const auto& p : e.context->playlist()->state().list())
            ids << p.id;

    // This kind stands for the whole cache: the core entries and the image files go as well as the
    // playlist entries.
    if (e.contentType == ContentsType::none) {
        for (const QLatin1String key : keys::cachedCoreKeys)
            m_storage->saveCoreData(key, QString());
        // Deleting the image files can take long, so it runs on a worker.
        QFuture<void> clearing = QtConcurrent::run(&ImageNetworkAccess::clearDiskCache);
        co_await clearing;
        if (!self)
            co_return;
    }
    // Every listed playlist is cleared, not just the selected one.
    for (const QString& id : ids) {
        auto opening = m_storage->openStore(StorageRepository::setBoxName(id));
        auto store = co_await opening;
        if (!self)
            co_return;
        // One store that cannot be opened ends the whole clear: playlists before it are already
        // cleared, later ones are not, and the records in memory keep their marks.
        if (!store) {
            qCWarning(lcContentStore).noquote() << "cannot clear the store of playlist" << id << ":" << m_storage->lastError();
            co_return; // stays at CLEAR
        }
        // Entries are overwritten with empty text, not removed.
        auto put
            = [&store](QLatin1String key) { store->putText(std::string(key.data(), static_cast<std::size_t>(key.size())), std::string()); };
        if (e.contentType == ContentsType::movie) {
            put(keys::watchedMovies);
            put(keys::continueWatchMovies);
        } else if (e.contentType == ContentsType::series) {
            put(keys::watchedSeries);
            put(keys::watchedEpisods);
        } else {
            // Reached for channels as well as for the whole cache.
            for (const QLatin1String key : keys::cachedPlaylistKeys)
                put(key);
        }
    }
    if (!self)
        co_return;

    // The records in memory are reset only after all stores were written. Likes are not touched.
    if (e.contentType == ContentsType::movie) {
        for (const auto& m : movies) {
            m->watched = false;
            m->progress = 0.0;
        }
    } else if (e.contentType == ContentsType::series) {
        for (const auto& m : series) {
            m->watched = false;
            m->progress = 0.0;
        }
    }
    // (The cache leaves the marks alone: the records keep theirs.)
    ContentState s = withStatus(ContentProcessStatus::CLEARED);
    // The lists hold the same records as before, so it is the new status that tells screens to
    // read the marks again.
    s.movies = movies;
    s.series = series;
    s.channels = channels;
    emitState(std::move(s));
}

} // namespace qiro
