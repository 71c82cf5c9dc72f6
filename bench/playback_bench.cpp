// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Playback: the time from opening a stream to its first frame on screen (a TS clip, an MP4 and an
// HLS stream from the devserver on 127.0.0.1), and the CPU share of playing a 720p clip for 10 s.
// Usage: playback_bench gl|sw  (gl under an X server such as Xvfb; sw on the offscreen platform).
// QIRO_BENCH_RUNS=N opens each clip N times and skips the CPU share; QIRO_BENCH_VERBOSE prints every
// open; QIRO_BENCH_MEDIA=DIR keeps the clips in DIR (made when missing), so that another program can
// be timed on the same files (bench/first_frame.py).

#include "bench_util.h"
#include "player_bench_setup.h"

#include "player/mpv_engine.h"
#include "player/mpv_video.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(Qiro_PlayerPlugin)

using namespace qiro;
using namespace qiro::bench;

namespace {

constexpr int kRuns = 10;
constexpr int kPlaySeconds = 10;

bool ffmpeg(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList {"-loglevel", "error", "-y"} + args);
    return p.waitForFinished(600000) && p.exitCode() == 0;
}

double cpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool gl = preparePlaybackBench(argc, argv);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    QTemporaryDir made;
    const QString kept = qEnvironmentVariable("QIRO_BENCH_MEDIA");
    const QDir media(kept.isEmpty() ? made.path() : kept);
    const QStringList clip = {"-f",   "lavfi",   "-i",      "testsrc2=size=1280x720:rate=25:duration=30",
                              "-f",   "lavfi",   "-i",      "sine=frequency=440:duration=30",
                              "-c:v", "libx264", "-preset", "veryfast",
                              "-g",   "25",      "-c:a",    "aac"};
    media.mkpath("hls");
    auto make = [&](const QString& file, const QStringList& format) {
        return QFile::exists(media.filePath(file)) || ffmpeg(clip + format + QStringList {media.filePath(file)});
    };
    if (!make("clip.ts", {}) || !make("clip.mp4", {}) || !make("hls/index.m3u8", {"-f", "hls", "-hls_time", "2", "-hls_list_size", "0"})) {
        std::fprintf(stderr, "ffmpeg could not make the clips\n");
        return 1;
    }
    QProcess server;
    server.start(QCoreApplication::applicationDirPath() + "/qiro-devserver", {"--port", "0", "--media-dir", media.path()});
    if (!server.waitForReadyRead(60000)) {
        std::fprintf(stderr, "qiro-devserver did not start\n");
        return 1;
    }
    const QString base = QString::fromUtf8(server.readAllStandardOutput()).section("listening on ", 1).trimmed();

    QQuickView view;
    view.resize(1280, 720);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view);
    QQmlComponent component(view.engine());
    component.setData(gl ? "import QtQuick\nimport Qiro.Player\nMpvGlVideo { width: 1280; height: 720 }"
                         : "import QtQuick\nimport Qiro.Player\nMpvSoftwareVideo { width: 1280; height: 720 }",
                      QUrl());
    auto* video = qobject_cast<QQuickItem*>(component.create());
    if (!video) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    video->setParentItem(view.contentItem());
    std::printf("path: %s\n", gl ? "OpenGL" : "software");

    // One open of a new engine: the time from the open to the first frame shown, and the position
    // then reached.
    auto openOnce = [&](const QString& url) {
        MpvEngine engine;
        video->setProperty("engine", QVariant::fromValue(&engine));
        bool shown = false;
        const auto c = gl ? QObject::connect(static_cast<MpvGlVideo*>(video), &MpvGlVideo::frameShown, [&] { shown = true; })
                          : QObject::connect(static_cast<MpvSoftwareVideo*>(video), &MpvSoftwareVideo::frameShown, [&] { shown = true; });
        const double start = nowMs();
        engine.open(url);
        (void)QTest::qWaitFor([&] { return shown; }, 20000);
        const double ms = nowMs() - start;
        const double position = engine.positionSeconds();
        QObject::disconnect(c);
        video->setProperty("engine", QVariant());
        // A frame of this engine may still be on its way to the view: it must not end the next open.
        QTest::qWait(100);
        return std::pair {ms, position};
    };
    // The first open of the process also loads what every later one finds loaded (codecs, the GL
    // side of libmpv): untimed, as the first clip would otherwise carry it alone.
    (void)openOnce(base + "/files/clip.ts");

    for (const auto& [name, path] :
         {std::pair {"TS", "/files/clip.ts"}, std::pair {"MP4", "/files/clip.mp4"}, std::pair {"HLS", "/files/hls/index.m3u8"}}) {
        std::vector<double> times;
        const int runs = qEnvironmentVariableIsSet("QIRO_BENCH_RUNS") ? qEnvironmentVariableIntValue("QIRO_BENCH_RUNS") : kRuns;
        for (int i = 0; i < runs; ++i) {
            const auto [ms, position] = openOnce(base + path);
            times.push_back(ms);
            if (qEnvironmentVariableIsSet("QIRO_BENCH_VERBOSE"))
                std::printf("  %s run %d: %.0f ms, position %.1f s\n", name, i, ms, position);
        }
        std::printf("open to first frame, %s: median %.0f ms (%d runs)\n", name, median(times), runs);
    }
    if (qEnvironmentVariableIsSet("QIRO_BENCH_RUNS"))
        return 0;

    MpvEngine engine;
    video->setProperty("engine", QVariant::fromValue(&engine));
    engine.open(base + "/files/clip.mp4");
    (void)QTest::qWaitFor([&] { return engine.positionSeconds() > 1; }, 20000);
    const double cpu0 = cpuSeconds();
    const double t0 = nowMs();
    QTest::qWait(kPlaySeconds * 1000);
    const double share = (cpuSeconds() - cpu0) / ((nowMs() - t0) / 1000.0);
    std::printf("CPU while playing 720p for %d s: %.0f%% of one core\n", kPlaySeconds, share * 100);
    video->setProperty("engine", QVariant());
    server.kill();
    server.waitForFinished();
    return 0;
}
