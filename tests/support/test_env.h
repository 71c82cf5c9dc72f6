#pragma once

// Shared set-up of the tests: a temporary data folder, a fresh registry with the real repositories,
// a clean session and word table.

#include "core/registry/deployment_settings.h"
#include "core/registry/service_registry.h"
#include "core/registry/session.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/data_encode_repository.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/playlist_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/util_repository.h"
#include "core/util/language_strings.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace qiro::test {

class TestEnv {
public:
    // Registers StorageRepository (in a new temporary folder) and UtilRepository; opens the core store.
    explicit TestEnv(std::function<QString()> systemId = [] { return QStringLiteral("0123ABCD-0000-4000-8000-00000000BEEF"); })
    {
        ServiceRegistry::instance().reset();
        session() = Session {};
        LanguageStrings::data().clear();
        DeploymentSettings d;
        d.alphabet = DeploymentSettings::defaultAlphabet();
        d.defaultParentalPin = QStringLiteral("8053");
        DeploymentSettings::setCurrent(d);
        session().localDataPath = dir.path() + QStringLiteral("/localData");
        storage = std::make_shared<StorageRepository>(session().localDataPath);
        encode = std::make_shared<DataEncodeRepository>(d.alphabet);
        util = std::make_shared<UtilRepository>(storage, encode, systemId);
        player = std::make_shared<PlayerRepository>(util, storage);
        content = std::make_shared<ContentRepository>(storage, util);
        playlists = std::make_shared<PlaylistRepository>(storage, util, encode);
        auto& r = ServiceRegistry::instance();
        r.registerInstance<StorageRepository>(storage);
        r.registerInstance<UtilRepository>(util);
        r.registerInstance<DataEncodeRepository>(encode);
        r.registerInstance<PlayerRepository>(player);
        r.registerInstance<ContentRepository>(content);
        r.registerInstance<PlaylistRepository>(playlists);
        QVERIFY(QCoro::waitFor(storage->initCoreStorage()));
    }

    ~TestEnv()
    {
        playlists.reset();
        content.reset();
        player.reset();
        storage->flush();
        if (auto c = storage->coreStore())
            c->close();
        if (auto p = storage->playlistStore())
            p->close();
        ServiceRegistry::instance().reset();
    }

    QTemporaryDir dir;
    std::shared_ptr<StorageRepository> storage;
    std::shared_ptr<DataEncodeRepository> encode;
    std::shared_ptr<UtilRepository> util;
    std::shared_ptr<PlayerRepository> player;
    std::shared_ptr<ContentRepository> content;
    std::shared_ptr<PlaylistRepository> playlists;
};

} // namespace qiro::test
