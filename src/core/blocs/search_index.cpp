#include "search_index.h"

#include "core/blocs/content_bloc.h"
#include "core/util/off_thread.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

namespace qiro {

namespace {

template<class List>
bool same(const List& a, const List& b)
{
    return a.size() == b.size() && a.constData() == b.constData();
}

template<class List>
QList<QString> lowerTitles(const List& records)
{
    QList<QString> out;
    out.reserve(records.size());
    for (const auto& r : records)
        out << r->title.toLower();
    return out;
}

// The positions in [from, to) whose title contains `text`.
template<class List>
std::vector<int> matching(const List& records, const QList<QString>& titles, const QString& text, const QSet<QString>& hidden,
                          qsizetype from, qsizetype to)
{
    std::vector<int> rows;
    for (qsizetype i = from; i < to; ++i)
        if (titles[i].contains(text) && (hidden.isEmpty() || !hidden.contains(records[i]->categoryId)))
            rows.push_back(static_cast<int>(i));
    return rows;
}

template<class List>
std::vector<int> matching(const List& records, const QList<QString>& titles, const QString& text, const QSet<QString>& hidden)
{
    return matching(records, titles, text, hidden, 0, titles.size());
}

// Catalogues this large are matched on two threads at once.
constexpr qsizetype kSplitFrom = 20000;

} // namespace

std::shared_ptr<const SearchIndex> SearchIndex::build(ChannelList channels, ContentList movies, ContentList series)
{
    auto x = std::make_shared<SearchIndex>();
    // Read through const lists: a non-const access would copy a shared list and lose its identity.
    x->channelTitles = lowerTitles(std::as_const(channels));
    x->movieTitles = lowerTitles(std::as_const(movies));
    x->seriesTitles = lowerTitles(std::as_const(series));
    x->channels = std::move(channels);
    x->movies = std::move(movies);
    x->series = std::move(series);
    return x;
}

bool SearchIndex::indexes(const ContentState& s) const
{
    return same(channels, s.channels) && same(movies, s.movies) && same(series, s.series);
}

SearchMatches searchMatches(const SearchIndex& index, const QString& text, const QSet<QString>& hidden)
{
    SearchMatches m;
    if (text.isEmpty())
        return m;
    const QString lower = text.toLower();
    const ContentList& movies = index.movies;
    if (index.size() < kSplitFrom) {
        m.channels = matching(std::as_const(index.channels), index.channelTitles, lower, hidden);
        m.movies = matching(movies, index.movieTitles, lower, hidden);
        m.series = matching(std::as_const(index.series), index.seriesTitles, lower, hidden);
        return m;
    }
    // The movies' second half on another thread while this one does the rest. (Waiting for it
    // runs it here when no thread has taken it yet.)
    const qsizetype half = movies.size() / 2;
    QFuture<std::vector<int>> second = QtConcurrent::run(
        [&movies, &index, &lower, &hidden, half] { return matching(movies, index.movieTitles, lower, hidden, half, movies.size()); });
    m.movies = matching(movies, index.movieTitles, lower, hidden, 0, half);
    m.channels = matching(std::as_const(index.channels), index.channelTitles, lower, hidden);
    m.series = matching(std::as_const(index.series), index.seriesTitles, lower, hidden);
    const std::vector<int> rest = second.result();
    m.movies.insert(m.movies.end(), rest.begin(), rest.end());
    return m;
}

SearchIndexCache::SearchIndexCache(ContentBloc* store, QObject* parent) : QObject(parent), m_store(store)
{
    connect(m_store, &BlocBase::stateChanged, this, &SearchIndexCache::prune);
}

SearchIndexCache::~SearchIndexCache()
{
    releaseOffThread(std::move(m_ready));
}

std::shared_ptr<const SearchIndex> SearchIndexCache::find()
{
    const ContentState& s = m_store->state();
    if (m_ready && m_ready->indexes(s))
        return m_ready;
    if (!m_computing) {
        m_computing = true;
        compute(s.channels, s.movies, s.series);
    }
    // A small catalogue's worker may be done before the computation is awaited: ready here already.
    return m_ready && m_ready->indexes(m_store->state()) ? m_ready : nullptr;
}

QCoro::Task<> SearchIndexCache::compute(ChannelList channels, ContentList movies, ContentList series)
{
    QPointer<SearchIndexCache> self(this);
    QFuture<std::shared_ptr<const SearchIndex>> job
        = QtConcurrent::run([channels, movies, series] { return SearchIndex::build(channels, movies, series); });
    std::shared_ptr<const SearchIndex> index = co_await job;
    if (!self) {
        releaseOffThread(std::move(index));
        co_return;
    }
    m_computing = false;
    if (!index->indexes(m_store->state())) {
        // The catalogue changed meanwhile: the index of the lists now held is made instead.
        releaseOffThread(std::move(index));
        find();
        co_return;
    }
    releaseOffThread(std::exchange(m_ready, std::move(index)));
    emit indexed();
}

void SearchIndexCache::prune()
{
    if (m_ready && !m_ready->indexes(m_store->state()))
        releaseOffThread(std::exchange(m_ready, nullptr));
}

} // namespace qiro
