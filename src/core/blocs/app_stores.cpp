#include "app_stores.h"

#include "core/blocs/content_bloc.h"
#include "core/blocs/episods_bloc.h"
#include "core/blocs/localization_bloc.h"
#include "core/blocs/playlist_bloc.h"
#include "core/blocs/theme_bloc.h"
#include "core/blocs/user_bloc.h"
#include "core/registry/service_registry.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/playlist_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/util_repository.h"

namespace qiro {

namespace {
AppStores* g_current = nullptr;
}

AppStores::AppStores(QObject* parent) : QObject(parent) { }

AppStores::~AppStores()
{
    if (g_current == this)
        g_current = nullptr;
}

AppStores* AppStores::current()
{
    return g_current;
}

void AppStores::setCurrent(AppStores* stores)
{
    g_current = stores;
}

LocalizationBloc* AppStores::localization()
{
    if (!m_localization)
        m_localization = new LocalizationBloc(service<StorageRepository>(), this);
    return m_localization;
}

ThemeBloc* AppStores::theme()
{
    if (!m_theme)
        m_theme = new ThemeBloc(service<StorageRepository>(), this);
    return m_theme;
}

PlayListBloc* AppStores::playlist()
{
    if (!m_playlist)
        m_playlist = new PlayListBloc(
            [](AppStores* context, QString id, bool fromSplash) { return service<PlaylistRepository>()->select(context, id, fromSplash); },
            this);
    return m_playlist;
}

EpisodsBloc* AppStores::episods()
{
    if (!m_episods)
        m_episods = new EpisodsBloc(service<UtilRepository>(), service<PlayerRepository>(), service<StorageRepository>(), this);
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
        m_content = new ContentBloc(service<PlayerRepository>(), service<StorageRepository>(), service<ContentRepository>(), this);
    return m_content;
}

} // namespace qiro
