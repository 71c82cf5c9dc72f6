// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/blocs/bloc.h"
#include "core/models/catalogue.h"
#include "core/net/json_doc.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace qiro {

class AppStores;
class PlayerRepository;
class StorageRepository;
class UtilRepository;
struct Session;

enum class EpisodsProcessStatus { INIT, LOADING, LOADED, FAILED, SEARCH, LIKE, LIKED, WATCH, WATCHED, SELECTED_EPISOD, SELECTED_SEASON };

// Holds what the detail screen shows. The season and episode lists are filled together, while the
// two indexes are only positions into lists and mean nothing once those lists are replaced.
struct EpisodsState {
    EpisodsProcessStatus status = EpisodsProcessStatus::INIT;
    SeasonList seasons;
    // Episodes of all the seasons in one flat list; selectedSeasonEpisods() picks out those of one
    // season.
    EpisodList episods;
    QString searchTitle;
    int selectedSeasonIndex = 0;
    int selectedEpisodIndex = -1;

    // The episodes of the selected season, in store order.
    EpisodList selectedSeasonEpisods() const
    {
        EpisodList out;
        // This also covers the state before loading: index 0 with no seasons is already out of
        // range, so the result is empty.
        if (selectedSeasonIndex < 0 || selectedSeasonIndex >= seasons.size())
            return out;
        // Episodes are tied to a season by its number text, not by its position. With seasons "0"
        // and "1", index 1 selects the episodes whose season is exactly "1".
        const QString& number = seasons[selectedSeasonIndex]->number;
        for (const auto& e : episods)
            if (e->season == number)
                out << e;
        return out;
    }

    // The two indexes take no part.
    bool operator==(const EpisodsState& o) const
    {
        // Two states that differ only in a selected index compare equal, so code that compares
        // states can notice a selection only through another field, such as `status`.
        return status == o.status && seasons == o.seasons && episods == o.episods && searchTitle == o.searchTitle;
    }
};

struct LoadEpisods {
    std::shared_ptr<ContentModel> content;
    JsonDoc details;
};
// The event does not own `context`. onWatched is a coroutine, so the pointer has to stay valid for
// as long as the handling uses it.
struct WatchedEpisod {
    AppStores* context;
    QString key;
};
struct LikedEpisod {
    AppStores* context;
    QString key;
    bool liked;
};
struct AddToContinueEpisods {
    QString key;
    double progress;
};
struct SelectEpisod {
    bool isSeason;
    int index;
};
struct SearchEpisodsTitle {
    QString title;
};
// Carries no data: its type alone picks the `add` overload.
struct ClearEpisods { };

// The seasons and episodes of the series open on the detail screen.
class EpisodsBloc : public Bloc<EpisodsState> {
    Q_OBJECT
public:
    EpisodsBloc(std::shared_ptr<UtilRepository> util, std::shared_ptr<PlayerRepository> player, std::shared_ptr<StorageRepository> storage,
                std::shared_ptr<Session> session, QObject* parent = nullptr);

    void add(LoadEpisods e);
    void add(WatchedEpisod e);
    void add(LikedEpisod e);
    void add(AddToContinueEpisods e);
    void add(SelectEpisod e);
    void add(SearchEpisodsTitle e);
    void add(ClearEpisods e);

    // The named methods from here to clear() only wrap their arguments in an event and pass it to
    // `add`, so both ways of calling take the same path.
    void loadEpisods(std::shared_ptr<ContentModel> content, JsonDoc details) { add(LoadEpisods {std::move(content), std::move(details)}); }
    void watched(AppStores* context, const QString& key) { add(WatchedEpisod {context, key}); }
    void liked(AppStores* context, const QString& key, bool liked) { add(LikedEpisod {context, key, liked}); }
    void addToContinueEpisods(const QString& key, double progress) { add(AddToContinueEpisods {key, progress}); }
    void selectEpisod(bool isSeason, int index) { add(SelectEpisod {isSeason, index}); }
    void searchTitle(const QString& title) { add(SearchEpisodsTitle {title}); }
    void clear() { add(ClearEpisods {}); }

    // Check `error` before using the lists. The function that returns this is static and gets the
    // marks as arguments, so it needs no bloc instance.
    struct Built {
        SeasonList seasons;
        EpisodList episods;
        QString error; // not empty: the answer could not be read
    };
    // The Xtream answer of "get_series_info" turned into seasons and episodes with their marks.
    static Built buildFromDetails(const ContentModel& series, const JsonDoc& details, const QStringList& favorites,
                                  const QStringList& watched, const QString& continueList, const QString& seasonWord);

signals:
    // Names one episode whose marks changed. EpisodsStoreModels listens to it and refreshes that
    // row without waiting for a new list.
    void recordMarked(const QString& episodId);

private:
    // The handlers take their event by value because a coroutine keeps its own copy of such a
    // parameter; a reference could dangle after the first suspension.
    QCoro::Task<> onWatched(WatchedEpisod e);
    QCoro::Task<> onLiked(LikedEpisod e);
    QCoro::Task<> onContinue(AddToContinueEpisods e);
    QCoro::Task<> onSelect(SelectEpisod e);

    // Shared ownership keeps these objects alive at least as long as the bloc.
    std::shared_ptr<UtilRepository> m_util;
    std::shared_ptr<PlayerRepository> m_player;
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<Session> m_session;
};

} // namespace qiro
