// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The player engine with real libmpv playing clips that ffmpeg makes for the test, the player steps
// and track choosers over it, and the software video view's real pixels.

#include "support/devserver.h"
#include "support/media.h"
#include "support/test_env.h"

#include "core/m3u/m3u_parser.h"
#include "core/repositories/player_repository.h"
#include "player/mpv_engine.h"
#include "player/mpv_video.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>

Q_IMPORT_QML_PLUGIN(Qiro_PlayerPlugin)

using namespace qiro;
using namespace std::chrono_literals;

namespace {

QStringList ids(const TrackList& tracks)
{
    QStringList out;
    for (const Track& t : tracks)
        out << t.id + (t.language ? "/" + *t.language : QString());
    return out;
}

// Waits until the engine's position is within half a second of `seconds`.
bool positionNear(const MpvEngine& engine, double seconds)
{
    return QTest::qWaitFor([&] { return std::abs(engine.positionSeconds() - seconds) < 0.5; }, 10000);
}

// An engine drawing into a software video item, in a window of its own.
struct SoftwarePlayer {
    QQuickView view;
    std::unique_ptr<QQuickItem> root;
    MpvEngine* engine = nullptr;
    MpvSoftwareVideo* video = nullptr;

    // The engine takes QIRO_MPV_OPTIONS as it is now.
    bool make()
    {
        view.engine()->addImportPath("qrc:/qt/qml");
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Qiro.Player\nItem { width: 320; height: 180\n"
                          "property alias engine: e\nMpvEngine { id: e }\nMpvSoftwareVideo { objectName: 'video'; anchors.fill: "
                          "parent; engine: e } }",
                          QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root) {
            qWarning() << component.errorString();
            return false;
        }
        root->setParentItem(view.contentItem());
        view.resize(320, 180);
        view.show();
        engine = root->property("engine").value<MpvEngine*>();
        video = root->findChild<MpvSoftwareVideo*>("video");
        return QTest::qWaitForWindowExposed(&view) && engine && video;
    }
};

} // namespace

class TestPlayer : public QObject {
    Q_OBJECT

    test::Media m_media;

private slots:
    void initTestCase()
    {
        // No sound device and no GPU here: libmpv would log errors of its own.
        qputenv("QIRO_MPV_OPTIONS", "ao=null,hwdec=no");
        QVERIFY2(m_media.make(), "ffmpeg could not make the test clips");
    }

