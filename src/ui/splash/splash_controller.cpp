#include "splash_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/theme_bloc.h"
#include "core/registry/session.h"
#include "core/repositories/playlist_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"

#include <QPointer>

namespace qiro {

void SplashController::attach(AppStores& stores)
{
    const Services& s = stores.services();
    s.playlists->restoreIdentity();
    m_macAddress = s.session->macAddress;
    m_deviceKey = s.session->deviceKey;
}

void SplashController::start()
{
    initInfo();
}

QCoro::Task<> SplashController::initInfo()
{
    QPointer<SplashController> self(this);
    QPointer<AppStores> stores(ScreenController::stores());
    if (!stores)
        co_return;
    const Services services = stores->services();
    auto identifying = services.util->getDeviceId();
    const bool ok = co_await identifying;
    if (!self || !stores || !ok)
        co_return;
    stores->theme()->selectTheme(services.storage->getCoreData(keys::theme));
    auto loading = services.playlists->load(stores);
    co_await loading;
}

} // namespace qiro
