// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "search_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/repositories/storage_repository.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

namespace qiro {

// Turns the content store's search text into three filtered row models and opens the clicked card.
// refresh() is the centre: it runs on store state changes and when titles have been indexed, then
// matches either in place or on a worker, and both ways end in show(). A generation counter
// decides whether a worker's result is still wanted. m_canOpen acts as a latch that lets one card
// open at a time, until returned() releases it.
SearchController::SearchController(QObject* parent) : ScreenController(parent), m_channels(this), m_movies(this), m_series(this) { }

SearchController::SearchController(AppStores* stores, QObject* parent) : SearchController(parent) { wire(*stores); }

void SearchController::attach(AppStores& stores)
{
    m_content = stores.content();
    m_searchIndex = stores.searchIndex();
    m_hidden = stores.services().storage->hiddenCategories();
    connect(m_content, &BlocBase::stateChanged, this, &SearchController::refresh);
    // Updates just the marked record's card, with no new matching. A kind other than movie goes to
    // the series model.
    connect(m_content, &ContentBloc::recordMarked, this,
            [this](ContentsType kind, const QString& id) { (kind == ContentsType::movie ? m_movies : m_series).refreshRecord(id); });
    connect(stores.searchIndex(), &SearchIndexCache::indexed, this, &SearchController::refresh);
    refresh();
}

QString SearchController::searchText() const { return m_content->state().secondSearchTitle; }

void SearchController::refresh()
{
    const ContentState& s = m_content->state();
    m_loading = s.status == ContentProcessStatus::LOADING;
    const QString& text = s.secondSearchTitle;
    if (m_loading || text.isEmpty()) {
        ++m_generation; // a match still running is not shown
        showNothing();
        emit changed();
        return;
    }
    const auto index = m_searchIndex->find();
    // The rows keep their earlier contents meanwhile; the indexed signal connected in attach()
    // brings control back here.
    if (!index) {
        emit changed(); // matched once the titles are ready
        return;
    }
    // Text and index are noted when matching starts, so a store change during a worker run does
    // not start the same match twice. An expired index locks to null and cannot equal the non-null
    // one.
    if (m_shownIndex.lock() == index && text == m_shownText) {
        emit changed();
        return;
    }
    m_shownIndex = index;
    m_shownText = text;
    const quint64 generation = ++m_generation;
    // The flags belong to one index and are reused for each new text until another index appears.
    if (m_flagsOf.lock() != index) {
        m_hiddenFlags = index->hiddenCategories(m_hidden);
        m_flagsOf = index;
    }
    // With the default limit, 499999 titles are matched here and 500000 on the worker.
    if (index->size() < m_workerFrom)
        show(*index, searchMatches(*index, text, m_hiddenFlags));
    else
        matchOnWorker(index, text, generation);
    emit changed();
}

QCoro::Task<> SearchController::matchOnWorker(std::shared_ptr<const SearchIndex> index, QString text, quint64 generation)
{
    QPointer<SearchController> self(this);
    // The job holds its own copies of the index, text and flags, so the worker thread touches no
    // member and the index outlives the wait.
    QFuture<SearchMatches> job = QtConcurrent::run([index, text, hidden = m_hiddenFlags] { return searchMatches(*index, text, hidden); });
    SearchMatches matches = co_await job;
    // Only the latest text's result is shown.
    if (!self || generation != m_generation)
        co_return;
    show(*index, matches);
}

void SearchController::show(const SearchIndex& index, const SearchMatches& matches)
{
    m_channels.set(index.channels, matches.channels);
    m_movies.set(index.movies, matches.movies);
    m_series.set(index.series, matches.series);
    const int shown[] = {m_channels.count(), m_movies.count(), m_series.count()};
    // A raised card past the end of its new row is lowered: position 5 with 3 movies left becomes
    // none. The row test comes first because -1 must not index the array.
    if (m_selectedRow >= 0 && m_selectedPosition >= shown[m_selectedRow])
        hover(-1, -1);
    emit resultsShown();
}

void SearchController::showNothing()
{
    m_shownIndex.reset();
    m_shownText.clear();
    m_channels.set({}, {});
    m_movies.set({}, {});
    m_series.set({}, {});
    hover(-1, -1);
    emit resultsShown();
}

void SearchController::search(const QString& text) { m_content->searchTitle(false, text); }

void SearchController::hover(int row, int position)
{
    // One bad value clears both, so row and position are either both set or both -1.
    if (row < 0 || row > 2 || position < 0) {
        row = -1;
        position = -1;
    }
    if (row == m_selectedRow && position == m_selectedPosition)
        return;
    m_selectedRow = row;
    m_selectedPosition = position;
    emit selectionChanged();
}

void SearchController::openChannel(int position)
{
    const auto channel = m_channels.at(position);
    if (!channel || !m_canOpen)
        return;
    const ContentState& s = m_content->state();
    // The positions the live TV screen shows: its categories without the hidden ones, and the
    // category's channels in store order.
    int category = -1;
    int shownCategory = 0;
    for (const auto& c : s.channelCategories) {
        if (c->id == channel->categoryId) {
            category = shownCategory;
            break;
        }
        // Counts the shown categories ahead of the channel's own. With A, hidden B and C, a
        // channel in C gets position 1.
        if (!m_hidden.hides(ContentsType::channel, c->id))
            ++shownCategory;
    }
    // Leaves before m_canOpen is cleared, so the cards still respond.
    if (category < 0)
        return;
    int inCategory = 0;
    for (const auto& c : s.channels) {
        // Compares the pointers, not the ids. Until the channel itself is met, each channel of its
        // category adds 1 and others add 0.
        if (c == channel)
            break;
        inCategory += c->categoryId == channel->categoryId;
    }
    m_canOpen = false;
    m_content->selectChannel(true, category);
    m_content->selectChannel(false, inCategory);
    // Having this as the context drops the timer if the controller is destroyed first. If close()
    // came during the pause, no screen is requested and the latch is released here.
    QTimer::singleShot(kChannelPauseMs, this, [this] {
        if (!m_closed)
            emit channelRequested();
        else
            m_canOpen = true;
    });
}

void SearchController::openContent(int row, int position)
{
    const auto item = (row == 1 ? m_movies : m_series).at(position);
    // Rows other than 1 were read from the series model above; this range test turns away row 0 or
    // 3 before the item is used.
    if (row < 1 || row > 2 || !item || !m_canOpen)
        return;
    m_canOpen = false;
    emit detailRequested(row == 1 ? QStringLiteral("movie") : QStringLiteral("series"), item->id);
}

void SearchController::returned() { m_canOpen = true; }

bool SearchController::close()
{
    if (m_closed)
        return false;
    m_closed = true;
    m_content->clearSearch(false);
    return true;
}

} // namespace qiro
