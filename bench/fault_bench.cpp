// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The UI thread while calls fail: for the calls that carry the largest answers (the movie list of a
// 100,000-movie catalogue and the M3U playlist) and the small ones (details, guide, Xtream login),
// each server fault is applied and the longest stall of a 1 ms heartbeat on the calling thread is
// reported (median and worst of 3), with the peak memory the process reached.

#include "bench_util.h"
#include "stall_watch.h"
#include "support/devserver.h"
#include "support/peak_memory.h"

#include "core/net/http_client.h"
#include "core/registry/session.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/playlist_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/data_encode_repository.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"
#include "core/registry/deployment_settings.h"
#include "core/util/memory.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

using namespace qiro;
using namespace qiro::bench;
using namespace std::chrono_literals;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    tuneAllocator();
    test::DevServer server({"--movies", "100000", "--series", "10000", "--channels", "20000"});
    if (!server.isRunning()) {
        std::fprintf(stderr, "qiro-devserver did not start\n");
        return 1;
    }
    DeploymentSettings d;
    d.alphabet = DeploymentSettings::defaultAlphabet();
    DeploymentSettings::setCurrent(d);
    const auto session = std::make_shared<Session>();
    session->xtreamApiUrl = server.xtreamApi();
    QTemporaryDir dir;
    auto storage = std::make_shared<StorageRepository>(dir.path());
    QCoro::waitFor(storage->initCoreStorage());
    QCoro::waitFor(storage->initDataStroage(QStringLiteral("bench")));
    auto encode = std::make_shared<DataEncodeRepository>(d.alphabet);
    auto util = std::make_shared<UtilRepository>(storage, encode, session);
    auto content = std::make_shared<ContentRepository>(storage, util, session);
    auto playlists = std::make_shared<PlaylistRepository>(storage, util, encode, session, QString());
    content->http()->setTimeouts(1000ms, 1000ms);
    playlists->http()->setTimeouts(1000ms, 1000ms);

    StallWatch watch;

    struct Call {
        const char* name;
        QString path;
        bool large;
        std::function<void()> run;
    };
    const std::vector<Call> calls = {
        {"movie list", "/player_api.php", true, [&] { (void)QCoro::waitFor(content->getContents(ContentsType::movie)); }},
        {"M3U playlist", "/m3u/playlist.m3u", true, [&] { (void)QCoro::waitFor(content->parseM3U(server.base() + "/m3u/playlist.m3u")); }},
        {"details", "/player_api.php", false, [&] { (void)QCoro::waitFor(content->getDetails(ContentsType::movie, "2001")); }},
        {"guide", "/player_api.php", false, [&] { (void)QCoro::waitFor(content->getPrograms("1")); }},
        {"Xtream login", "/player_api.php", false, [&] { (void)QCoro::waitFor(playlists->login(nullptr)); }},
    };
    const char* faults[] = {"none", "close", "slow", "stall", "http500", "garbage", "wrongtype", "truncated", "endless"};
    std::printf("%-14s %-10s %14s %14s %12s\n", "call", "fault", "stall median", "stall worst", "peak MB");
    for (const Call& call : calls) {
        for (const QString fault : faults) {
            if (fault == "endless" && call.large)
                continue; // its cap is 512 MB
            std::vector<double> stalls;
            qint64 peak = 0;
            for (int i = 0; i < 3; ++i) {
                server.reset();
                if (fault != "none")
                    server.fault(call.path, fault, "", fault == "slow" || fault == "stall" ? 2000 : 0);
                // A list answered from the cache would not go out.
                storage->saveStringData(keys::savedMovies, QString());
                test::restartPeakMemory();
                QTest::qWait(20);
                watch.start();
                call.run();
                stalls.push_back(watch.stop());
                peak = std::max(peak, test::peakMemory());
            }
            std::printf("%-14s %-10s %11.1f ms %11.1f ms %12lld\n", call.name, qPrintable(fault), median(stalls),
                        *std::max_element(stalls.begin(), stalls.end()), (long long)(peak >> 20));
            std::fflush(stdout);
        }
    }
    return 0;
}
