/*
 * Keeps the screens' list models in step with the two catalogue stores. Changes arrive by two
 * paths: a state change runs follow(), which hands the published lists to the models, while
 * recordMarked carries one id and refreshes only that record. Each constructor connects both
 * signals and then calls follow() itself.
 */
#include "store_models.h"

#include "core/blocs/content_bloc.h"
#include "core/blocs/episods_bloc.h"

namespace qiro {

ContentStoreModels::ContentStoreModels(ContentBloc* store, QObject* parent) : QObject(parent), m_store(store)
{
    connect(store, &BlocBase::stateChanged, this, &ContentStoreModels::follow);
    connect(store, &ContentBloc::recordMarked, this, [this](ContentsType kind, const QString& id) {
        if (kind == ContentsType::movie)
            m_movies.refreshRecord(id);
        else if (kind == ContentsType::series)
            m_series.refreshRecord(id);
        else if (kind == ContentsType::channel)
            m_channels.refreshRecord(id);
    });
    // A store may already hold lists by now, and no signal will come for a state published
    // earlier.
    follow();
}

void ContentStoreModels::follow()
{
    const ContentState& s = m_store->state();
    m_movieCategories.setRecords(s.movieCategories);
    m_seriesCategories.setRecords(s.seriesCategories);
    m_channelCategories.setRecords(s.channelCategories);
    m_movies.setRecords(s.movies);
    m_series.setRecords(s.series);
    m_channels.setRecords(s.channels);
    // Clearing names no single record, so the marks of all rows are refreshed, after the models
    // have received this state's lists.
    if (s.status == ContentProcessStatus::CLEARED) {
        m_movies.refreshMarks();
        m_series.refreshMarks();
        m_channels.refreshMarks();
    }
}

EpisodsStoreModels::EpisodsStoreModels(EpisodsBloc* store, QObject* parent) : QObject(parent), m_store(store)
{
    connect(store, &BlocBase::stateChanged, this, &EpisodsStoreModels::follow);
    connect(store, &EpisodsBloc::recordMarked, this, [this](const QString& id) { m_episods.refreshRecord(id); });
    follow();
}

void EpisodsStoreModels::follow()
{
    m_seasons.setRecords(m_store->state().seasons);
    m_episods.setRecords(m_store->state().episods);
}

} // namespace qiro
