// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Zapping, as the user waits for it: in the live TV screen (its engine made, channel A playing),
// choosing channel B with the keys (Return on its row) or the mouse (a click on its row) until B's
// picture is on screen; in the player screen, a click on the bar's next or previous button until
// that episode's picture is on screen. Also the UI thread's longest stall from the choice to the
// new picture. The real screens, controllers and engine over the devserver's catalogue (20,000
// channels) and its TS channels and MP4 episodes (720p H.264 + AAC); every clip has its own colour
// in the middle of its picture, and the new picture is the first one drawn with the new colour.
// Usage: zapping_bench gl|sw  (gl under an X server such as Xvfb, with the threaded render loop;
// sw on the offscreen platform, where the scene is drawn on the UI thread). QIRO_BENCH_RUNS=N
// switches each way; QIRO_BENCH_MEDIA=DIR keeps the clips in DIR.

#include "bench_stores.h"
#include "bench_util.h"
#include "player_bench_setup.h"
#include "picture_watch.h"

#include "core/blocs/episods_bloc.h"
#include "player/mpv_video.h"
#include "ui/channels/channels_controller.h"
#include "ui/controls/app_fonts.h"
#include "ui/controls/app_scope.h"
#include "ui/details/detail_controller.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>

Q_IMPORT_QML_PLUGIN(Qiro_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_ChannelsPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_DetailsPlugin)

using namespace qiro;
using namespace qiro::bench;

namespace {

constexpr int kRuns = 15;
constexpr int kChannels = 20000;
constexpr int kWaitMs = 10000;
// How long a channel or an episode plays before the next choice.
constexpr int kPlayMs = 600;

// Switches a devserver fault on for one path.
void fault(const QString& base, const QString& path, const QString& mode)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(base + "/__control/fault"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = nam.post(request, QJsonDocument(QJsonObject {{"path", path}, {"mode", mode}}).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
}

// The clip of a stream address: the number of its file name.
int colourOfUrl(const QString& url) { return url.section('/', -1).section('.', 0, 0).toInt() % 4; }

bool makeClips(const QString& dir)
{
    for (int i = 0; i < 4; ++i) {
        const QString box
            = QStringLiteral("drawbox=x=iw/4:y=ih/4:w=iw/2:h=ih/2:t=fill:color=0x%1").arg(kColours[i] & 0xffffff, 6, 16, QLatin1Char('0'));
        for (const QString& file : {QStringLiteral("live-%1.ts").arg(i), QStringLiteral("series-%1.mp4").arg(i)}) {
            if (QFile::exists(dir + "/" + file))
                continue;
            QProcess p;
            p.start("ffmpeg",
                    {"-loglevel",
                     "error",
                     "-y",
                     "-f",
                     "lavfi",
                     "-i",
                     "testsrc2=size=1280x720:rate=25:duration=12",
                     "-f",
                     "lavfi",
                     "-i",
                     "sine=frequency=440:duration=12",
                     "-vf",
                     box,
                     "-c:v",
                     "libx264",
                     "-preset",
                     "veryfast",
                     "-g",
                     "25",
                     "-c:a",
                     "aac",
                     dir + "/" + file});
            if (!p.waitForFinished(600000) || p.exitCode() != 0)
                return false;
        }
    }
    return true;
}

// Every item of the scene, also those a view or a loader made (which have no QObject parent).
QList<QQuickItem*> allItems(QQuickWindow* window)
{
    QList<QQuickItem*> all, todo {window->contentItem()};
    while (!todo.isEmpty()) {
        QQuickItem* i = todo.takeFirst();
        all << i;
        todo += i->childItems();
    }
    return all;
}

// The first object of that type under an item of the scene.
template<typename T>
T* waitForChild(QQuickWindow* window)
{
    T* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QQuickItem* i : allItems(window))
                if (T* c = i->findChild<T*>(QString(), Qt::FindDirectChildrenOnly))
                    found = c;
            return found != nullptr;
        },
        kWaitMs);
    return found;
}

// The shown video view of the scene other than `other`.
QQuickItem* videoOf(QQuickWindow* window, QQuickItem* other = nullptr)
{
    QQuickItem* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QQuickItem* i : allItems(window))
                if (i != other && i->isVisible() && (qobject_cast<MpvGlVideo*>(i) || qobject_cast<MpvSoftwareVideo*>(i)))
                    found = i;
            return found != nullptr;
        },
        kWaitMs);
    return found;
}

QList<QQuickItem*> items(QQuickWindow* window, const QString& name)
{
    QList<QQuickItem*> found;
    for (QQuickItem* i : allItems(window))
        if (i->objectName() == name)
            found << i;
    return found;
}

QQuickItem* channelRow(QQuickWindow* window, int position)
{
    for (QQuickItem* row : items(window, "channelRow"))
        if (row->property("number").toInt() == position + 1 && row->isVisible())
            return row;
    return nullptr;
}

