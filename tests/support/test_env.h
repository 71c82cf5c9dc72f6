// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Shared set-up of the tests: a temporary data folder, the real repositories made in it and wired
// as the program wires them, and a fresh session.

#include "core/registry/deployment_settings.h"
#include "core/registry/services.h"
#include "core/registry/session.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/data_encode_repository.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/playlist_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/util_repository.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace qiro::test {

inline const QString kTestPortal = QStringLiteral("https://portal.qiro-service.invalid");

class TestEnv {
public:
    // Makes every repository over a store folder of its own; opens the core store.
    explicit TestEnv(std::function<QString()> systemId = [] { return QStringLiteral("0123ABCD-0000-4000-8000-00000000BEEF"); })
        : m_systemId(std::move(systemId))
    {
        DeploymentSettings d;
        d.alphabet = DeploymentSettings::defaultAlphabet();
        d.defaultParentalPin = QStringLiteral("8053");
        d.portalUrl = kTestPortal;
        DeploymentSettings::setCurrent(d);
        make();
    }

    ~TestEnv() { stop(); }

    // As the program's next start: everything made anew over the same folder.
    void restart()
    {
        stop();
        make();
    }

    Services services() const { return Services {session, storage, encode, util, playlists, player, content}; }

private:
    void make()
    {
        session = std::make_shared<Session>();
        session->localDataPath = dir.path() + QStringLiteral("/localData");
        const DeploymentSettings& d = DeploymentSettings::current();
        storage = std::make_shared<StorageRepository>(session->localDataPath);
        encode = std::make_shared<DataEncodeRepository>(d.alphabet);
        util = std::make_shared<UtilRepository>(storage, encode, session, m_systemId);
        player = std::make_shared<PlayerRepository>(util, storage, session);
        content = std::make_shared<ContentRepository>(storage, util, session);
        playlists = std::make_shared<PlaylistRepository>(storage, util, encode, session, d.portalUrl);
        QVERIFY(QCoro::waitFor(storage->initCoreStorage()));
    }
    void stop()
    {
        playlists.reset();
        content.reset();
        player.reset();
        storage->flush();
        for (const QString& name : storage->openStoreNames())
            QCoro::waitFor(storage->closeStore(name));
    }

public:
    QTemporaryDir dir;
    std::shared_ptr<Session> session;
    std::shared_ptr<StorageRepository> storage;
    std::shared_ptr<DataEncodeRepository> encode;
    std::shared_ptr<UtilRepository> util;
    std::shared_ptr<PlayerRepository> player;
    std::shared_ptr<ContentRepository> content;
    std::shared_ptr<PlaylistRepository> playlists;

private:
    std::function<QString()> m_systemId;
};

} // namespace qiro::test
