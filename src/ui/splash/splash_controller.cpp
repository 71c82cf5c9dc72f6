#include "splash_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/theme_bloc.h"
#include "core/registry/service_registry.h"
#include "core/registry/session.h"
#include "core/repositories/playlist_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"

#include <QPointer>

namespace qiro {

SplashController::SplashController(QObject* parent) : QObject(parent)
{
    auto storage = service<StorageRepository>();
    session().macAddress = storage->getCoreData(keys::macAddress);
    session().deviceKey = storage->getCoreData(keys::deviceKey);
    m_macAddress = session().macAddress;
    m_deviceKey = session().deviceKey;
}

void SplashController::start()
{
    initInfo();
}

QCoro::Task<> SplashController::initInfo()
{
    QPointer<SplashController> self(this);
    const bool ok = co_await service<UtilRepository>()->getDeviceId();
    if (!self || !ok)
        co_return;
    AppStores* stores = AppStores::current();
    if (stores)
        stores->theme()->selectTheme(service<StorageRepository>()->getCoreData(keys::theme));
    auto loading = service<PlaylistRepository>()->load(stores);
    co_await loading;
}

} // namespace qiro