    void opensAndPlays()
    {
        MpvEngine engine;
        QVERIFY(!engine.failed());
        QVERIFY(!engine.playing());
        QCOMPARE(engine.volume(), 100.0);
        QCOMPARE(ids(engine.audioTracks()), QStringList({"auto", "no"}));
        QSignalSpy buffering(&engine, &MpvEngine::bufferingChanged);
        engine.open(m_media.path("clip.ts"));
        QVERIFY(engine.playing()); // at once
        QCOMPARE(engine.queue(), QStringList({m_media.path("clip.ts")}));
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionSeconds() > 1.0, 10000);
        QVERIFY(!buffering.isEmpty());
        QVERIFY(!engine.buffering());
        engine.toggle();
        QTRY_VERIFY(!engine.playing());
        engine.play();
        QTRY_VERIFY(engine.playing());
        engine.release();
        QVERIFY(engine.released());
        engine.open(m_media.path("long.mp4")); // ignored after release
        QCOMPARE(engine.queue(), QStringList({m_media.path("clip.ts")}));
    }

    // A new file starts with no position and no length: nothing of the previous one shows through
    // (a late report of it would ask the resume question with the old length).
    void anOpenForgetsThePreviousFile()
    {
        MpvEngine engine;
        engine.open(m_media.path("long.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(qRound(engine.durationSeconds()), test::Media::kLongSeconds, 10000);
        engine.seek(30);
        QVERIFY(positionNear(engine, 30));
        QList<double> durations, positions;
        connect(&engine, &MpvEngine::durationChanged, &engine, [&] { durations << engine.durationSeconds(); });
        connect(&engine, &MpvEngine::positionChanged, &engine, [&] { positions << engine.positionSeconds(); });
        engine.open(m_media.path("clip.ts"));
        QCOMPARE(engine.positionSeconds(), 0.0);
        QCOMPARE(engine.durationSeconds(), 0.0);
        QTRY_COMPARE_WITH_TIMEOUT(qRound(engine.durationSeconds()), test::Media::kShortSeconds, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionSeconds() > 1, 10000);
        for (double d : durations)
            QVERIFY2(d == 0 || qRound(d) == test::Media::kShortSeconds, qPrintable(QString::number(d)));
        for (double p : positions)
            QVERIFY2(p < 20, qPrintable(QString::number(p)));
    }

    // A machine whose sound output cannot be opened plays the picture without sound: that is no
    // error of the stream.
    void noSoundDeviceIsNoStreamError()
    {
        const QByteArray options = qgetenv("QIRO_MPV_OPTIONS");
        qputenv("QIRO_MPV_OPTIONS", "ao=alsa,audio-device=alsa/qiro-no-such-device,hwdec=no");
        SoftwarePlayer player;
        const bool made = player.make();
        qputenv("QIRO_MPV_OPTIONS", options);
        QVERIFY(made);
        MpvEngine* engine = player.engine;
        QSignalSpy errors(engine, &MpvEngine::errorOccurred);
        QSignalSpy noSound(engine, &MpvEngine::audioOutputFailed);
        engine->open(m_media.path("clip.ts"));
        QTRY_VERIFY_WITH_TIMEOUT(!noSound.isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(engine->positionSeconds() > 1, 10000); // the picture plays
        QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors.first().first().toString()));
        engine->release();
    }

    void durationAndSeekSteps()
    {
        MpvEngine engine;
        engine.open(m_media.path("long.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(qRound(engine.durationSeconds()), test::Media::kLongSeconds, 10000);
        engine.toggle(); // paused, so the position stays where the steps put it
        QTRY_VERIFY(!engine.playing());
        engine.seek(20);
        QVERIFY(positionNear(engine, 20));
        PlayerRepository::seekPreview(engine);
        QVERIFY(positionNear(engine, 0));
        engine.seek(45);
        QVERIFY(positionNear(engine, 45));
        PlayerRepository::seekPreview(engine);
        QVERIFY(positionNear(engine, 15));
        engine.seek(test::Media::kLongSeconds - 10);
        QVERIFY(positionNear(engine, test::Media::kLongSeconds - 10));
        PlayerRepository::seekForward(engine);
        QVERIFY(positionNear(engine, test::Media::kLongSeconds));
    }

    // The seek steps' arithmetic, on an engine that records what it is asked (the real engine's
    // part is covered above).
    void seekStepTargets_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("target"); // -1: no seek at all
        QTest::newRow("back from 0:20") << 20 << 100 << false << 0;
        QTest::newRow("back from 0:45") << 45 << 100 << false << 15;
        QTest::newRow("back from 0:30") << 30 << 100 << false << 0;
        QTest::newRow("forward within") << 10 << 100 << true << 40;
        QTest::newRow("forward 10 s before the end") << 90 << 100 << true << 100;
        QTest::newRow("forward without a duration (live)") << 90 << 0 << true << -1;
    }
    void seekStepTargets()
    {
        QFETCH(int, position);
        QFETCH(int, duration);
        QFETCH(bool, forward);
        QFETCH(int, target);
        struct Recording : PlayerEngine {
            std::chrono::microseconds at, length;
            std::optional<std::chrono::microseconds> asked;
            std::chrono::microseconds position() const override { return at; }
            std::chrono::microseconds duration() const override { return length; }
            double volume() const override { return 100; }
            TrackList audioTracks() const override { return {}; }
            TrackList subtitleTracks() const override { return {}; }
            Track currentAudioTrack() const override { return Track::automatic(); }
            Track currentSubtitleTrack() const override { return Track::automatic(); }
            void seekTo(std::chrono::microseconds p) override { asked = p; }
            void setVolume(double) override { }
        } engine;
        engine.at = std::chrono::seconds(position);
        engine.length = std::chrono::seconds(duration);
        forward ? PlayerRepository::seekForward(engine) : PlayerRepository::seekPreview(engine);
        QCOMPARE(engine.asked.has_value(), target >= 0);
        if (target >= 0)
            QCOMPARE(*engine.asked, std::chrono::microseconds(std::chrono::seconds(target)));
    }

    // Volume steps have no bounds of their own; the engine keeps to what libmpv accepts.
    void volume()
    {
        MpvEngine engine;
        engine.open(m_media.path("clip.ts"));
        PlayerRepository::volumUp(engine);
        QTRY_COMPARE(engine.volume(), 110.0);
        engine.setVolume(250);
        QTRY_COMPARE(engine.volume(), 200.0);
        PlayerRepository::volumUp(engine);
        QCOMPARE(engine.volume(), 200.0);
        // libmpv takes requests in order: the report of a seek asked for after the step comes
        // after its report of the volume the step set.
        QTRY_VERIFY_WITH_TIMEOUT(engine.durationSeconds() > 0, 10000); // loaded: it can seek
        QVERIFY(engine.positionSeconds() < 5);
        engine.seek(6);
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionSeconds() >= 5.5, 10000);
        QCOMPARE(engine.volume(), 200.0);
        engine.setVolume(-5);
        QTRY_COMPARE(engine.volume(), 0.0);
    }

    void tracksAndChoosers()
    {
        test::TestEnv env;
        MpvEngine engine;
        engine.open(m_media.path("tracks.mkv"));
        QTRY_COMPARE_WITH_TIMEOUT(engine.subtitleTracks().size(), 5, 10000);
        QCOMPARE(ids(engine.audioTracks()), QStringList({"auto", "no", "1/eng", "2/fre"}));

        const auto subtitles = env.player->setSubtitle(engine);
        QCOMPARE(subtitles.title, QString("Subtitle"));
        QCOMPARE(ids(subtitles.choices), QStringList({"auto", "no", "1/eng"}));
        QCOMPARE(subtitles.dialogHeight, 350);
        QCOMPARE(subtitles.selected, 0); // "auto" until one is chosen
        const auto audio = env.player->setAutioTrack(engine);
        QCOMPARE(ids(audio.choices), QStringList({"auto", "no", "1/eng", "2/fre"}));

        // A chosen subtitle track brings its lines to the view.
        engine.setSubtitleTrack(subtitles.choices[2]);
        QCOMPARE(env.player->setSubtitle(engine).selected, 2);
        QTRY_COMPARE_WITH_TIMEOUT(engine.subtitleText(), QString("Hello subtitles"), 10000);

        MpvEngine plain;
        plain.open(m_media.path("plain.mkv"));
        QTRY_COMPARE_WITH_TIMEOUT(plain.audioTracks().size(), 3, 10000);
        const auto none = env.player->setSubtitle(plain);
        QVERIFY(none.choices.isEmpty());
        QCOMPARE(none.emptyText, QString("No Subtitles exists"));
    }

    void chooserSizes_data()
    {
        QTest::addColumn<int>("choices");
        QTest::addColumn<int>("height");
        QTest::newRow("three") << 3 << 350;
        QTest::newRow("seven") << 7 << 550;
        QTest::newRow("eight") << 8 << 600;
        QTest::newRow("twenty") << 20 << 600;
    }
    void chooserSizes()
    {
        QFETCH(int, choices);
        QFETCH(int, height);
        QCOMPARE(PlayerRepository::chooserHeight(choices), height);
    }

    void errorsOfStreamsThatDoNotOpen_data()
    {
        QTest::addColumn<QString>("path"); // on the devserver; "" for a port that refuses
        QTest::newRow("refused") << "";
        QTest::newRow("404") << "/nothing/here.ts";
    }
    void errorsOfStreamsThatDoNotOpen()
    {
        QFETCH(QString, path);
        test::DevServer server;
        MpvEngine engine;
        QSignalSpy errors(&engine, &MpvEngine::errorOccurred);
        engine.open(path.isEmpty() ? QString("http://127.0.0.1:1/live.ts") : server.base() + path);
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 10000);
        QVERIFY(!errors[0][0].toString().isEmpty());
    }

    // A stream whose playlist entry names a user agent and a referrer is opened with them (its
    // server refuses other clients), and the next stream without them.
    void streamsOpenWithTheirEntrysHeaders()
    {
        test::DevServer server({"--media-dir", m_media.folder()});
        const QString guarded = server.base() + "/guarded/clip.ts", other = server.base() + "/guarded/clip.ts?next";
        const QByteArray playlist = "#EXTM3U\n#EXTINF:-1 group-title=\"G\",Guarded\n"
                                    "#EXTVLCOPT:http-user-agent=QiroGuard/1.0 (test)\n"
                                    "#EXTVLCOPT:http-referrer=http://guard.example/channels?a=1,b=2\n"
            + guarded.toUtf8() + "\n#EXTINF:-1 group-title=\"G\",Next\n" + other.toUtf8() + "\n";
        M3uParseResult parsed = parseM3u(std::string_view(playlist.constData(), std::size_t(playlist.size())), {}, {});
        QCOMPARE(parsed.headers.size(), 1);
        StreamHeaderTable::publish(std::make_shared<const StreamHeaderMap>(std::move(parsed.headers)));

        MpvEngine engine;
        QSignalSpy errors(&engine, &MpvEngine::errorOccurred);
        engine.open(guarded);
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionSeconds() > 0.5 || !errors.isEmpty(), 10000);
        QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors[0][0].toString()));
        engine.open(other);
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 10000);
        const QStringList log = server.requests().filter("/guarded/");
        QVERIFY(!log.isEmpty());
        QVERIFY2(log.first().contains("user-agent=\"QiroGuard/1.0 (test)\" referer=\"http://guard.example/channels?a=1,b=2\""),
                 qPrintable(log.first()));
        QVERIFY2(!log.last().contains("QiroGuard") && log.last().contains("?next"), qPrintable(log.last()));
        StreamHeaderTable::publish(nullptr);
    }

    // Streams from a server as the player meets them: a file with its length (a movie, a past
    // programme) has its whole length for the seek bar from the start and seeks; a live channel's
    // stream, sent without a length, offers no seek and still plays. No length shown is ever a
    // guess that grows as the stream plays.
    void streamsOverHttp_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fault"); // "unsized": sent without a length, as live streams are
        QTest::addColumn<int>("duration"); // whole seconds
        QTest::addColumn<bool>("seekable");
        const QString none, unsized = QStringLiteral("unsized");
        QTest::newRow("TS with a length") << "/files/clip.ts" << none << test::Media::kShortSeconds << true;
        QTest::newRow("MP4 with a length") << "/files/long.mp4" << none << test::Media::kLongSeconds << true;
        QTest::newRow("MKV with a length") << "/files/plain.mkv" << none << test::Media::kShortSeconds << true;
        // A live stream has no end; this one does, and once it is all received its length is known.
        QTest::newRow("live TS without a length") << "/files/clip.ts" << unsized << test::Media::kShortSeconds << false;
    }
    void streamsOverHttp()
    {
        QFETCH(QString, path);
        QFETCH(QString, fault);
        QFETCH(int, duration);
        QFETCH(bool, seekable);
        test::DevServer server({"--media-dir", m_media.folder()});
        if (!fault.isEmpty())
            server.fault(path, fault);
        MpvEngine engine;
        QSignalSpy errors(&engine, &MpvEngine::errorOccurred);
        QList<double> durations;
        connect(&engine, &MpvEngine::durationChanged, &engine, [&] { durations << engine.durationSeconds(); });
        engine.open(server.base() + path);
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionSeconds() > 1, 10000);
        QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors[0][0].toString()));
        QCOMPARE(qRound(engine.durationSeconds()), duration);
        // The seek bar never shows a length that is not the stream's (one that grows as it plays).
        for (double d : durations)
            QVERIFY2(d == 0 || qRound(d) == duration, qPrintable(QString::number(d)));
        QCOMPARE(engine.seekable(), seekable);
        if (seekable) {
            engine.seek(duration - 3);
            QVERIFY(positionNear(engine, duration - 3));
        }
    }

    // The software view draws libmpv's real frame: red on the left, blue on the right.
    void softwareViewShowsTheFrame()
    {
        SoftwarePlayer player;
        QVERIFY(player.make());
        MpvEngine* engine = player.engine;
        MpvSoftwareVideo* video = player.video;
        engine->open(m_media.path("clip.ts"));
        auto isRed = [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80; };
        auto isBlue = [](QRgb c) { return qBlue(c) > 180 && qRed(c) < 80 && qGreen(c) < 80; };
        QTRY_VERIFY_WITH_TIMEOUT(isRed(video->lastFrame().pixel(80, 90)), 10000);
        const QImage frame = video->lastFrame();
        QVERIFY(isBlue(frame.pixel(240, 90)));
        QVERIFY(isRed(player.view.grabWindow().pixel(40, 40)));
        engine->release(); // the view still holds its render context: nothing breaks
        QSignalSpy swapped(&player.view, &QQuickWindow::frameSwapped);
        video->update();
        QVERIFY(swapped.wait(10000)); // the view has drawn with the engine gone
        player.root.reset();
    }
};

QTEST_MAIN(TestPlayer)
#include "tst_player.moc"
