// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "content_index.h"

#include "core/blocs/content_bloc.h"
#include "core/models/title_search.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qiro {

namespace {

// The records with a usable key sorted by it (ties keep store order), then the others in store order.
template<class Keys, class Before>
std::vector<int> orderBy(const Keys& key, const std::vector<char>& usable, Before before)
{
    std::vector<int> out;
    out.reserve(key.size());
    for (int i = 0; i < static_cast<int>(key.size()); ++i)
        if (usable[i])
            out.push_back(i);
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return before(key[a], key[b]); });
    for (int i = 0; i < static_cast<int>(key.size()); ++i)
        if (!usable[i])
            out.push_back(i);
    return out;
}

} // namespace

std::shared_ptr<const ContentIndex> ContentIndex::build(ContentList records)
{
    auto x = std::make_shared<ContentIndex>();
    const auto n = static_cast<std::size_t>(records.size());
    x->lowerTitles.reserve(records.size());
    x->group.resize(n);
    std::vector<qint64> added(n);
    std::vector<double> rating(n);
    std::vector<char> addedOk(n), ratingOk(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Read through a const list: a non-const access would copy the shared list and lose its identity.
        const ContentModel& r = *std::as_const(records)[static_cast<qsizetype>(i)];
        x->lowerTitles << searchForm(r.title);
        auto g = x->groupOf.constFind(r.categoryId);
        if (g == x->groupOf.constEnd()) {
            g = x->groupOf.insert(r.categoryId, static_cast<int>(x->groupIds.size()));
            x->groupIds << r.categoryId;
            x->groupSizes.push_back(0);
        }
        x->group[i] = *g;
        ++x->groupSizes[static_cast<std::size_t>(*g)];
        bool ok = false;
        added[i] = QByteArrayView(r.addedAt.utf8()).toLongLong(&ok);
        addedOk[i] = ok;
        rating[i] = r.rating.toDouble(&ok);
        ratingOk[i] = ok && !std::isnan(rating[i]);
    }
    const std::vector<char> every(n, 1);
    // Titles compare by their UTF-16 code units, as QString's ordering does.
    const QList<QString>& lower = x->lowerTitles;
    x->orders[static_cast<std::size_t>(ContentSort::TitleAscending)] = orderBy(lower, every, std::less<QString>());
    x->orders[static_cast<std::size_t>(ContentSort::TitleDescending)] = orderBy(lower, every, std::greater<QString>());
    x->orders[static_cast<std::size_t>(ContentSort::Added)] = orderBy(added, addedOk, std::less<qint64>());
    x->orders[static_cast<std::size_t>(ContentSort::Rating)] = orderBy(rating, ratingOk, std::greater<double>());
    x->records = std::move(records);
    return x;
}

ContentIndexCache::ContentIndexCache(ContentBloc* store, QObject* parent) : QObject(parent), m_store(store)
{
    connect(m_store, &BlocBase::stateChanged, this, &ContentIndexCache::prune);
}

ContentIndexCache::~ContentIndexCache()
{
    for (auto& index : m_ready)
        releaseOffThread(std::move(index));
}

std::shared_ptr<const ContentIndex> ContentIndexCache::ready(const ContentList& records) const
{
    for (const auto& index : std::as_const(m_ready))
        if (index->indexes(records))
            return index;
    return nullptr;
}

std::shared_ptr<const ContentIndex> ContentIndexCache::find(const ContentList& records)
{
    if (auto index = ready(records))
        return index;
    if (records.isEmpty()) {
        static const std::shared_ptr<const ContentIndex> empty = ContentIndex::build({});
        return empty;
    }
    for (const auto& pending : std::as_const(m_pending))
        if (pending.size() == records.size() && pending.constData() == records.constData())
            return nullptr;
    m_pending << records;
    compute(records);
    // A small list's worker may be done before the computation is awaited: it is then ready here
    // already (and `indexed` has been sent from inside this call).
    return ready(records);
}

QCoro::Task<> ContentIndexCache::compute(ContentList records)
{
    QPointer<ContentIndexCache> self(this);
    QFuture<std::shared_ptr<const ContentIndex>> job = QtConcurrent::run([records] { return ContentIndex::build(records); });
    std::shared_ptr<const ContentIndex> index = co_await job;
    if (!self) {
        releaseOffThread(std::move(index));
        co_return;
    }
    m_pending.removeIf([&](const ContentList& l) { return l.constData() == records.constData() && l.size() == records.size(); });
    const ContentState& s = m_store->state();
    // A list the store has let go of meanwhile is not kept: nobody shows it any more.
    if (!index->indexes(s.movies) && !index->indexes(s.series)) {
        releaseOffThread(std::move(index));
        releaseOffThread(std::move(records));
        co_return;
    }
    m_ready << std::move(index);
    emit indexed();
}

void ContentIndexCache::prune()
{
    const ContentState& s = m_store->state();
    for (qsizetype i = m_ready.size() - 1; i >= 0; --i)
        if (!m_ready[i]->indexes(s.movies) && !m_ready[i]->indexes(s.series))
            releaseOffThread(m_ready.takeAt(i));
}

} // namespace qiro
