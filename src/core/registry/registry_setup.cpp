// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "registry_setup.h"

#include "core/registry/app_config.h"
#include "core/registry/deployment_settings.h"
#include "core/registry/service_registry.h"
#include "core/registry/services.h"
#include "core/registry/session.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/data_encode_repository.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/playlist_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/util_repository.h"

namespace qiro {

// The coroutine holds the registry by reference across its await, and the lazy factories keep its
// address after that, so the registry must stay where it is for as long as anything is looked up
// in it.
QCoro::Task<> setupRegistry(ServiceRegistry& r, std::shared_ptr<Session> session)
{
    // The factory starts inside this call, but looking AppConfig up throws "service not ready"
    // until init() has finished and the instance is stored.
    r.registerSingletonAsync<AppConfig>([]() -> QCoro::Task<std::shared_ptr<AppConfig>> {
        auto config = AppConfig::instance();
        co_await config->init();
        co_return config;
    });
    r.registerInstance<Session>(std::move(session));
    ServiceRegistry* reg = &r;
    // The lazy factories may be registered in any order, since each runs only at its first lookup:
    // this one names StorageRepository, which is registered further down. Two factories that
    // needed each other would recurse without end.
    r.registerLazySingleton<UtilRepository>([reg] {
        return std::make_shared<UtilRepository>(reg->get<StorageRepository>(), reg->get<DataEncodeRepository>(), reg->get<Session>());
    });
    // The portal address is read when the factory runs, so the deployment settings must be set
    // before the first lookup.
    r.registerLazySingleton<PlaylistRepository>([reg] {
        return std::make_shared<PlaylistRepository>(reg->get<StorageRepository>(), reg->get<UtilRepository>(),
                                                    reg->get<DataEncodeRepository>(), reg->get<Session>(),
                                                    DeploymentSettings::current().portalUrl);
    });
    // The store folder is known by the time the storage is first looked up (after localDataPath is set).
    r.registerLazySingleton<StorageRepository>([reg] { return std::make_shared<StorageRepository>(reg->get<Session>()->localDataPath); });
    r.registerLazySingleton<PlayerRepository>([reg] {
        return std::make_shared<PlayerRepository>(reg->get<UtilRepository>(), reg->get<StorageRepository>(), reg->get<Session>());
    });
    r.registerLazySingleton<ContentRepository>([reg] {
        return std::make_shared<ContentRepository>(reg->get<StorageRepository>(), reg->get<UtilRepository>(), reg->get<Session>());
    });
    r.registerLazySingleton<DataEncodeRepository>(
        [] { return std::make_shared<DataEncodeRepository>(DeploymentSettings::current().alphabet); });
    // Only AppConfig is awaited here; the lazy repositories are still not built when this
    // completes.
    auto ready = r.allReady();
    co_await ready;
}

// Each get() builds whatever its factory asks for first, so localDataPath must be set by now: the
// storage lookup passes it on. A type that was not registered throws std::logic_error.
Services Services::from(ServiceRegistry& r)
{
    Services s;
    s.session = r.get<Session>();
    s.storage = r.get<StorageRepository>();
    s.encode = r.get<DataEncodeRepository>();
    s.util = r.get<UtilRepository>();
    s.playlists = r.get<PlaylistRepository>();
    s.player = r.get<PlayerRepository>();
    s.content = r.get<ContentRepository>();
    return s;
}

} // namespace qiro
