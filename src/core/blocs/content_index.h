// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the browsing screens need to filter and sort a movie or series list of 100,000 records
// within a frame: the records' category groups, their lower-case titles side by side, and the four
// sorted orders. Computed once per list on a worker (the records' titles, added times and ratings never
// change), kept while the content store holds the list.

#include "core/models/catalogue.h"
#include "core/util/off_thread.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <array>
#include <memory>
#include <vector>

namespace qiro {

class ContentBloc;

// The orders a movie or series list can be shown in (the positions are the sort dialog's).
enum class ContentSort { Default, Added, TitleAscending, TitleDescending, Rating };
inline constexpr int kContentSortCount = 5;

struct ContentIndex {
    ContentList records; // the list indexed, held so that its identity cannot pass to another list
    // records[i]->title in lower case (searchForm), side by side for the search pass and the title
    // orders: searching them for the lower-cased text is the rule itself, and an order of magnitude faster on 100,000 titles than
    // a case-insensitive search of the titles (25-35 ms measured here for a text of 4 letters).
    QList<QString> lowerTitles;
    QStringList groupIds; // the distinct category ids, in order of first appearance
    QHash<QString, int> groupOf; // category id → position in groupIds
    std::vector<int> group; // per record: its category's position in groupIds
    std::vector<int> groupSizes; // per group: how many records it holds
    // Per sort mode, the record positions in that order; empty for Default (the store's order).
    // Added and Rating put the records whose added time is not an integer, or whose rating is not
    // a number, after all others, in store order.
    std::array<std::vector<int>, kContentSortCount> orders;

    static std::shared_ptr<const ContentIndex> build(ContentList records);
    bool indexes(const ContentList& list) const { return list.size() == records.size() && list.constData() == records.constData(); }
    // The positions of `sort`'s order, or nullptr for the store's order.
    const std::vector<int>* order(ContentSort sort) const
    {
        return sort == ContentSort::Default ? nullptr : &orders[static_cast<std::size_t>(sort)];
    }
};

// The content indexes of one content store: computed on a worker when first asked for, kept while
// the store holds their lists, released off the UI thread (a 100,000-record index holds that many
// strings).
class ContentIndexCache : public QObject {
    Q_OBJECT
public:
    explicit ContentIndexCache(ContentBloc* store, QObject* parent = nullptr);
    ~ContentIndexCache() override;

    // The index of `records` once computed; until then nullptr, and its computation is started
    // (one per list) and `indexed` follows.
    std::shared_ptr<const ContentIndex> find(const ContentList& records);

signals:
    void indexed();

private:
    QCoro::Task<> compute(ContentList records);
    void prune();
    std::shared_ptr<const ContentIndex> ready(const ContentList& records) const;

    ContentBloc* m_store;
    QList<std::shared_ptr<const ContentIndex>> m_ready;
    QList<ContentList> m_pending;
};

} // namespace qiro
