#include "registry_setup.h"

#include "core/registry/app_config.h"
#include "core/registry/service_registry.h"
#include "core/registry/session.h"
#include "core/registry/deployment_settings.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/data_encode_repository.h"
#include "core/repositories/playlist_repository.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/util_repository.h"

namespace qiro {

QCoro::Task<> setupRegistry()
{
    auto& r = ServiceRegistry::instance();
    r.registerSingletonAsync<AppConfig>([]() -> QCoro::Task<std::shared_ptr<AppConfig>> {
        auto config = AppConfig::instance();
        co_await config->init();
        co_return config;
    });
    r.registerLazySingleton<UtilRepository>(
        [] { return std::make_shared<UtilRepository>(service<StorageRepository>(), service<DataEncodeRepository>()); });
    r.registerLazySingleton<PlaylistRepository>([] {
        return std::make_shared<PlaylistRepository>(service<StorageRepository>(), service<UtilRepository>(), service<DataEncodeRepository>());
    });
    // The store folder is known by the time the storage is first looked up (after localDataPath is set).
    r.registerLazySingleton<StorageRepository>([] { return std::make_shared<StorageRepository>(session().localDataPath); });
    r.registerLazySingleton<PlayerRepository>(
        [] { return std::make_shared<PlayerRepository>(service<UtilRepository>(), service<StorageRepository>()); });
    r.registerLazySingleton<ContentRepository>(
        [] { return std::make_shared<ContentRepository>(service<StorageRepository>(), service<UtilRepository>()); });
    r.registerLazySingleton<DataEncodeRepository>(
        [] { return std::make_shared<DataEncodeRepository>(DeploymentSettings::current().alphabet); });
    auto ready = r.allReady();
    co_await ready;
}

} // namespace qiro
