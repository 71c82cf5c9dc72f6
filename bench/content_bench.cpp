// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The content store on a large catalogue (100,000 movies, 10,000 series, 20,000 channels) served
// by the devserver: LoadContents to LOADED from the server and from the cache, and the time to
// publish a favourite mark.

#include "bench_util.h"
#include "stall_watch.h"

#include "core/blocs/content_bloc.h"
#include "core/registry/session.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"
#include "core/util/memory.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

using namespace qiro;
using namespace qiro::bench;

namespace {

// Waits (running the event loop) until the store publishes `status`; returns the milliseconds taken.
double until(ContentBloc& bloc, ContentProcessStatus status, const std::function<void()>& start)
{
    bool reached = false;
    QObject ctx;
    QObject::connect(&bloc, &BlocBase::stateChanged, &ctx, [&] { reached = reached || bloc.state().status == status; });
    const double a = nowMs();
    start();
    (void)QTest::qWaitFor([&] { return reached; }, 600000);
    return nowMs() - a;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    tuneAllocator();
    QProcess server;
    server.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qiro-devserver"),
                 {"--port", "0", "--movies", "100000", "--series", "10000", "--channels", "20000"});
    if (!server.waitForReadyRead(120000)) {
        std::fprintf(stderr, "qiro-devserver did not start\n");
        return 1;
    }
    const QString base = QString::fromUtf8(server.readAllStandardOutput()).section(QStringLiteral("listening on "), 1).trimmed();
    const auto session = std::make_shared<Session>();
    session->xtreamApiUrl = base + QStringLiteral("/player_api.php?username=demo&password=demo");

    QTemporaryDir dir;
    auto storage = std::make_shared<StorageRepository>(dir.path());
    QCoro::waitFor(storage->initCoreStorage());
    QCoro::waitFor(storage->initDataStroage(QStringLiteral("bench")));
    auto util = std::make_shared<UtilRepository>(storage, nullptr, session);
    auto player = std::make_shared<PlayerRepository>(util, storage, session);
    auto content = std::make_shared<ContentRepository>(storage, util, session);
    ContentBloc bloc(player, storage, content);

    // The devserver makes each answer once; a first load warms it up.
    until(bloc, ContentProcessStatus::LOADED, [&] { bloc.loadContents(); });
    std::printf("loaded: %lld movies, %lld series, %lld channels\n", (long long)bloc.state().movies.size(),
                (long long)bloc.state().series.size(), (long long)bloc.state().channels.size());

    // The UI thread's longest stall during a load is measured with a 1 ms heartbeat: from the
    // server (answers received, handed to the workers), and in a reload that replaces a loaded
    // catalogue (old records released, new ones taken over).
    StallWatch watch;

    std::vector<double> fromServer, serverStalls;
    for (int i = 0; i < 5; ++i) {
        storage->saveCoreData(keys::savedContentUpdateDate, QString());
        for (auto key : {keys::savedMovieCategories, keys::savedSeriesCategories, keys::savedChannelCategories, keys::savedMovies,
                         keys::savedSeries, keys::savedChannels})
            storage->saveStringData(key, QString());
        bloc.clear();
        QTest::qWait(20);
        watch.start();
        fromServer.push_back(until(bloc, ContentProcessStatus::LOADED, [&] { bloc.loadContents(); }));
        serverStalls.push_back(watch.stop());
    }
    std::vector<double> fromCache, stalls;
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(20);
        watch.start();
        fromCache.push_back(until(bloc, ContentProcessStatus::LOADED, [&] { bloc.loadContents(); }));
        stalls.push_back(watch.stop());
    }
    std::vector<double> marks;
    const auto movies = bloc.state().movies;
    for (int i = 0; i < 21; ++i) {
        const QString id = movies[(i * 4567) % movies.size()]->id;
        marks.push_back(until(bloc, ContentProcessStatus::LIKED, [&] { bloc.liked(ContentsType::movie, id, true); }));
    }

    report("LoadContents to LOADED, from the devserver (median of 5)", median(fromServer));
    report("longest UI-thread stall during a load from the devserver (median of 5)", median(serverStalls));
    report("longest UI-thread stall during a load from the devserver (worst of 5)",
           *std::max_element(serverStalls.begin(), serverStalls.end()));
    report("LoadContents to LOADED, from the cache (median of 5)", median(fromCache));
    report("favourite mark to LIKED published (median of 21)", median(marks));
    report("longest UI-thread stall during a reload (median of 5)", median(stalls));
    report("longest UI-thread stall during a reload (worst of 5)", *std::max_element(stalls.begin(), stalls.end()));
    storage->flush();
    server.kill();
    server.waitForFinished();
    return 0;
}
