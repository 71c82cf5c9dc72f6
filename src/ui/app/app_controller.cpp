#include "app_controller.h"

#include "core/blocs/app_stores.h"

namespace qiro {

void AppController::attach(AppStores& stores)
{
    connect(&stores, &AppStores::homeRequested, this, &AppController::homeRequested);
}

} // namespace qiro
