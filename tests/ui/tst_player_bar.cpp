// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The player's control bar over a real engine playing clips made by ffmpeg: its status layer, the
// visibility of its panels, its keys and buttons, the item recorded as watched, the track
// choosers and the channel's programmes; and the player screen built offscreen.

#include "support/media.h"
#include "support/qml_plugins.h"
#include "support/qml_window.h"
#include "support/test_env.h"

#include "core/blocs/app_stores.h"
#include "core/repositories/store_keys.h"
#include "core/util/clock.h"
#include "core/util/countdown.h"
#include "player/mpv_engine.h"
#include "player/mpv_video.h"
#include "ui/controls/app_fonts.h"
#include "ui/shared/display_awake.h"
#include "ui/shared/player_bar_controller.h"

#include <QRegularExpression>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTimeZone>

using namespace qiro;
using Status = StreamStatus::Status;

class TestPlayerBar : public QObject {
    Q_OBJECT

    test::Media m_media;
    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<AppStores> m_stores;

private slots:
    void initTestCase()
    {
        qputenv("QIRO_MPV_OPTIONS", "ao=null,hwdec=no");
        QVERIFY2(m_media.make(), "ffmpeg could not make the test clips");
        QCOMPARE(AppFonts::loadBundledFonts(), QString());
    }
    void init()
    {
        m_env = std::make_unique<test::TestEnv>();
        QVERIFY(QCoro::waitFor(m_env->storage->initDataStroage("1")));
        m_stores = std::make_unique<AppStores>(m_env->services());
    }
    void cleanup()
    {
        m_stores.reset();
        m_env.reset();
        clock::setSource({});
    }