struct Timings {
    std::vector<double> waits, stalls, handlers, handlersCpu, cpu;
    int missed = 0;
    void add(double start, double shownAt, double stall, const PictureWatch& watch)
    {
        if (shownAt == 0) {
            ++missed;
            return;
        }
        waits.push_back(shownAt - start);
        stalls.push_back(stall);
        handlers.push_back(watch.handlerMs);
        handlersCpu.push_back(watch.handlerCpuMs);
        cpu.push_back(watch.uiCpuMs);
    }
    void print(const char* what) const
    {
        if (waits.empty()) {
            std::printf("%s: no picture came (%d tries)\n", what, missed);
            return;
        }
        auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
        std::printf("%s: to the new picture median %.0f ms (fastest %.0f, slowest %.0f)%s\n", what, median(waits),
                    *std::min_element(waits.begin(), waits.end()), worst(waits),
                    missed ? qPrintable(QStringLiteral(", %1 missed").arg(missed)) : "");
        std::printf("    UI thread: CPU in the input's delivery median %.1f ms (worst %.1f; %.0f ms on the clock, worst %.0f), CPU until "
                    "the picture median %.1f ms (worst %.1f), longest stall median %.0f ms (worst %.0f)\n",
                    median(handlersCpu), worst(handlersCpu), median(handlers), worst(handlers), median(cpu), worst(cpu), median(stalls),
                    worst(stalls));
    }
};

// The UI thread's longest stall over a stretch of playback without any input: what drawing the
// playing video costs it on this machine, the floor under the stalls of a switch.
double idleStall(StallWatch& stall, int ms)
{
    stall.start();
    QEventLoop loop; // QTest::qWait sleeps between its passes, which would count as stalls
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return stall.stop();
}

} // namespace

