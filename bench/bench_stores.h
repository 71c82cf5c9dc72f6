// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The devserver on 127.0.0.1 with a catalogue of the given size, and the program's stores over a
// temporary data folder, loaded from it: what the screen benchmarks start from.

#include "stall_watch.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/registry/deployment_settings.h"
#include "core/registry/session.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/data_encode_repository.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/playlist_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/util_repository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <memory>

namespace qiro::bench {

class BenchStores {
public:
    ~BenchStores()
    {
        stores.reset();
        m_server.kill();
        m_server.waitForFinished();
    }

    // Starts the devserver with `args` (its catalogue sizes) and loads its catalogue; false when
    // either fails.
    bool start(const QStringList& args)
    {
        m_server.start(QCoreApplication::applicationDirPath() + "/qiro-devserver", QStringList {"--port", "0"} + args);
        if (!m_server.waitForReadyRead(120000))
            return false;
        const QString base = QString::fromUtf8(m_server.readAllStandardOutput()).section("listening on ", 1).trimmed();
        DeploymentSettings d;
        d.alphabet = DeploymentSettings::defaultAlphabet();
        DeploymentSettings::setCurrent(d);
        Services s;
        s.session = std::make_shared<Session>();
        s.session->xtreamApiUrl = base + "/player_api.php?username=demo&password=demo";
        s.session->xtreamHost = base;
        s.storage = std::make_shared<StorageRepository>(m_dir.path());
        QCoro::waitFor(s.storage->initCoreStorage());
        QCoro::waitFor(s.storage->initDataStroage("bench"));
        s.encode = std::make_shared<DataEncodeRepository>(d.alphabet);
        s.util = std::make_shared<UtilRepository>(s.storage, s.encode, s.session);
        s.player = std::make_shared<PlayerRepository>(s.util, s.storage, s.session);
        s.content = std::make_shared<ContentRepository>(s.storage, s.util, s.session);
        s.playlists = std::make_shared<PlaylistRepository>(s.storage, s.util, s.encode, s.session, QString());
        stores = std::make_unique<AppStores>(s);
        stores->content()->loadContents();
        return QTest::qWaitFor([&] { return stores->content()->state().status == ContentProcessStatus::LOADED; }, 300000);
    }

    std::unique_ptr<AppStores> stores;

private:
    QProcess m_server;
    QTemporaryDir m_dir;
};

} // namespace qiro::bench
