// The search screen on the devserver's catalogue of 100,000 movies, 10,000 series and 20,000
// channels, offscreen: for queries that match most titles, some or none, the time from the content
// store's publication of the text to the rows showing its results (the store itself waits 10 ms
// after each keystroke), and from the keystroke itself; medians of 11 runs. Then the UI thread's
// longest stall while ten characters are typed quickly, and the worker's time to prepare the titles.

#include "bench_util.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/blocs/search_index.h"
#include "core/registry/deployment_settings.h"
#include "core/registry/session.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/data_encode_repository.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/playlist_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/util_repository.h"
#include "ui/controls/app_fonts.h"
#include "ui/controls/app_scope.h"
#include "ui/search/search_controller.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTask>

Q_IMPORT_QML_PLUGIN(Qiro_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_SearchPlugin)

using namespace qiro;
using namespace qiro::bench;

namespace {
constexpr int kRuns = 11;
}

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    AppFonts::loadBundledFonts();

    QProcess server;
    server.start(QCoreApplication::applicationDirPath() + "/qiro-devserver",
                 {"--port", "0", "--movies", "100000", "--series", "10000", "--channels", "20000"});
    if (!server.waitForReadyRead(120000))
        return 1;
    const QString base = QString::fromUtf8(server.readAllStandardOutput()).section("listening on ", 1).trimmed();

    QTemporaryDir dir;
    DeploymentSettings d;
    d.alphabet = DeploymentSettings::defaultAlphabet();
    DeploymentSettings::setCurrent(d);
    Services s;
    s.session = std::make_shared<Session>();
    s.session->xtreamApiUrl = base + "/player_api.php?username=demo&password=demo";
    s.session->xtreamHost = base;
    s.storage = std::make_shared<StorageRepository>(dir.path());
    QCoro::waitFor(s.storage->initCoreStorage());
    QCoro::waitFor(s.storage->initDataStroage("bench"));
    s.encode = std::make_shared<DataEncodeRepository>(d.alphabet);
    s.util = std::make_shared<UtilRepository>(s.storage, s.encode, s.session);
    s.player = std::make_shared<PlayerRepository>(s.util, s.storage, s.session);
    s.content = std::make_shared<ContentRepository>(s.storage, s.util, s.session);
    s.playlists = std::make_shared<PlaylistRepository>(s.storage, s.util, s.encode, s.session, QString());
    AppStores stores(s);
    stores.content()->loadContents();
    (void)QTest::qWaitFor([&] { return stores.content()->state().status == ContentProcessStatus::LOADED; }, 300000);
    const ContentState& st = stores.content()->state();
    std::printf("channels %lld, movies %lld, series %lld\n", static_cast<long long>(st.channels.size()),
                static_cast<long long>(st.movies.size()), static_cast<long long>(st.series.size()));

    std::vector<double> preparing;
    for (int run = 0; run < 5; ++run) {
        const double t0 = nowMs();
        const auto index = SearchIndex::build(st.channels, st.movies, st.series);
        preparing.push_back(nowMs() - t0);
    }

    QQmlApplicationEngine engine;
    attachStores(&engine, &stores);
    engine.addImportPath("qrc:/qt/qml");
    engine.loadData("import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: 1280; height: 720; visible: true\n"
                    "StackView { anchors.fill: parent; initialItem: 'qrc:/qt/qml/Qiro/Search/SearchScreen.qml' } }");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    (void)QTest::qWaitForWindowExposed(window);
    auto* controller = window->findChild<SearchController*>();
    if (!controller) {
        std::printf("the screen did not build\n");
        return 1;
    }
    // The titles are prepared when the screen first asks (here: the first text).
    controller->search(QStringLiteral("warm"));
    (void)QTest::qWaitFor([&] { return controller->movies()->count() > 0 || stores.content()->state().secondSearchTitle == "warm"; }, 10000);
    QTest::qWait(500);

    double published = 0, typed = 0, shown = 0;
    QObject::connect(stores.content(), &BlocBase::stateChanged, [&] {
        if (stores.content()->state().status == ContentProcessStatus::SEARCHED)
            published = nowMs();
    });
    QObject::connect(controller, &SearchController::resultsShown, [&] { shown = nowMs(); });

    std::printf("%-10s %8s %8s %10s %10s\n", "query", "channels", "movies", "from store", "from key");
    for (const char* query : {"e", "an", "the", "silent", "river 9", "zzzz"}) {
        std::vector<double> fromStore, fromKey;
        for (int run = 0; run < kRuns; ++run) {
            controller->search(QString());
            (void)QTest::qWaitFor([&] { return stores.content()->state().secondSearchTitle.isEmpty() && controller->movies()->count() == 0; }, 5000);
            QTest::qWait(20);
            shown = 0;
            typed = nowMs();
            controller->search(QString::fromUtf8(query));
            (void)QTest::qWaitFor([&] { return shown > 0 && stores.content()->state().secondSearchTitle == QLatin1String(query); }, 5000);
            fromStore.push_back(shown - published);
            fromKey.push_back(shown - typed);
        }
        std::printf("%-10s %8d %8d %8.1f ms %8.1f ms\n", query, controller->channels()->count(), controller->movies()->count(),
                    median(fromStore), median(fromKey));
    }

    // Ten characters typed quickly (one every 60 ms), as a fast typist does; the longest gap
    // between two ticks of a 1 ms timer on the UI thread meanwhile.
    std::vector<double> stalls;
    QElapsedTimer beat;
    qint64 last = 0, longest = 0;
    QTimer heart;
    heart.setInterval(1);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        const qint64 now = beat.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    const QString sentence = QStringLiteral("the silent");
    for (int run = 0; run < 5; ++run) {
        controller->search(QString());
        QTest::qWait(200);
        beat.start();
        last = 0;
        longest = 0;
        heart.start();
        for (int n = 1; n <= sentence.size(); ++n) {
            controller->search(sentence.left(n));
            QTest::qWait(60);
        }
        QTest::qWait(300);
        heart.stop();
        stalls.push_back(static_cast<double>(longest));
    }
    std::printf("titles prepared (worker thread, once per catalogue): median %.1f ms\n", median(preparing));
    std::printf("longest UI-thread stall while typing ten characters: median %.0f ms, worst %.0f ms\n", median(stalls),
                *std::max_element(stalls.begin(), stalls.end()));
    server.kill();
    server.waitForFinished();
    return 0;
}