    void statusFollowsTheEngine()
    {
        MpvEngine engine;
        PlayerBarController bar(m_stores.get(), nullptr);
        bar.setEngine(&engine);
        QCOMPARE(bar.status(), Status::None);
        QList<Status> seen;
        connect(&bar, &PlayerBarController::statusChanged, &bar, [&] { seen << bar.status(); });
        engine.open(m_media.path("clip.ts"));
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 3, 10000);
        // Playing as soon as it is opened, buffering while the file loads, then playing.
        QCOMPARE(seen.mid(0, 3), QList<Status>({Status::Playing, Status::Buffering, Status::Playing}));
        engine.open("http://127.0.0.1:1/gone.ts");
        QTRY_COMPARE_WITH_TIMEOUT(bar.status(), Status::Error, 10000);
        // It stays. libmpv ends no failed file with a report that would mark the last of them
        // (its property reports are not ordered with the answers to requests, and there is no
        // file to seek in): the test gives the reports a moment instead.
        QTest::qWait(300);
        QCOMPARE(bar.status(), Status::Error);
        // A stream that plays after all takes the picture away.
        engine.open(m_media.path("long.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(bar.status(), Status::Playing, 10000);
    }

    void panelsShowAndHide_data()
    {
        // m: the mouse moves, p: 4 s pass, w: 7 s pass, j: 6.999 s pass, k: 1 ms passes, l: the
        // mouse leaves, s / b: the player becomes small / big. The panels stay 7 s.
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("shown"); // panels shown after each event
        QTest::newRow("move shows, the time hides") << "mw"
                                                    << "10";
        QTest::newRow("shown until the last millisecond") << "mjk"
                                                          << "110";
        QTest::newRow("moving again does not restart the time") << "mpmp"
                                                                << "1110";
        QTest::newRow("leaving hides at once") << "ml"
                                               << "10";
        QTest::newRow("shown again after leaving") << "mlm"
                                                   << "101";
        QTest::newRow("shown again for the full time") << "mlpmj"
                                                       << "10011";
        QTest::newRow("the small player shows none") << "smb"
                                                     << "001";
    }
    void panelsShowAndHide()
    {
        QFETCH(QString, events);
        QFETCH(QString, shown);
        using std::chrono::milliseconds;
        ManualTime time;
        PlayerBarController bar(m_stores.get(), nullptr);
        QCOMPARE(milliseconds(ControlsVisibility::kShownFor), milliseconds(7000));
        QString got;
        for (const QChar e : events) {
            if (e == 'm')
                bar.mouseMoved();
            else if (e == 'p')
                time.advance(milliseconds(4000));
            else if (e == 'w')
                time.advance(ControlsVisibility::kShownFor);
            else if (e == 'j')
                time.advance(milliseconds(6999));
            else if (e == 'k')
                time.advance(milliseconds(1));
            else if (e == 'l')
                bar.mouseLeft();
            else
                bar.setSmall(e == 's');
            got += bar.panelsShown() ? '1' : '0';
        }
        QCOMPARE(got, shown);
    }

    void keysAndButtons()
    {
        MpvEngine engine;
        PlayerBarController bar(m_stores.get(), nullptr);
        bar.setEngine(&engine);
        engine.open(m_media.path("long.mp4"));
        QTRY_VERIFY_WITH_TIMEOUT(engine.durationSeconds() > 0, 10000);
        QSignalSpy back(&bar, &PlayerBarController::backRequested);
        QSignalSpy skips(&bar, &PlayerBarController::skipRequested);
        QVERIFY(bar.keyPressed(Qt::Key_Escape));
        QCOMPARE(back.size(), 1);
        QVERIFY(!bar.keyPressed(Qt::Key_A));
        QVERIFY(bar.keyPressed(Qt::Key_Space));
        QTRY_VERIFY(!engine.playing());
        QVERIFY(bar.keyPressed(Qt::Key_Right));
        QTRY_VERIFY(engine.positionSeconds() > 29);
        QVERIFY(bar.keyPressed(Qt::Key_Left));
        QTRY_VERIFY(engine.positionSeconds() < 5);
        // Keys step the volume without bounds of their own (the engine keeps to its scale), each
        // from the last one asked for; the buttons stop at the ends of the scale.
        for (int i = 0; i < 5; ++i)
            QVERIFY(bar.keyPressed(Qt::Key_Up));
        QTRY_COMPARE(engine.volume(), 150.0);
        for (int i = 0; i < 7; ++i)
            QVERIFY(bar.keyPressed(Qt::Key_Up));
        QTRY_COMPARE(engine.volume(), 200.0);
        bar.volumeUpButton();
        QCOMPARE(engine.volume(), 200.0);
        // libmpv takes requests in order: the report of a seek asked for after the button comes
        // after its report of any volume the button set.
        engine.seek(20);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(engine.positionSeconds() - 20) < 1, 10000);
        QCOMPARE(engine.volume(), 200.0);
        bar.volumeDownButton();
        QTRY_COMPARE(engine.volume(), 190.0);
        bar.setVolumeFraction(0);
        QTRY_COMPARE(engine.volume(), 0.0);
        bar.volumeDownButton();
        QCOMPARE(engine.volume(), 0.0);
        engine.seek(40); // as above: reported after the button's volume
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(engine.positionSeconds() - 40) < 1, 10000);
        QCOMPARE(engine.volume(), 0.0);
        bar.skip(true);
        bar.skip(false);
        QCOMPARE(skips.size(), 2);
        QCOMPARE(skips[0][0].toBool(), true);
    }

    // The first item of a bar is recorded as watched; later ones are their owner's to record.
    void theFirstItemIsWatched()
    {
        PlayerBarController bar(m_stores.get(), nullptr);
        auto movie = std::make_shared<ContentModel>();
        movie->id = "77";
        movie->title = "A Film";
        bar.setMovie(movie);
        QCOMPARE(bar.title(), QString("A Film"));
        auto other = std::make_shared<ContentModel>();
        other->id = "78";
        bar.setMovie(other);
        QTRY_COMPARE(m_env->storage->getStringData(keys::watchedMovies), QString("77,"));

        PlayerBarController episodes(m_stores.get(), nullptr);
        auto episode = std::make_shared<EpisodModel>();
        episode->id = "901";
        episode->seriesId = "5";
        episodes.setEpisode(episode);
        QTRY_COMPARE(m_env->storage->getStringData(keys::watchedEpisods), QString("5-901,"));
        QVERIFY(episodes.isEpisode());
    }

    void choosers()
    {
        MpvEngine engine;
        PlayerBarController bar(m_stores.get(), nullptr);
        bar.setEngine(&engine);
        engine.open(m_media.path("tracks.mkv"));
        QTRY_COMPARE_WITH_TIMEOUT(engine.subtitleTracks().size(), 5, 10000);
        TrackChoicesModel* choices = bar.choices();
        QAbstractItemModelTester tester(choices, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(bar.prepareChooser(true));
        QCOMPARE(choices->labels(), QStringList({"AUTO", "OFF", "ENG"}));
        QCOMPARE(choices->dialogHeight(), 350);
        QCOMPARE(choices->dialogWidth(), 400);
        bar.choose(2);
        QCOMPARE(engine.currentSubtitleTrack().language, std::optional<QString>("eng"));
        QVERIFY(bar.prepareChooser(true));
        QCOMPARE(choices->selected(), 2);
        QVERIFY(bar.prepareChooser(false));
        QCOMPARE(choices->labels(), QStringList({"AUTO", "OFF", "ENG", "FRE"}));
        QCOMPARE(choices->dialogHeight(), 400);
        bar.choose(3);
        QCOMPARE(engine.currentAudioTrack().language, std::optional<QString>("fre"));

        QSignalSpy toasts(m_env->util.get(), &UtilRepository::toastRequested);
        engine.open(m_media.path("clip.ts"));
        QTRY_COMPARE_WITH_TIMEOUT(engine.subtitleTracks().size(), 2, 10000);
        QVERIFY(!bar.prepareChooser(true));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].toString(), QString("No Subtitles exists"));
    }

    void channelProgrammes()
    {
        const QDateTime now = QDateTime(QDate(2024, 3, 7), QTime(0, 30), QTimeZone::utc());
        clock::setSource([now] { return now; });
        auto programme = [](qint64 start, qint64 stop, const char* title) {
            auto p = std::make_shared<ProgramModel>();
            p->startTimestamp = QString::number(start);
            p->stopTimestamp = QString::number(stop);
            p->title = QString::fromLatin1(QByteArray(title).toBase64());
            return p;
        };
        const qint64 t = now.toSecsSinceEpoch();
        auto channel = std::make_shared<ChannelModel>();
        channel->id = "3";
        channel->title = "News";
        PlayerBarController bar(m_stores.get(), nullptr);
        bar.setChannel(channel);
        QVERIFY(bar.isChannel());
        QAbstractItemModelTester tester(bar.programs(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(bar.programs()->count(), 0);

        channel->programs = ProgramList {programme(t - 600, t + 600, "On Air")};
        bar.refreshPrograms();
        QCOMPARE(bar.programs()->count(), 1);
        QCOMPARE(bar.programs()->at(0), (ProgramRow {"On Air", "12:20 AM", true}));

        // Begun before midnight: never "Live", though it runs.
        channel->programs = ProgramList {programme(t - 3600, t + 600, "Late Show"), programme(t + 600, t + 1200, "Next")};
        bar.refreshPrograms();
        QCOMPARE(bar.programs()->count(), 2);
        QVERIFY(!bar.programs()->at(0).live);
        QCOMPARE(bar.programs()->at(1).title, QString("Next"));

        // Two at most; and which one is on air is worked out again whenever the panels show.
        channel->programs = ProgramList {programme(t - 600, t + 600, "On Air"), programme(t + 600, t + 1200, "Next"),
                                         programme(t + 1200, t + 1800, "Third")};
        bar.refreshPrograms();
        QCOMPARE(bar.programs()->count(), 2);
        QVERIFY(bar.programs()->at(0).live);
        clock::setSource([now] { return now.addSecs(700); });
        bar.mouseMoved();
        QVERIFY(bar.panelsShown());
        QVERIFY(!bar.programs()->at(0).live);
        QVERIFY(bar.programs()->at(1).live);
    }

    // A live stream that comes to its end holds its last frame: the bar shows it lost and paused,
    // and play opens it again.
    void theEndOfALiveStream()
    {
        MpvEngine engine;
        PlayerBarController bar(m_stores.get(), nullptr);
        bar.setEngine(&engine);
        auto channel = std::make_shared<ChannelModel>();
        channel->id = "3";
        bar.setChannel(channel);
        QSignalSpy opened(&engine, &MpvEngine::queueChanged);
        engine.open(m_media.path("clip.ts"));
        QTRY_VERIFY_WITH_TIMEOUT(engine.durationSeconds() > 0, 10000);
        engine.seek(test::Media::kShortSeconds - 1);
        QTRY_COMPARE_WITH_TIMEOUT(bar.status(), Status::Error, 10000);
        QVERIFY(engine.ended());
        QTRY_VERIFY(!engine.playing());
        bar.toggle();
        QCOMPARE(opened.size(), 2);
        QVERIFY(!engine.ended());
        QTRY_COMPARE_WITH_TIMEOUT(bar.status(), Status::Playing, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionSeconds() > 0.5, 10000);
    }

    void timeTexts_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00 : 00";
        QTest::newRow("59") << qint64(59) << "00 : 59";
        QTest::newRow("75") << qint64(75) << "01 : 15";
        QTest::newRow("an hour") << qint64(3600) << "01 : 00 : 00";
        QTest::newRow("3725") << qint64(3725) << "01 : 02 : 05";
        QTest::newRow("a hundred hours") << qint64(360000) << "100 : 00 : 00";
    }
    void timeTexts()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(UtilRepository::getTimeStrFromSeconds(seconds), text);
    }

    void subtitleSizes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("size");
        QTest::newRow("absent") << "" << 20.0;
        QTest::newRow("24.0") << "24.0" << 24.0;
        QTest::newRow("not a number") << "big" << 20.0;
        QTest::newRow("below one") << "0.5" << 20.0;
        QTest::newRow("smallest") << "8.0" << 8.0;
        QTest::newRow("below the smallest") << "7.9" << 20.0;
        QTest::newRow("largest") << "72.0" << 72.0;
        QTest::newRow("above the largest") << "73" << 20.0;
        QTest::newRow("not finite") << "inf" << 20.0;
    }
    void subtitleSizes()
    {
        QFETCH(QString, stored);
        QFETCH(double, size);
        m_env->storage->saveCoreData(keys::subtitleSize, stored);
        QCOMPARE(PlayerBarController(m_stores.get(), nullptr).subtitleSize(), size);
    }

    // The stream screen builds without a QML warning, plays (the software view draws the real
    // picture), keeps the display awake while it plays, and shows the no-signal picture for a dead stream.
    void streamScreen()
    {
        QTest::failOnWarning(QRegularExpression("qrc:|\\.qml|QML|Qml|qml"));
        test::QmlWindow qml(m_stores.get(), "Stream.qml", {{"url", m_media.path("clip.ts")}});
        QVERIFY(qml.show(true));
        auto* video = qml.window->findChild<MpvSoftwareVideo*>("softwareVideo");
        QVERIFY(video);
        QTRY_VERIFY_WITH_TIMEOUT(qRed(video->lastFrame().pixel(100, 300)) > 180, 10000);
        QTRY_VERIFY(!qml.item("spinner")->isVisible());
        QVERIFY(!qml.item("panels")); // made when they first show
        QTest::mouseMove(qml.window, QPoint(600, 300));
        QTest::mouseMove(qml.window, QPoint(610, 310));
        QTRY_VERIFY(qml.item("panels") && qml.item("panels")->isVisible());
        QCOMPARE(qml.item("playerTitle")->property("text").toString(), QString("clip.ts"));
        auto* awake = qml.engine.singletonInstance<DisplayAwake*>(qmlTypeId("Qiro.Shared", 1, 0, "DisplayAwake"));
        QVERIFY(awake);
        QCOMPARE(awake->holders(), 1);
        // After a click on the volume slider the arrow keys still step the volume by 10.
        auto* engine = qml.window->findChild<MpvEngine*>();
        QVERIFY(engine);
        test::clickItem(qml.window, qml.item("volumeSlider"));
        QTRY_VERIFY(std::abs(engine->volume() - 100) < 15); // its middle
        const double clicked = engine->volume();
        QTest::keyClick(qml.window, Qt::Key_Up);
        QTRY_COMPARE(engine->volume(), clicked + 10);
        QTest::keyClick(qml.window, Qt::Key_Space); // paused: the display may sleep
        QTRY_COMPARE(awake->holders(), 0);

        // As the program's first screen (--play), the keys reach the bar at once.
        test::QmlWindow main(m_stores.get(), "qrc:/qt/qml/Qiro/App/Main.qml", {{"playUrl", m_media.path("long.mp4")}});
        QVERIFY(main.window);
        main.window->show();
        QVERIFY(main.show(true));
        auto* played = main.window->findChild<MpvEngine*>();
        QVERIFY(played);
        QTRY_VERIFY_WITH_TIMEOUT(played->playing() && played->positionSeconds() > 0.5, 10000);
        QTest::keyClick(main.window, Qt::Key_Space);
        QTRY_VERIFY(!played->playing());

        test::QmlWindow dead(m_stores.get(), "Stream.qml", {{"url", "http://127.0.0.1:1/gone.ts"}});
        QVERIFY(dead.show());
        QTRY_VERIFY_WITH_TIMEOUT(dead.item("noSignal")->isVisible(), 10000);
    }
};

QTEST_MAIN(TestPlayerBar)
#include "tst_player_bar.moc"
