// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The search screen on the devserver's catalogue of 100,000 movies, 10,000 series and 20,000
// channels, offscreen: for queries that match most titles, some or none, the time from the content
// store's publication of the text to the rows showing its results (the store itself waits 10 ms
// after each keystroke), and from the keystroke itself; medians of 11 runs. Then the UI thread's
// longest stall while ten characters are typed quickly, and the worker's time to prepare the titles.

#include "bench_stores.h"
#include "bench_util.h"

#include "core/blocs/content_bloc.h"
#include "core/blocs/search_index.h"
#include "ui/controls/app_fonts.h"
#include "ui/controls/app_scope.h"
#include "ui/search/search_controller.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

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

    BenchStores fixture;
    if (!fixture.start({"--movies", "100000", "--series", "10000", "--channels", "20000"}))
        return 1;
    AppStores& stores = *fixture.stores;
    const ContentState& st = stores.content()->state();
    std::printf("channels %lld, movies %lld, series %lld\n", static_cast<long long>(st.channels.size()),
                static_cast<long long>(st.movies.size()), static_cast<long long>(st.series.size()));

    std::vector<double> preparing;
    for (int run = 0; run < 5; ++run) {
        const double t0 = nowMs();
        const auto index = SearchIndex::build(st.channels, st.movies, st.series);
        preparing.push_back(nowMs() - t0);
    }

    // The matching alone, on one thread, for each kind of text.
    {
        const auto index = SearchIndex::build(st.channels, st.movies, st.series);
        std::printf("%-10s %10s\n", "query", "matching");
        for (const char* text : {"e", "an", "the", "silent", "river 9", "zzzz"}) {
            std::vector<double> times;
            for (int run = 0; run < kRuns; ++run) {
                const double t0 = nowMs();
                const SearchMatches m = searchMatches(*index, QString::fromUtf8(text), HiddenCategories {});
                times.push_back(nowMs() - t0);
            }
            std::printf("%-10s %7.2f ms\n", text, median(times));
        }
    }

    // The store's publication of a text, seen before the screen sees it (connected first).
    double published = 0, typed = 0, shown = 0;
    QObject::connect(stores.content(), &BlocBase::stateChanged, [&] {
        if (stores.content()->state().status == ContentProcessStatus::SEARCHED)
            published = nowMs();
    });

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
    (void)QTest::qWaitFor([&] { return controller->movies()->count() > 0 || stores.content()->state().secondSearchTitle == "warm"; },
                          10000);
    QTest::qWait(500);

    QString query; // the text whose results are awaited
    QObject::connect(controller, &SearchController::resultsShown, [&] {
        if (!query.isEmpty() && controller->searchText() == query)
            shown = nowMs();
    });

    std::printf("%-10s %8s %8s %10s %10s\n", "query", "channels", "movies", "from store", "from key");
    for (const char* text : {"e", "an", "the", "silent", "river 9", "zzzz"}) {
        std::vector<double> fromStore, fromKey;
        for (int run = 0; run < kRuns; ++run) {
            controller->search(QString());
            (void)QTest::qWaitFor(
                [&] { return stores.content()->state().secondSearchTitle.isEmpty() && controller->movies()->count() == 0; }, 5000);
            QTest::qWait(20);
            shown = 0;
            query = QString::fromUtf8(text);
            typed = nowMs();
            controller->search(query);
            (void)QTest::qWaitFor([&] { return shown > 0; }, 5000);
            fromStore.push_back(shown - published);
            fromKey.push_back(shown - typed);
        }
        std::printf("%-10s %8d %8d %8.1f ms %8.1f ms\n", text, controller->channels()->count(), controller->movies()->count(),
                    median(fromStore), median(fromKey));
    }

    query.clear();
    // Ten characters typed quickly (one every 60 ms), as a fast typist does; the longest gap
    // between two ticks of a 1 ms timer on the UI thread meanwhile.
    std::vector<double> stalls;
    StallWatch watch;
    const QString sentence = QStringLiteral("the silent");
    for (int run = 0; run < 5; ++run) {
        controller->search(QString());
        QTest::qWait(200);
        watch.start();
        for (int n = 1; n <= sentence.size(); ++n) {
            controller->search(sentence.left(n));
            QTest::qWait(60);
        }
        QTest::qWait(300);
        stalls.push_back(watch.stop());
    }
    std::printf("titles prepared (worker thread, once per catalogue): median %.1f ms\n", median(preparing));
    std::printf("longest UI-thread stall while typing ten characters: median %.0f ms, worst %.0f ms\n", median(stalls),
                *std::max_element(stalls.begin(), stalls.end()));
    return 0;
}
