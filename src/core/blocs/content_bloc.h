// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/blocs/bloc.h"
#include "core/m3u/m3u_parser.h"
#include "core/models/catalogue.h"

#include <QCoro/QCoroTask>

#include <array>
#include <memory>

namespace qiro {

class AppStores;
class ContentRepository;
class PlayerRepository;
class StorageRepository;

enum class ContentProcessStatus {
    INIT,
    LOADING,
    LOADED,
    SEARCH,
    SEARCHED,
    LIKE,
    LIKED,
    WATCH,
    WATCHED,
    SELECTED_CATEGORY,
    SELECTED_CONTENT,
    SELECT_PROGRAM,
    SELECTED_PROGRAM,
    CLEAR,
    CLEARED,
};

struct ContentState {
    ContentProcessStatus status = ContentProcessStatus::INIT;
    CategoryList movieCategories;
    CategoryList seriesCategories;
    CategoryList channelCategories;
    ContentList movies;
    ContentList series;
    ChannelList channels;
    QString searchTitle;
    QString secondSearchTitle;
    int selectedChannelCategoryIndex = -1;
    int selectedChannelIndex = -1;
    int selectedProgramIndex = -1;

    // Records compare by identity; the second search text and the programme index take no part.
    bool operator==(const ContentState& o) const
    {
        return status == o.status && movieCategories == o.movieCategories && seriesCategories == o.seriesCategories
            && channelCategories == o.channelCategories && movies == o.movies && series == o.series && channels == o.channels
            && searchTitle == o.searchTitle && selectedChannelCategoryIndex == o.selectedChannelCategoryIndex
            && selectedChannelIndex == o.selectedChannelIndex;
    }
};

struct LoadContents {
    QString m3uUrl;
};
struct WatchedContent {
    ContentsType contentType;
    QString id;
};
struct LikedContent {
    ContentsType contentType;
    QString id;
    bool liked;
};
struct AddToContinueMovies {
    QString id;
    double progress;
};
struct SearchContentTitle {
    bool isPrimary;
    QString title;
};
struct ClearContentSearch {
    bool isPrimary;
};
struct SelectChannel {
    bool isCategory;
    int index;
};
struct SelectProgram {
    int index;
};
struct ClearContents { };
struct ClearLocalContent {
    AppStores* context;
    ContentsType contentType;
};

// The catalogue of the selected playlist, the search texts and the live TV selection.
class ContentBloc : public Bloc<ContentState> {
    Q_OBJECT
public:
    ContentBloc(std::shared_ptr<PlayerRepository> player, std::shared_ptr<StorageRepository> storage,
                std::shared_ptr<ContentRepository> content, QObject* parent = nullptr);

    void add(LoadContents e);
    void add(WatchedContent e);
    void add(LikedContent e);
    void add(AddToContinueMovies e);
    void add(SearchContentTitle e);
    void add(ClearContentSearch e);
    void add(SelectChannel e);
    void add(SelectProgram e);
    void add(ClearContents e);
    void add(ClearLocalContent e);

    void loadContents(const QString& m3uUrl = {}) { add(LoadContents {m3uUrl}); }
    void watched(ContentsType kind, const QString& id) { add(WatchedContent {kind, id}); }
    void liked(ContentsType kind, const QString& id, bool liked) { add(LikedContent {kind, id, liked}); }
    void addToContinueMovies(const QString& id, double progress) { add(AddToContinueMovies {id, progress}); }
    void searchTitle(bool isPrimary, const QString& title) { add(SearchContentTitle {isPrimary, title}); }
    void clearSearch(bool isPrimary) { add(ClearContentSearch {isPrimary}); }
    void selectChannel(bool isCategory, int index) { add(SelectChannel {isCategory, index}); }
    void selectProgram(int index) { add(SelectProgram {index}); }
    void clear() { add(ClearContents {}); }
    void clearLocalContent(AppStores* context, ContentsType kind) { add(ClearLocalContent {context, kind}); }

signals:
    // A mark of one record changed in place (screens refresh that row instead of the whole list).
    void recordMarked(qiro::ContentsType kind, const QString& id);

private:
    QCoro::Task<> onLoad(LoadContents e);
    QCoro::Task<> onWatched(WatchedContent e);
    QCoro::Task<> onLiked(LikedContent e);
    QCoro::Task<> onContinue(AddToContinueMovies e);
    // Publishes the searching state and waits out the typing pause: true when this edit is still
    // the latest of its search field and the store is still there.
    QCoro::Task<bool> searchPause(bool primary);
    QCoro::Task<> onSearch(SearchContentTitle e);
    QCoro::Task<> onClearSearch(ClearContentSearch e);
    QCoro::Task<> onClearLocal(ClearLocalContent e);

    std::shared_ptr<PlayerRepository> m_player;
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<ContentRepository> m_content;
    // Counts the edits of each search text (second, primary): only the latest one is published.
    std::array<quint64, 2> m_searchEdits {};
};

} // namespace qiro