int main(int argc, char* argv[])
{
    const bool gl = preparePlaybackBench(argc, argv);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    AppFonts::loadBundledFonts();
    const int runs = qEnvironmentVariableIsSet("QIRO_BENCH_RUNS") ? qEnvironmentVariableIntValue("QIRO_BENCH_RUNS") : kRuns;

    QTemporaryDir made;
    const QString media = qEnvironmentVariableIsSet("QIRO_BENCH_MEDIA") ? qEnvironmentVariable("QIRO_BENCH_MEDIA") : made.path();
    if (!makeClips(media)) {
        std::fprintf(stderr, "ffmpeg could not make the clips\n");
        return 1;
    }
    BenchStores fixture;
    if (!fixture.start({"--channels", QString::number(kChannels), "--movies", "100", "--series", "100", "--media-dir", media})) {
        std::fprintf(stderr, "the devserver's catalogue did not load\n");
        return 1;
    }
    AppStores& stores = *fixture.stores;

    QQmlApplicationEngine engine;
    attachStores(&engine, &stores);
    engine.addImportPath("qrc:/qt/qml");
    engine.loadData("import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: 1280; height: 720; visible: true\n"
                    "function open(screen, properties) { stack.push(screen, properties) }\n"
                    "function close() { stack.pop() }\n"
                    "StackView { id: stack; anchors.fill: parent; focus: true; initialItem: Item {} } }");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    (void)QTest::qWaitForWindowExposed(window);
    window->requestActivate();
    (void)QTest::qWaitForWindowActive(window);
    std::printf("path: %s, %s render loop\n", gl ? "OpenGL" : "software",
                window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL ? "threaded or basic GL" : "software");

    PictureWatch watch(window);
    StallWatch stall;

    // The live TV screen, on its first channel.
    QMetaObject::invokeMethod(window, "open", Q_ARG(QVariant, "qrc:/qt/qml/Qiro/Channels/ChannelsScreen.qml"),
                              Q_ARG(QVariant, QVariantMap()));
    auto* controller = waitForChild<ChannelsController>(window);
    if (!controller) {
        std::fprintf(stderr, "the live TV screen did not open\n");
        return 1;
    }
    // The first category with channels to switch between (the first ones are the user's own lists).
    for (int position = 0; controller->channels()->count() < 4 && position < controller->categories()->rowCount(); ++position) {
        controller->selectCategory(position);
        (void)QTest::qWaitFor([&] { return controller->categoryPosition() == position; }, kWaitMs);
    }
    QQuickItem* video = videoOf(window);
    if (!video || controller->channels()->count() < 4) {
        std::fprintf(stderr, "the live TV screen did not show its player\n");
        return 1;
    }
    // Nothing plays until a channel is chosen in a category: the first one, untimed.
    controller->selectChannel(0);
    watch.follow(video);
    // A: the first channel; B: the next one whose clip has another colour.
    const auto urlAt = [&](int position) { return stores.services().player->playUrl(*controller->channels()->at(position)); };
    const int a = 0;
    int b = 1;
    while (colourOfUrl(urlAt(b)) == colourOfUrl(urlAt(a)))
        ++b;
    const int colours[2] = {colourOfUrl(urlAt(a)), colourOfUrl(urlAt(b))};
    // Live channels come without a length and without ranges, as their servers send them
    // (QIRO_BENCH_SIZED keeps the devserver's sized files instead).
    const bool sized = qEnvironmentVariableIsSet("QIRO_BENCH_SIZED");
    if (!sized)
        for (const int position : {a, b})
            fault(stores.services().session->xtreamHost, QUrl(urlAt(position)).path(), "unsized");
    std::printf("channels: %d; A is row %d (%s), B row %d (%s); their streams %s\n",
                static_cast<int>(stores.content()->state().channels.size()), a + 1, kColourNames[colours[0]], b + 1,
                kColourNames[colours[1]], sized ? "with a length and ranges" : "without a length, as live streams");
    if (watch.waitFor(colours[0], [] {}) == 0) {
        std::fprintf(stderr, "channel A's picture did not show\n");
        return 1;
    }

    Timings byKey, byMouse;
    std::vector<double> playing;
    // Each choice goes to the channel that is not playing: A→B and B→A by key, then the same by mouse.
    for (int i = 0; i < 2 * runs; ++i) {
        const bool key = i % 4 < 2;
        const int to = i % 2 == 0 ? b : a;
        const int colour = to == b ? colours[1] : colours[0];
        playing.push_back(idleStall(stall, kPlayMs));
        QQuickItem* row = channelRow(window, to);
        if (!row) {
            std::fprintf(stderr, "row %d is not shown\n", to + 1);
            return 1;
        }
        if (key) {
            row->forceActiveFocus(); // as Down from the row above does
            QTest::qWait(50);
        }
        double start = 0;
        stall.start();
        const double shownAt = watch.waitFor(colour, [&] {
            start = nowMs();
            if (key)
                QTest::keyClick(window, Qt::Key_Return);
            else
                QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, row->mapToScene(QPointF(20, row->height() / 2)).toPoint());
        });
        (key ? byKey : byMouse).add(start, shownAt, stall.stop(), watch);
    }
    std::printf("a channel playing, no input: the UI thread's longest stall median %.0f ms (worst %.0f) per %d ms\n", median(playing),
                *std::max_element(playing.begin(), playing.end()), kPlayMs);
    byKey.print("channel switch by key (Return on its row)");
    byMouse.print("channel switch by mouse (a click on its row)");

    // The player screen on the first episode of a series' first season.
    QMetaObject::invokeMethod(window, "close");
    QTest::qWait(500);
    DetailController detail(&stores, nullptr);
    detail.setKind("series");
    detail.setItemId(stores.content()->state().series.at(1)->id);
    detail.open();
    if (!QTest::qWaitFor([&] { return !detail.isLoading() && detail.episods()->count() >= 2; }, kWaitMs)) {
        std::fprintf(stderr, "the series' episodes did not load\n");
        return 1;
    }
    const EpisodList season = detail.episods()->records();
    detail.play(0);
    (void)QTest::qWaitFor([&] { return stores.episods()->state().selectedEpisodIndex == 0; }, kWaitMs);
    const QVariantMap episode {{"kind", "episod"}, {"itemId", season[0]->id}};
    QMetaObject::invokeMethod(window, "open", Q_ARG(QVariant, "qrc:/qt/qml/Qiro/Details/PlayerScreen.qml"), Q_ARG(QVariant, episode));
    QQuickItem* episodeVideo = videoOf(window, video);
    if (!episodeVideo) {
        std::fprintf(stderr, "the player screen did not show its picture\n");
        return 1;
    }
    watch.follow(episodeVideo);
    const int episodeColours[2]
        = {colourOfUrl(stores.services().player->playUrl(*season[0])), colourOfUrl(stores.services().player->playUrl(*season[1]))};
    if (watch.waitFor(episodeColours[0], [] {}) == 0) {
        std::fprintf(stderr, "the first episode's picture did not show\n");
        return 1;
    }
    Timings skips;
    std::vector<double> episodePlaying;
    static int moves = 0;
    for (int i = 0; i < runs; ++i) {
        const bool next = i % 2 == 0;
        episodePlaying.push_back(idleStall(stall, kPlayMs));
        // The bar shows on a move of the mouse.
        const QPoint at(window->width() / 2 + ++moves % 40, window->height() / 3);
        QTest::mouseMove(window, at);
        QTest::mouseMove(window, at + QPoint(3, 3));
        QQuickItem* button = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    const auto found = items(window, next ? "skipNext" : "skipPrevious");
                    button = found.isEmpty() ? nullptr : found.first();
                    return button && button->isVisible() && button->width() > 0;
                },
                kWaitMs)) {
            std::fprintf(stderr, "the bar's skip button did not show\n");
            return 1;
        }
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        double start = 0;
        stall.start();
        const double shownAt = watch.waitFor(episodeColours[next ? 1 : 0], [&] {
            start = nowMs();
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
        });
        skips.add(start, shownAt, stall.stop(), watch);
    }
    std::printf("an episode playing, no input: the UI thread's longest stall median %.0f ms (worst %.0f) per %d ms\n",
                median(episodePlaying), *std::max_element(episodePlaying.begin(), episodePlaying.end()), kPlayMs);
    skips.print("episode skip by mouse (the bar's next and previous)");
    QMetaObject::invokeMethod(window, "close");
    QTest::qWait(300);
    return 0;
}
