/*
 * Gives the screens list models that stay the same objects while their contents change. Each
 * wrapper owns its models as members and exposes their addresses as constant properties, so a view
 * can bind once. Data flows one way, from the store's state through the private follow() into the
 * models.
 */
#pragma once

// The read side of the catalogue stores for the screens: list models that follow the published
// states (holding the stores' own lists) and refresh the rows whose marks change.

#include "core/models/record_list_model.h"

#include <QObject>

namespace qiro {

class ContentBloc;
class EpisodsBloc;

class ContentStoreModels : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractListModel* movieCategories READ movieCategories CONSTANT)
    Q_PROPERTY(QAbstractListModel* seriesCategories READ seriesCategories CONSTANT)
    Q_PROPERTY(QAbstractListModel* channelCategories READ channelCategories CONSTANT)
    Q_PROPERTY(QAbstractListModel* movies READ movies CONSTANT)
    Q_PROPERTY(QAbstractListModel* series READ series CONSTANT)
    Q_PROPERTY(QAbstractListModel* channels READ channels CONSTANT)
public:
    // `store` must not be null: the constructor connects to it and reads its state at once.
    explicit ContentStoreModels(ContentBloc* store, QObject* parent = nullptr);

    // The models are members, so the pointers returned here and below stay valid only as long as
    // this object, and callers must not delete them.
    CategoryListModel* movieCategories() { return &m_movieCategories; }
    CategoryListModel* seriesCategories() { return &m_seriesCategories; }
    CategoryListModel* channelCategories() { return &m_channelCategories; }
    ContentListModel* movies() { return &m_movies; }
    ContentListModel* series() { return &m_series; }
    ChannelListModel* channels() { return &m_channels; }

private:
    void follow();

    // Not owned; follow() reads the current state through it.
    ContentBloc* m_store;
    CategoryListModel m_movieCategories, m_seriesCategories, m_channelCategories;
    ContentListModel m_movies, m_series;
    ChannelListModel m_channels;
};

class EpisodsStoreModels : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractListModel* seasons READ seasons CONSTANT)
    Q_PROPERTY(QAbstractListModel* episods READ episods CONSTANT)
public:
    explicit EpisodsStoreModels(EpisodsBloc* store, QObject* parent = nullptr);
    SeasonListModel* seasons() { return &m_seasons; }
    // Holds the episodes of all seasons as the state does, not just those of the selected season.
    EpisodListModel* episods() { return &m_episods; }

private:
    void follow();

    EpisodsBloc* m_store;
    SeasonListModel m_seasons;
    EpisodListModel m_episods;
};

} // namespace qiro
