#include "app_stores.h"

#include "core/blocs/localization_bloc.h"
#include "core/blocs/theme_bloc.h"
#include "core/registry/service_registry.h"
#include "core/repositories/storage_repository.h"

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

} // namespace qiro
