// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the search screen needs to match a text against a whole catalogue (100,000 movies, 10,000
// series, 20,000 channels) within a frame: the three lists' titles in lower case, made once per
// catalogue on a worker, and the matching itself (about a millisecond for that catalogue).

#include "core/models/catalogue.h"
#include "core/models/hidden_categories.h"

#include <QObject>
#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

namespace qiro {

class ContentBloc;
struct ContentState;

struct SearchIndex {
    // The lists indexed, held so that their identity cannot pass to other lists.
    ChannelList channels;
    ContentList movies;
    ContentList series;

    // One list's titles in lower case, in UTF-8, one after the other, each ended by a zero byte:
    // matching scans one block of memory instead of visiting 100,000 strings. (A UTF-8 text
    // contains another exactly when their characters do.)
    struct Titles {
        QByteArray text;
        std::vector<int> starts; // where each title begins in `text`
        std::vector<int> categories; // each record's category, as a position in `categoryIds`
    };
    Titles channelTitles, movieTitles, seriesTitles;
    QStringList categoryIds; // every category id of each of the three lists, once per kind
    std::vector<ContentsType> categoryKinds; // the kind of each of `categoryIds`

    static std::shared_ptr<const SearchIndex> build(ChannelList channels, ContentList movies, ContentList series);
    bool indexes(const ContentState& s) const;
    qsizetype size() const { return channels.size() + movies.size() + series.size(); }
    // Per position of `categoryIds`: whether that category is hidden. Empty when none is.
    std::vector<char> hiddenCategories(const HiddenCategories& hidden) const;
};

// Positions in the index's lists of the records whose lower-cased title contains `text` (in lower
// case), in store order, records of the hidden categories left out. An empty text matches nothing.
struct SearchMatches {
    std::vector<int> channels, movies, series;
};
SearchMatches searchMatches(const SearchIndex& index, const QString& text, const std::vector<char>& hiddenCategories);
inline SearchMatches searchMatches(const SearchIndex& index, const QString& text, const HiddenCategories& hidden)
{
    return searchMatches(index, text, index.hiddenCategories(hidden));
}

// The search index of the content store's current catalogue: computed on a worker when first asked
// for, kept while the store holds those lists.
class SearchIndexCache : public QObject {
    Q_OBJECT
public:
    explicit SearchIndexCache(ContentBloc* store, QObject* parent = nullptr);
    ~SearchIndexCache() override;

    // The index of the store's current lists once computed; until then nullptr, its computation is
    // started (once) and `indexed` follows.
    std::shared_ptr<const SearchIndex> find();

signals:
    void indexed();

private:
    QCoro::Task<> compute(ChannelList channels, ContentList movies, ContentList series);
    void prune();

    ContentBloc* m_store;
    std::shared_ptr<const SearchIndex> m_ready;
    bool m_computing = false;
};

} // namespace qiro
