#pragma once

// Shared set-up of the tests: a temporary data folder, a fresh registry with the real repositories,
// a clean session and word table.

#include "core/registry/deployment_settings.h"
#include "core/registry/service_registry.h"
#include "core/registry/session.h"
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
        util = std::make_shared<UtilRepository>(storage, systemId);
        auto& r = ServiceRegistry::instance();
        r.registerInstance<StorageRepository>(storage);
        r.registerInstance<UtilRepository>(util);
        QVERIFY(QCoro::waitFor(storage->initCoreStorage()));
    }

    ~TestEnv()
    {
        storage->flush();
        if (auto c = storage->coreStore())
            c->close();
        if (auto p = storage->playlistStore())
            p->close();
        ServiceRegistry::instance().reset();
    }

    QTemporaryDir dir;
    std::shared_ptr<StorageRepository> storage;
    std::shared_ptr<UtilRepository> util;
};

} // namespace qiro::test
