// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app_stores.h"

#include "core/blocs/content_bloc.h"
#include "core/blocs/content_index.h"
#include "core/blocs/search_index.h"
#include "core/blocs/episods_bloc.h"
#include "core/blocs/localization_bloc.h"
#include "core/blocs/playlist_bloc.h"
#include "core/blocs/theme_bloc.h"
#include "core/blocs/user_bloc.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/playlist_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/util_repository.h"

namespace qiro {

AppStores::AppStores(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) { }

// The stores are children of this object, so QObject's destructor deletes them, after m_services
// is already gone; a store's own destructor must not come back to services().
AppStores::~AppStores() = default;

LocalizationBloc* AppStores::localization()
{
    // Each accessor below builds its store on the first call and returns that same pointer from
    // then on; the null check is what keeps a second instance from appearing.
    if (!m_localization)
        m_localization = new LocalizationBloc(m_services.storage, m_services.util, this);
    return m_localization;
}

ThemeBloc* AppStores::theme()
{
    if (!m_theme)
        m_theme = new ThemeBloc(m_services.storage, this);
    return m_theme;
}

PlayListBloc* AppStores::playlist()
{
    // The store gets the selection as a callback that keeps its own copy of the playlists handle;
    // the context arrives with each call, and playlistSelected passes this object as that context.
    if (!m_playlist)
        m_playlist = new PlayListBloc([repo = m_services.playlists](PlaylistContext* context, QString id,
                                                                    bool fromSplash) { return repo->select(context, id, fromSplash); },
                                      this);
    return m_playlist;
}

EpisodsBloc* AppStores::episods()
{
    if (!m_episods)
        m_episods = new EpisodsBloc(m_services.util, m_services.player, m_services.storage, m_services.session, this);
    return m_episods;
}

UserBloc* AppStores::user()
{
    if (!m_user)
        m_user = new UserBloc(this);
    return m_user;
}

ContentBloc* AppStores::content()
{
    if (!m_content)
        m_content = new ContentBloc(m_services.player, m_services.storage, m_services.content, this);
    return m_content;
}

ContentIndexCache* AppStores::contentIndex()
{
    // Going through content() builds the content store first if need be, and ties this cache and
    // the search one to the same instance.
    if (!m_contentIndex)
        m_contentIndex = new ContentIndexCache(content(), this);
    return m_contentIndex;
}

SearchIndexCache* AppStores::searchIndex()
{
    if (!m_searchIndex)
        m_searchIndex = new SearchIndexCache(content(), this);
    return m_searchIndex;
}

// A const read creates nothing: until something has called playlist(), the list is empty and no id
// is selected.
PlayLists AppStores::playlists() const { return m_playlist ? m_playlist->state().list() : PlayLists {}; }

std::optional<QString> AppStores::selectedPlaylistId() const { return m_playlist ? m_playlist->state().selectedPlaylistId : std::nullopt; }

// Unlike the two reads above, the changes go through the accessors, so a store that no screen has
// read yet is created here and does not miss the update.
void AppStores::playlistsUpdated(PlayLists playlists) { playlist()->updatePlayList(std::move(playlists)); }

void AppStores::playlistSelected(const QString& id, bool fromSplash) { playlist()->selectPlayList(this, id, fromSplash); }

void AppStores::loadCatalogue(const QString& m3uUrl) { content()->loadContents(m3uUrl); }

void AppStores::clearCatalogue() { content()->clear(); }

void AppStores::expiryUpdated(const QString& expDate) { user()->updateExpired(expDate); }

void AppStores::homeDue() { emit homeRequested(); }

} // namespace qiro
