// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "search_index.h"

#include "core/blocs/content_bloc.h"
#include "core/models/title_search.h"
#include "core/util/off_thread.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

#include <cstring>

namespace qiro {

namespace {

// Compares identity, not contents: two lists are the same when they share one buffer and have the
// same size. This costs the same for any length, but equal records in separate buffers count as
// different.
template<class List>
bool same(const List& a, const List& b)
{
    return a.size() == b.size() && a.constData() == b.constData();
}

// (Each kind numbers its categories apart: live "1" and movie "1" are different categories.)
template<class List>
SearchIndex::Titles titlesOf(const List& records, ContentsType kind, QStringList& categoryIds, std::vector<ContentsType>& categoryKinds)
{
    // Local to one call, so kinds never share a number, while `categoryIds` grows across calls. If
    // channels use "1" and "2", they get 0 and 1, and a movie category "1" then gets 2.
    QHash<QString, int> categoryNumbers;
    SearchIndex::Titles t;
    t.starts.reserve(static_cast<std::size_t>(records.size()));
    t.categories.reserve(static_cast<std::size_t>(records.size()));
    // Only a first reservation; longer titles make the text grow, and the squeeze at the end gives
    // back what is left over.
    t.text.reserve(records.size() * 24);
    for (const auto& r : records) {
        // Taken before the title is appended. The titles "ab" and "cde" give the text "ab", zero,
        // "cde", zero and the starts 0 and 3.
        t.starts.push_back(static_cast<int>(t.text.size()));
        t.text += searchForm(r->title).toUtf8();
        // The zero byte keeps a needle from matching across the end of one title and the start of
        // the next.
        t.text += '\0';
        auto it = categoryNumbers.constFind(r->categoryId);
        if (it == categoryNumbers.constEnd()) {
            // The size before the append is the position the new id is about to take, so the
            // insert must come before the two appends.
            it = categoryNumbers.insert(r->categoryId, static_cast<int>(categoryIds.size()));
            categoryIds << r->categoryId;
            categoryKinds.push_back(kind);
        }
        t.categories.push_back(*it);
    }
    t.text.squeeze();
    return t;
}

// The records of positions [from, to) whose title contains `needle` (no zero byte in it).
std::vector<int> matching(const SearchIndex::Titles& titles, const QByteArray& needle, const std::vector<char>& hidden, std::size_t from,
                          std::size_t to)
{
    std::vector<int> rows;
    // Also keeps an empty list from reading `starts[from]` below.
    if (from >= to)
        return rows;
    const char* const base = titles.text.constData();
    const char* const end = to < titles.starts.size() ? base + titles.starts[to] : base + titles.text.size();
    const char* at = base + titles.starts[from];
    std::size_t row = from;
    while (at < end) {
        // One search runs over the whole remaining block. For the titles "ab" and "cab" (starts 0
        // and 3) and the needle "ab", the first hit at 0 gives row 0, the search goes on at 3, and
        // the hit at 4 gives row 1.
        const void* found = memmem(at, static_cast<std::size_t>(end - at), needle.constData(), static_cast<std::size_t>(needle.size()));
        if (!found)
            break;
        const auto offset = static_cast<int>(static_cast<const char*>(found) - base);
        // The title the match lies in: the last one starting at or before it (titles are short,
        // so walking forward is cheaper than a search).
        while (row + 1 < titles.starts.size() && titles.starts[row + 1] <= offset)
            ++row;
        // An empty `hidden` means that no category is hidden, so it must not be indexed.
        if (hidden.empty() || !hidden[static_cast<std::size_t>(titles.categories[row])])
            rows.push_back(static_cast<int>(row));
        // Leaves before the step below would read a start past the last title.
        if (row + 1 >= to)
            break;
        // Going on at the next title lists a record once however often its title contains the
        // needle, and keeps the rows in ascending order.
        at = base + titles.starts[++row];
    }
    return rows;
}

std::vector<int> matching(const SearchIndex::Titles& titles, const QByteArray& needle, const std::vector<char>& hidden)
{
    return matching(titles, needle, hidden, 0, titles.starts.size());
}

} // namespace

// The lists arrive as copies that share the store's buffers and are moved in only after their
// titles are read. That keeps the buffer addresses, on which indexes() depends.
std::shared_ptr<const SearchIndex> SearchIndex::build(ChannelList channels, ContentList movies, ContentList series)
{
    auto x = std::make_shared<SearchIndex>();
    // Read through const lists: a non-const access would copy a shared list and lose its identity.
    x->channelTitles = titlesOf(std::as_const(channels), ContentsType::channel, x->categoryIds, x->categoryKinds);
    x->movieTitles = titlesOf(std::as_const(movies), ContentsType::movie, x->categoryIds, x->categoryKinds);
    x->seriesTitles = titlesOf(std::as_const(series), ContentsType::series, x->categoryIds, x->categoryKinds);
    x->channels = std::move(channels);
    x->movies = std::move(movies);
    x->series = std::move(series);
    return x;
}

// All three lists must still be the store's own. A state change that leaves them alone, such as a
// new status, keeps the index valid.
bool SearchIndex::indexes(const ContentState& s) const
{
    return same(channels, s.channels) && same(movies, s.movies) && same(series, s.series);
}

std::vector<char> SearchIndex::hiddenCategories(const HiddenCategories& hidden) const
{
    std::vector<char> flags;
    // The order channel, movie, series must agree with the positions chosen in the loop below.
    const QSet<QString> byKind[] {hidden.setOf(ContentsType::channel), hidden.setOf(ContentsType::movie),
                                  hidden.setOf(ContentsType::series)};
    if (byKind[0].isEmpty() && byKind[1].isEmpty() && byKind[2].isEmpty())
        return flags;
    flags.reserve(static_cast<std::size_t>(categoryIds.size()));
    bool any = false;
    for (qsizetype i = 0; i < categoryIds.size(); ++i) {
        const ContentsType kind = categoryKinds[static_cast<std::size_t>(i)];
        const QSet<QString>& set = byKind[kind == ContentsType::channel ? 0 : kind == ContentsType::movie ? 1 : 2];
        // With channel "1" and movie "1" indexed and only the movie one hidden, the flags are 0
        // and 1.
        flags.push_back(set.contains(categoryIds[i]) ? 1 : 0);
        any |= flags.back() != 0;
    }
    // Hidden ids that occur in none of the lists leave no flag set; an empty result then spares
    // matching() the lookup for each hit.
    if (!any)
        flags.clear();
    return flags;
}

SearchMatches searchMatches(const SearchIndex& index, const QString& text, const std::vector<char>& hiddenCategories)
{
    SearchMatches m;
    // The text must go through the same searchForm as the titles, or the bytes would not compare.
    const QByteArray needle = searchForm(text).toUtf8();
    // A needle with a zero byte could match over the border between two titles.
    if (needle.isEmpty() || needle.contains('\0'))
        return m;
    m.channels = matching(index.channelTitles, needle, hiddenCategories);
    m.movies = matching(index.movieTitles, needle, hiddenCategories);
    m.series = matching(index.seriesTitles, needle, hiddenCategories);
    return m;
}

SearchIndexCache::SearchIndexCache(ContentBloc* store, QObject* parent) : QObject(parent), m_store(store)
{
    connect(m_store, &BlocBase::stateChanged, this, &SearchIndexCache::prune);
}

// An index can hold a very large catalogue, so its release is handed over rather than done here.
SearchIndexCache::~SearchIndexCache() { releaseOffThread(std::move(m_ready)); }

std::shared_ptr<const SearchIndex> SearchIndexCache::find()
{
    const ContentState& s = m_store->state();
    if (m_ready && m_ready->indexes(s))
        return m_ready;
    if (!m_computing) {
        // Set before the call, because compute() may run to its end inside it and reset the flag;
        // set afterwards, it would stay true and block later computations.
        m_computing = true;
        compute(s.channels, s.movies, s.series);
    }
    // A small catalogue's worker may be done before the computation is awaited: ready here already.
    return m_ready && m_ready->indexes(m_store->state()) ? m_ready : nullptr;
}

QCoro::Task<> SearchIndexCache::compute(ChannelList channels, ContentList movies, ContentList series)
{
    QPointer<SearchIndexCache> self(this);
    // The captured copies share the store's buffers, so the finished index can still be recognised
    // by identity.
    QFuture<std::shared_ptr<const SearchIndex>> job
        = QtConcurrent::run([channels, movies, series] { return SearchIndex::build(channels, movies, series); });
    std::shared_ptr<const SearchIndex> index = co_await job;
    if (!self) {
        releaseOffThread(std::move(index));
        co_return;
    }
    // Must come before the find() below, which starts a new computation only when this is false.
    m_computing = false;
    if (!index->indexes(m_store->state())) {
        // The catalogue changed meanwhile: the index of the lists now held is made instead.
        releaseOffThread(std::move(index));
        find();
        co_return;
    }
    // The new index is in place before `indexed` is emitted, so a slot that calls find() gets it
    // at once.
    releaseOffThread(std::exchange(m_ready, std::move(index)));
    emit indexed();
}

// Drops an outdated index, and with it the old lists it holds. No new one is started here; that
// waits for the next find().
void SearchIndexCache::prune()
{
    if (m_ready && !m_ready->indexes(m_store->state()))
        releaseOffThread(std::exchange(m_ready, nullptr));
}

} // namespace qiro
