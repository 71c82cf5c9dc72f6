// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The live TV screen on a category of 20,000 channels (the devserver's catalogue, every channel
// put into one category): the UI thread's time to open the screen from a loaded store, to switch
// category and to apply one search keystroke (medians), and its longest stall while the screen opens.
// Runs on the offscreen platform. QIRO_BENCH_SCREEN=<qrc address> opens another screen instead, for a
// baseline (e.g. qrc:/qt/qml/Qiro/Controls/ComingSoonScreen.qml).

#include "bench_stores.h"
#include "bench_util.h"

#include "core/blocs/content_bloc.h"
#include "ui/channels/channels_controller.h"
#include "ui/controls/app_fonts.h"
#include "ui/controls/app_scope.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// Measures a QML screen over one loaded set of stores that outlives all the runs, while each run
// builds its own engine and window and destroys them at its end. Opening is timed around the
// synchronous push. Rebuilds are timed by two slots on the content store's signal, one connected
// before any screen exists and one after the controller was made. A stall watch spans the opening
// and the 300 ms after it.
Q_IMPORT_QML_PLUGIN(Qiro_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_ChannelsPlugin)

using namespace qiro;
using namespace qiro::bench;

namespace {
constexpr int kChannels = 20000;
constexpr int kRuns = 11;
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QIRO_MPV_OPTIONS", "ao=null,hwdec=no");
    QGuiApplication app(argc, argv);
    // On Unix the QGuiApplication constructor applies the environment's locale, so this must come
    // after it; libmpv requires the C numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    AppFonts::loadBundledFonts();

    BenchStores fixture;
    if (!fixture.start({"--channels", QString::number(kChannels), "--movies", "10", "--series", "10"}))
        return 1;
    AppStores& stores = *fixture.stores;
    // The list is a copy but its elements are pointers, so the loop below changes the store's own
    // records, and no stateChanged tells of it. It must therefore finish before the first screen
    // opens.
    const ChannelList channels = stores.content()->state().channels;
    const QString one = stores.content()->state().channelCategories.at(2)->id;
    for (const auto& c : channels)
        c->categoryId = one;
    std::printf("channels: %lld, all in category %s\n", static_cast<long long>(channels.size()), qPrintable(one));

    StallWatch watch;

    // Store-driven rebuilds of the screen, timed from the store's signal to the screen's return.
    double started = 0;
    std::vector<double> rebuilds;
    // Qt calls slots in the order they were connected, so this one stamps the start ahead of
    // anything a screen connects later.
    QObject::connect(stores.content(), &BlocBase::stateChanged, [&] { started = nowMs(); });

    std::vector<double> opens, switches, keystrokes;
    std::vector<double> stalls;
    for (int run = 0; run < kRuns; ++run) {
        QQmlApplicationEngine engine;
        attachStores(&engine, &stores);
        engine.addImportPath("qrc:/qt/qml");
        engine.loadData("import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: 1280; height: 720; visible: true\n"
                        "property string screen: 'qrc:/qt/qml/Qiro/Channels/ChannelsScreen.qml'\n"
                        "function open() { stack.push(screen) }\n"
                        "function close() { stack.pop() }\n"
                        "StackView { id: stack; anchors.fill: parent; initialItem: Item {} } }");
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        (void)QTest::qWaitForWindowExposed(window);
        if (qEnvironmentVariableIsSet("QIRO_BENCH_SCREEN"))
            window->setProperty("screen", qEnvironmentVariable("QIRO_BENCH_SCREEN"));

        // The event loop runs only in the wait below, so opens holds the push alone, while the
        // stall figure also covers the work done in those 300 ms.
        watch.start();
        const double t0 = nowMs();
        QMetaObject::invokeMethod(window, "open");
        opens.push_back(nowMs() - t0);
        QTest::qWait(300);
        stalls.push_back(watch.stop());

        auto* controller = window->findChild<ChannelsController*>();
        // Without this controller, as with another screen, only opens and stalls get samples; the
        // empty lists then print a median of 0.
        if (!controller) {
            QMetaObject::invokeMethod(window, "close");
            QTest::qWait(100);
            continue;
        }
        // Connected last, so it runs after the screen's earlier slots: a start at 100 ms and a
        // call here at 112 ms give 12. The controller as context ends the connection when it is
        // destroyed.
        QObject::connect(stores.content(), &BlocBase::stateChanged, controller, [&] { rebuilds.push_back(nowMs() - started); });
        for (int position : {3, 2}) {
            rebuilds.clear();
            controller->selectCategory(position);
            // Only a signal emitted during selectCategory itself counts; without one the sample is
            // 0.
            switches.push_back(rebuilds.empty() ? 0 : rebuilds.front());
            QTest::qWait(50);
        }
        rebuilds.clear();
        controller->search(QStringLiteral("news"));
        (void)QTest::qWaitFor([&] { return !rebuilds.empty() && stores.content()->state().searchTitle == QLatin1String("news"); }, 2000);
        keystrokes.push_back(rebuilds.back());
        controller->search(QString());
        QTest::qWait(50);
        controller->close();
        QMetaObject::invokeMethod(window, "close");
        QTest::qWait(100);
    }
    std::printf("open the screen (building it): median %.1f ms\n", median(opens));
    std::printf("switch category (the screen's rebuild): median %.1f ms\n", median(switches));
    std::printf("one search keystroke (the screen's rebuild): median %.1f ms\n", median(keystrokes));
    std::vector<double> stallMs(stalls.begin(), stalls.end());
    // Each run adds its stall before it can skip the rest, so there are 11 samples here and the
    // maximum exists.
    std::printf("longest UI-thread stall while the screen opens: median %.0f ms, worst %.0f ms\n", median(stallMs),
                *std::max_element(stallMs.begin(), stallMs.end()));
    return 0;
}
