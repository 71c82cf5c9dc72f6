// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The movies screen on the devserver's catalogue of 100,000 movies (10,000 series, 100 channels),
// offscreen: the UI thread's time to open the screen from a loaded store, to switch category, to
// apply each sort mode and one search keystroke (medians of 11 runs), and its longest stall while
// the screen opens and while the grid scrolls far. Also the worker's time to compute the orders of
// the list, which the screen never waits for. QIRO_BENCH_KIND=series browses the series instead.

#include "bench_stores.h"
#include "bench_util.h"

#include "core/blocs/content_bloc.h"
#include "core/blocs/content_index.h"
#include "ui/contents/contents_controller.h"
#include "ui/controls/app_fonts.h"
#include "ui/controls/app_scope.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Qiro_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_ContentsPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_DetailsPlugin)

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
    const QString kind = qEnvironmentVariable("QIRO_BENCH_KIND", "movie");

    BenchStores fixture;
    if (!fixture.start({"--movies", "100000", "--series", "10000", "--channels", "100"}))
        return 1;
    AppStores& stores = *fixture.stores;
    const ContentList list = kind == "series" ? stores.content()->state().series : stores.content()->state().movies;
    std::printf("%s: %lld\n", qPrintable(kind), static_cast<long long>(list.size()));

    // The worker's share, once per list (the screens share the result).
    std::vector<double> indexing;
    for (int run = 0; run < 5; ++run) {
        const double t0 = nowMs();
        const auto index = ContentIndex::build(list);
        indexing.push_back(nowMs() - t0);
    }

    StallWatch watch;

    // Store-driven rebuilds of the screen, timed from the store's signal to the screen's return.
    double started = 0;
    std::vector<double> rebuilds;
    QObject::connect(stores.content(), &BlocBase::stateChanged, [&] { started = nowMs(); });

    std::vector<double> opens, switches, keystrokes;
    std::vector<std::vector<double>> sorts(kContentSortCount);
    std::vector<double> openStalls, scrollStalls, switchStalls, sortStalls;
    for (int run = 0; run < kRuns; ++run) {
        QQmlApplicationEngine engine;
        attachStores(&engine, &stores);
        engine.addImportPath("qrc:/qt/qml");
        engine.loadData("import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: 1280; height: 720; visible: true\n"
                        "property string kind\n"
                        "function open() { stack.push('qrc:/qt/qml/Qiro/Contents/ContentScreen.qml', { kind: kind }) }\n"
                        "function close() { stack.pop() }\n"
                        "StackView { id: stack; anchors.fill: parent; initialItem: Item {} } }");
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        window->setProperty("kind", kind);
        (void)QTest::qWaitForWindowExposed(window);

        watch.start();
        const double t0 = nowMs();
        QMetaObject::invokeMethod(window, "open");
        opens.push_back(nowMs() - t0);
        QTest::qWait(400);
        openStalls.push_back(watch.stop());

        auto* controller = window->findChild<ContentsController*>();
        auto* grid = window->findChild<QQuickItem*>("contentGrid");
        if (!controller || !grid) {
            std::printf("the screen did not build\n");
            return 1;
        }
        (void)QTest::qWaitFor([&] { return !controller->indexing(); }, 10000);

        // Category switches: a category of its own (12,500 movies), then "all" again.
        // Each with the longest stall until the grid has shown it (its tiles are made at the next frame).
        for (int position : {3, 2}) {
            watch.start();
            const double a = nowMs();
            controller->selectCategory(position);
            switches.push_back(nowMs() - a);
            QTest::qWait(60);
            switchStalls.push_back(watch.stop());
        }
        for (int mode : {1, 2, 3, 4, 0}) {
            watch.start();
            const double a = nowMs();
            controller->setSortMode(mode);
            sorts[static_cast<std::size_t>(mode)].push_back(nowMs() - a);
            QTest::qWait(60);
            sortStalls.push_back(watch.stop());
        }

        // Scrolling far: the grid animated to a row 5,000 rows down, as keys do.
        watch.start();
        QMetaObject::invokeMethod(grid, "positionViewAtIndex", Q_ARG(int, 25000), Q_ARG(int, 1 /* GridView.Beginning */));
        QTest::qWait(100);
        grid->setProperty("contentY", grid->property("contentY").toDouble() + 3000);
        QTest::qWait(200);
        scrollStalls.push_back(watch.stop());

        QObject::connect(stores.content(), &BlocBase::stateChanged, controller, [&] { rebuilds.push_back(nowMs() - started); });
        rebuilds.clear();
        controller->search(QStringLiteral("g"));
        (void)QTest::qWaitFor([&] { return !rebuilds.empty() && stores.content()->state().searchTitle == QLatin1String("g"); }, 2000);
        keystrokes.push_back(rebuilds.back());
        controller->close();
        (void)QTest::qWaitFor([&] { return stores.content()->state().searchTitle.isEmpty(); }, 2000);
        QMetaObject::invokeMethod(window, "close");
        QTest::qWait(100);
    }
    std::printf("orders and groups of the list (worker thread): median %.1f ms\n", median(indexing));
    std::printf("open the screen (building it): median %.1f ms\n", median(opens));
    std::printf("longest UI-thread stall while the screen opens: median %.0f ms, worst %.0f ms\n", median(openStalls),
                *std::max_element(openStalls.begin(), openStalls.end()));
    std::printf("switch category (the screen's rebuild): median %.1f ms\n", median(switches));
    const char* names[] = {"Default", "Added", "A - Z", "Z - A", "Rating"};
    for (int mode = 0; mode < kContentSortCount; ++mode)
        std::printf("sort %-8s (the screen's rebuild): median %.1f ms\n", names[mode], median(sorts[static_cast<std::size_t>(mode)]));
    std::vector<double> changeStalls = switchStalls;
    changeStalls.insert(changeStalls.end(), sortStalls.begin(), sortStalls.end());
    std::printf("longest UI-thread stall after a category switch or a sort, until shown: median %.0f ms, worst %.0f ms\n",
                median(changeStalls), *std::max_element(changeStalls.begin(), changeStalls.end()));
    std::printf("one search keystroke (the screen's rebuild): median %.1f ms\n", median(keystrokes));
    std::printf("longest UI-thread stall while the grid jumps and scrolls far: median %.0f ms, worst %.0f ms\n", median(scrollStalls),
                *std::max_element(scrollStalls.begin(), scrollStalls.end()));
    return 0;
}
