// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The detail screen and the player screen over real stores loaded from the devserver, with real
// libmpv playing clips made by ffmpeg.

#include "support/devserver.h"
#include "support/load_catalogue.h"
#include "support/media.h"
#include "support/qml_plugins.h"
#include "support/qml_window.h"
#include "support/state_log.h"
#include "support/test_env.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/blocs/episods_bloc.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"
#include "core/util/language_strings.h"
#include "player/mpv_engine.h"
#include "ui/controls/app_fonts.h"
#include "ui/details/detail_controller.h"
#include "ui/details/player_screen_controller.h"
#include "ui/shared/player_bar_controller.h"

#include <QImage>
#include <QRegularExpression>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace qiro;

// Runs the detail and player controllers, and some of their QML screens, against a local server
// and checks signals, stored values and what is shown. The clips are made once in initTestCase();
// init() then builds a fresh server, storage and set of stores for each test, and cleanup() takes
// them down in reverse. Tests that need the catalogue call load() before reading
// content()->state(), and put answers or faults on the server before the request they concern.
// detail() opens a controller and waits for its details, while Player ties engine, bar and screen
// together and starts playback at once. Results that pass through a store, storage or libmpv
// arrive later, so they are awaited with QTRY checks, while direct effects are compared straight
// after the call.
class TestDetails : public QObject {
    Q_OBJECT

    test::Media m_media;
    // Declared so that implicit destruction also runs stores first, server last, the same order as
    // cleanup().
    std::unique_ptr<test::DevServer> m_server;
    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<AppStores> m_stores;
    // Length in seconds of the clip behind the movies. Tests turn shares of it into positions:
    // 0.03 is 180 s, 0.4 is 2400 s and 0.995 is 5970 s.
    static constexpr int kLong = 6000;

    ContentBloc* content() { return m_stores->content(); }
    EpisodsBloc* episods() { return m_stores->episods(); }

    // A failing QVERIFY returns from load() only: the failure is recorded, but the calling test
    // goes on with whatever content() holds.
    void load() { QVERIFY(test::loadCatalogue(*m_env, *m_server, content())); }
    // A detail controller opened on an item, its details awaited.
    std::unique_ptr<DetailController> detail(const QString& kind, const QString& id)
    {
        // The null second argument leaves the controller without a parent, so the unique_ptr is
        // its only owner.
        auto d = std::make_unique<DetailController>(m_stores.get(), nullptr);
        d->setKind(kind);
        d->setItemId(id);
        d->open();
        // QTRY_VERIFY contains a bare return, which would not compile in a function returning a
        // unique_ptr; the lambda gives it a void function to leave. On a timeout the failure is
        // recorded and the controller is still returned, possibly loading.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!d->isLoading(), 10000); }();
        return d;
    }
    // Both controllers receive a pointer to the engine, so it is declared first: members are
    // destroyed in reverse order and the engine outlives them.
    struct Player {
        MpvEngine engine;
        PlayerBarController bar;
        PlayerScreenController screen;
        Player(AppStores* stores, const QString& kind, const QString& id) : bar(stores, nullptr), screen(stores, nullptr)
        {
            // The bar gets its engine, and the screen its kind, id and engine, before start() is
            // called, because start() is the step that begins playing with them.
            bar.setEngine(&engine);
            screen.setKind(kind);
            screen.setItemId(id);
            screen.setEngine(&engine);
            screen.start(&bar);
        }
    };
    // Seeks, then runs the event loop until the reported position is less than 2 s from the
    // target. A seek to 2400 is met anywhere between 2398 and 2402, as playback moves on and a
    // seek need not land exactly. Gives false after 10 seconds, so callers wrap it in QVERIFY.
    bool playedTo(MpvEngine& engine, double seconds)
    {
        engine.seek(seconds);
        return QTest::qWaitFor([&] { return std::abs(engine.positionSeconds() - seconds) < 2; }, 10000);
    }

private slots:
    void initTestCase()
    {
        // Set before the first MpvEngine is made in a test. With these options mpv needs no sound
        // device and decodes in software, so the tests do not depend on the machine's hardware.
        qputenv("QIRO_MPV_OPTIONS", "ao=null,hwdec=no");
        // An empty string is the success result here; any other text would show up in the failure
        // message.
        QCOMPARE(AppFonts::loadBundledFonts(), QString());
        QVERIFY(m_media.make());
        // Every movie of the devserver plays this 6000-second clip, every episode the short one.
        QVERIFY(m_media.makeLong("movie-0.mp4", kLong));
        // Despite its name, long.mp4 is the short clip; the 6000-second one is movie-0.mp4.
        // QFile::copy does not overwrite, so a series-0.mp4 already in the folder would fail the
        // setup.
        QVERIFY(QFile::copy(m_media.path("long.mp4"), m_media.path("series-0.mp4")));
    }
    void init()
    {
        // The media folder is shared by the whole run, but the server is new, so answers and
        // faults set by one test do not reach the next.
        m_server = std::make_unique<test::DevServer>(QStringList {"--media-dir", m_media.folder()});
        m_env = std::make_unique<test::TestEnv>();
        // waitFor runs the event loop until the coroutine is done, so the storage is set up before
        // the stores are built on the services.
        QVERIFY(QCoro::waitFor(m_env->storage->initDataStroage("1")));
        m_stores = std::make_unique<AppStores>(m_env->services());
    }
    void cleanup()
    {
        // The stores were built from the services of m_env, so they go before it.
        m_stores.reset();
        m_env.reset();
        m_server.reset();
    }

    void movieDetails()
    {
        load();
        const auto movie = content()->state().movies[3];
        auto d = detail("movie", movie->id);
        QCOMPARE(d->title(), movie->title);
        QVERIFY(!d->director().isEmpty() && !d->cast().isEmpty() && !d->description().isEmpty());
        // The spy must exist before play(), which emits during the call: the count is read right
        // after it without running the event loop.
        QSignalSpy play(d.get(), &DetailController::playRequested);
        d->play();
        QCOMPARE(play.size(), 1);
        QCOMPARE(play[0][0].toString(), QString("movie"));
        QCOMPARE(play[0][1].toString(), movie->id);
    }

    void trailerRules_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("answer"); // the details answer
        QTest::addColumn<bool>("shown");
        // Each row pairs a server answer with whether a trailer should appear. Movie rows use an
        // item without a catalogue trailer, so only the details can supply one.
        QTest::newRow("movie without any trailer") << "movie" << QByteArray(R"({"info":{"description":"d"}})") << false;
        QTest::newRow("movie with one in its details") << "movie" << QByteArray(R"({"info":{"youtube_trailer":"abc"}})") << true;
        // The series picked for this row does have a catalogue trailer. The empty one in the
        // details must win over it, so nothing is shown.
        QTest::newRow("series whose details say none")
            << "series" << QByteArray(R"({"info":{"youtube_trailer":""},"seasons":[],"episodes":{}})") << false;
    }
    void trailerRules()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, answer);
        QFETCH(bool, shown);
        // The same endpoint serves several actions, so the prepared answer is tied to the details
        // action and leaves the catalogue requests of load() alone.
        m_server->answer("/player_api.php", kind == "movie" ? "get_vod_info" : "get_series_info", answer);
        load();
        const ContentState& s = content()->state();
        // A movie without a catalogue trailer, a series with one.
        std::shared_ptr<ContentModel> item;
        // One condition serves both kinds: for a movie the right side is true, so the trailer must
        // be empty; for a series it is false, so the trailer must be filled.
        for (const auto& r : kind == "movie" ? s.movies : s.series)
            if (r->trailer.isEmpty() == (kind == "movie")) {
                item = r;
                break;
            }
        QVERIFY(item);
        auto d = detail(kind, item->id);
        QCOMPARE(!d->trailer().isEmpty(), shown);
        if (shown)
            QVERIFY(d->trailerUrl().endsWith("abc"));
    }

    void seriesWithTheServerDown()
    {
        load();
        const auto show = content()->state().series[0];
        // Set after load(), and only for the series details, so the catalogue is in place and just
        // the opening of the screen fails.
        m_server->fault("/player_api.php", "down", "get_series_info");
        // Attached before detail(), because the toast comes while that helper waits. The wait also
        // shows that isLoading() turns false after a failed request.
        QSignalSpy toasts(m_env->util.get(), &UtilRepository::toastRequested);
        auto d = detail("series", show->id);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].toString(), QString("Failed to load the details"));
        QCOMPARE(d->seasons()->count(), 0);
        QCOMPARE(d->episods()->count(), 0);

        // On the screen the series keeps its trailer and favourite buttons; only the lists are left out.
        show->trailer = QStringLiteral("abc123");
        // The window works on the same stores, and show is a shared pointer to the item in their
        // state, so the trailer set above is what the screen finds.
        test::QmlWindow qml(m_stores.get(), "Details.qml", {{"kind", "series"}, {"itemId", show->id}});
        QVERIFY(qml.show(true));
        QTRY_VERIFY(qml.item("detailScreen"));
        // The null test comes first because item() finds nothing until the screen has built its
        // button.
        QTRY_VERIFY(qml.item("seriesFavourite") && qml.item("seriesFavourite")->isVisible());
        QVERIFY(qml.item("seriesTrailer")->isVisible());
        QVERIFY(!qml.item("seasonList")->isVisible());
    }

    void seasonsAndEpisodes()
    {
        load();
        const auto show = content()->state().series[1];
        const QString sid = show->id;
        // Progress of the first three episodes: 0.05, 0.45 and 1.
        auto first = detail("series", sid);
        // The first controller is opened only to learn the real episode ids, which the saved
        // progress has to name.
        const EpisodList eps = first->episods()->records();
        QVERIFY(eps.size() >= 3);
        first->goBack();
        // Entries are separated by commas, each written as series id, colon, episode id, dash,
        // progress. They are saved before the second controller opens, which is the one that must
        // show them.
        m_env->storage->saveStringData(keys::continueWatchEpisods,
                                       sid + ":" + eps[0]->id + "-0.05," + sid + ":" + eps[1]->id + "-0.45," + sid + ":" + eps[2]->id
                                           + "-1.00");
        auto d = detail("series", sid);
        // The testers check the models' row and signal rules at each change, so they also cover
        // the season switch further down. A broken rule is reported as a test failure.
        QAbstractItemModelTester seasons(d->seasons(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester episodes(d->episods(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_VERIFY(d->episods()->count() >= 3);
        using Bar = QPair<int, int>;
        // Turns the progress of a row into the two lengths of its bar, played and left, in tenths.
        auto bar = [&](int row) {
            const double p = d->episods()->index(row).data(ProgressRole).toDouble();
            return Bar(d->playedTenths(p), d->leftTenths(p));
        };
        // For 0.05 there is half a tenth played and 9.5 left, expected as 0 and 9; for 0.45 it is
        // 4.5 and 5.5, expected as 4 and 5. A part-played bar thus adds up to 9, and only the
        // finished episode reaches 10.
        QCOMPARE(bar(0), Bar(0, 9)); // all grey
        QCOMPARE(bar(1), Bar(4, 5)); // four ninths amber
        QCOMPARE(bar(2), Bar(10, 0)); // all amber
        QCOMPARE(d->seasonLabel(0), QString("Season 1"));
        // Rows count from 0 and labels from 1, so row 2 is E03.
        QCOMPARE(d->episodLabel(2), QString("S01E03"));

        // Playing an episode selects it; another season clears the selection.
        QSignalSpy play(d.get(), &DetailController::playRequested);
        d->play(1);
        // The signal is sent at once, but the selection goes through the episode store and has to
        // be awaited.
        QTRY_COMPARE(d->selectedEpisod(), 1);
        QCOMPARE(play.last()[0].toString(), QString("episod"));
        if (d->seasons()->count() > 1) {
            d->selectSeason(1);
            QTRY_COMPARE(d->selectedSeason(), 1);
            // -1 stands for no selected episode. An index kept from the old season would point at
            // an unrelated episode of the new one.
            QCOMPARE(d->selectedEpisod(), -1);
            QCOMPARE(d->episodLabel(0), QString("S02E01"));
            // Enter with nothing selected plays the first episode of the season.
            d->play();
            QCOMPARE(play.last()[1].toString(), d->episods()->at(0)->id);
        }
    }

    // Labels count positions: the first season listed is S01 whatever its number.
    void labelsCountPositions()
    {
        // The only season has the number 5 and the "seasons" list is empty, so the season must be
        // taken from the keys of "episodes". Its label is still S01, as it stands first.
        m_server->answer(
            "/player_api.php", "get_series_info",
            R"({"info":{},"seasons":[],"episodes":{"5":[{"id":"9","episode_num":1,"season":5,"title":"a","info":{}},{"id":"10","episode_num":2,"season":5,"title":"b","info":{}}]}})");
        load();
        QSignalSpy toasts(m_env->util.get(), &UtilRepository::toastRequested);
        auto d = detail("series", content()->state().series[0]->id);
        // Checked before the count, so that a failed load reports its own message. The conditional
        // keeps toasts[0] from being read when there is no toast.
        QVERIFY2(toasts.isEmpty(), toasts.isEmpty() ? "" : qPrintable(toasts[0][0].toString()));
        QTRY_COMPARE(d->episods()->count(), 2);
        QCOMPARE(d->episodLabel(1), QString("S01E02"));
    }

    void ratingAndFavourite()
    {
        load();
        auto movie = content()->state().movies[3]; // rated 6.5
        // Written straight into the shared item before the controller opens. The rating is text in
        // the catalogue and comes out of the controller as a number.
        movie->rating = "7.5";
        auto d = detail("movie", movie->id);
        QCOMPARE(d->rating(), 7.5);
        const bool before = d->liked();
        const QString list = m_env->storage->getStringData(keys::favoriteMovies);
        d->like();
        // liked() flips at once, while the flag on the shared item follows through the store;
        // hence one plain comparison and one that waits.
        QCOMPARE(d->liked(), !before);
        QTRY_COMPARE(movie->liked, !before);
        d->like();
        QCOMPARE(d->liked(), before);
        QTRY_COMPARE(movie->liked, before);
        // Two likes cancel out, so the stored list must end as the text it was before the first.
        QCOMPARE(m_env->storage->getStringData(keys::favoriteMovies), list.isEmpty() ? QString() : list);
    }

    void anAnswerForAClosedScreenIsDropped()
    {
        load();
        // The screen is left while its answer is on the way; the controller lives on while the
        // screen slides away. A second request, sent after, tells when the first has come.
        m_server->fault("/player_api.php", "slow", "get_series_info", 600, 2);
        QSignalSpy toasts(m_env->util.get(), &UtilRepository::toastRequested);
        // Made by hand, because detail() would wait for the very answer that has to arrive after
        // goBack().
        DetailController d(m_stores.get(), nullptr);
        d.setKind("series");
        d.setItemId(content()->state().series[0]->id);
        d.open();
        d.goBack();
        const JsonDoc later = QCoro::waitFor(m_env->content->getDetails(ContentsType::series, content()->state().series[0]->id));
        // A proper object here shows that the server did answer, so the empty lists below are not
        // the result of a failed request.
        QVERIFY(later.isObject());
        // Delivers whatever the first answer still has queued; without it the checks could pass
        // merely because nothing had been handled yet.
        QCoreApplication::processEvents();
        QCOMPARE(episods()->state().status, EpisodsProcessStatus::INIT);
        QCOMPARE(d.seasons()->count(), 0);
        QVERIFY(toasts.isEmpty());
    }

    void resumeAndSaving()
    {
        const QString movieId = "2002";
        // Saved before load(), so the position is already in storage when the catalogue is loaded
        // and the player is made.
        m_env->storage->saveStringData(keys::continueWatchMovies, movieId + "-0.50");
        load();
        Player p(m_stores.get(), "movie", movieId);
        QCOMPARE(p.screen.progress(), 0.5);
        // Player has already started by now, but the question comes only once the event loop runs,
        // so the spy does not miss it.
        QSignalSpy asked(&p.screen, &PlayerScreenController::resumeQuestion);
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 10000);
        // Half of 6000 s is 3000 s: the signal carries it as the text "50:00" and as the number of
        // seconds to hand to resume().
        QCOMPARE(asked[0][0].toString(), QString("50:00"));
        QCOMPARE(asked[0][1].toLongLong(), qint64(3000));
        p.screen.resume(3000);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(p.engine.positionSeconds() - 3000) < 2, 10000);

        // Leaving at 3% saves nothing, at 40% saves 0.40, at 99.5% keeps that.
        // A save is a mark of the content store, which publishes its first state as soon as it is
        // asked (a handler starts when its event arrives): an empty log right after the call
        // says none was asked for.
        QVERIFY(playedTo(p.engine, kLong * 0.03));
        test::StateLog marks(content());
        p.screen.savePosition();
        QVERIFY(marks.states.empty());
        QCOMPARE(m_env->storage->getStringData(keys::continueWatchMovies), movieId + "-0.50");
        // The 2 s allowed by playedTo() are about 0.0003 of the clip, so the saved share still
        // rounds to 0.40.
        QVERIFY(playedTo(p.engine, kLong * 0.4));
        p.screen.savePosition();
        QTRY_COMPARE(m_env->storage->getStringData(keys::continueWatchMovies), movieId + "-0.40");
        QVERIFY(playedTo(p.engine, kLong * 0.995));
        QSignalSpy closed(&p.screen, &PlayerScreenController::closeRequested);
        // Drops the states published by the save at 40%, so that the log shows only what back()
        // causes.
        marks.states.clear();
        p.screen.back();
        QCOMPARE(closed.size(), 1);
        QVERIFY(marks.states.empty()); // as above: no save was asked for
        QCOMPARE(m_env->storage->getStringData(keys::continueWatchMovies), movieId + "-0.40");
    }

    void noQuestionWithoutAPosition()
    {
        load();
        const ContentList movies = content()->state().movies;
        // The next movie of the category has a position; the first has none.
        const auto first = movies[0];
        std::shared_ptr<ContentModel> next;
        // Looks for the first later movie in the category of the first one, which is where
        // skip(true) is expected to go; the test on next ends the search at the first match.
        for (qsizetype i = 1; i < movies.size() && !next; ++i)
            if (movies[i]->categoryId == first->categoryId)
                next = movies[i];
        // Set on the shared item itself, so the stores see the position without anything being
        // saved.
        next->progress = 0.5;
        Player p(m_stores.get(), "movie", first->id);
        QSignalSpy asked(&p.screen, &PlayerScreenController::resumeQuestion);
        QTRY_VERIFY_WITH_TIMEOUT(p.engine.positionSeconds() > 2, 10000);
        p.screen.skip(true);
        QCOMPARE(p.screen.movie(), next);
        // Playing on also gives a question time to appear before the count is read as zero.
        QTRY_VERIFY_WITH_TIMEOUT(p.engine.positionSeconds() > 2.5, 10000);
        QCOMPARE(asked.size(), 0);
    }

    void skippingStopsAtTheEnds()
    {
        load();
        const ContentList movies = content()->state().movies;
        const QString category = movies[0]->categoryId;
        // Keeps catalogue order, so last() is the end of the category and the entry before it is
        // where skipping back must lead.
        ContentList same;
        for (const auto& m : movies)
            if (m->categoryId == category)
                same << m;
        Player p(m_stores.get(), "movie", same.last()->id);
        // A known duration tells that the file is open; only then can the seek below take effect.
        QTRY_VERIFY_WITH_TIMEOUT(p.engine.durationSeconds() > 0, 10000);
        QVERIFY(playedTo(p.engine, kLong * 0.5));
        p.screen.skip(true); // the last of its category: stays, but its position is saved
        QCOMPARE(p.screen.movie(), same.last());
        // Only the start of the share is compared, since playback runs on a little after the seek
        // to 3000 s.
        QTRY_VERIFY(m_env->storage->getStringData(keys::continueWatchMovies).startsWith(same.last()->id + "-0.5"));
        p.screen.skip(false);
        QCOMPARE(p.screen.movie(), same[same.size() - 2]);
        // The movie skipped to must also enter the watched list, which is written a little later.
        QTRY_VERIFY(m_env->storage->getWatchedContents(ContentsType::movie).contains(same[same.size() - 2]->id));
    }

    void episodesAndTheStrip()
    {
        load();
        const auto show = content()->state().series[1];
        auto d = detail("series", show->id);
        QVERIFY(d->seasons()->count() >= 2);
        d->selectSeason(1);
        QTRY_COMPARE(d->selectedSeason(), 1);
        // Read after the switch is confirmed; earlier it could still hold the episodes of the
        // first season.
        const EpisodList season = d->episods()->records();
        QVERIFY(season.size() >= 2);
        d->play(season.size() - 1);
        QTRY_COMPARE(d->selectedEpisod(), static_cast<int>(season.size()) - 1);
        // The strip takes its episodes from the season selected in the shared store, so the season
        // and episode are selected through the detail controller before the player is made.
        Player p(m_stores.get(), "episod", season.last()->id);
        QCOMPARE(p.screen.strip()->count(), static_cast<int>(season.size())); // the selected season's episodes
        p.screen.skip(true); // the last of the season: nothing
        QCOMPARE(p.screen.episode()->id, season.last()->id);
        // Picking in the strip plays the picked episode, also from the last one.
        p.screen.showEpisodes();
        QVERIFY(p.screen.episodesShown());
        p.screen.chooseEpisode(0);
        QVERIFY(!p.screen.episodesShown());
        QCOMPARE(p.screen.episode()->id, season.first()->id);
        // The screen changes its episode at once; the index in the store follows by an event.
        QTRY_COMPARE(episods()->state().selectedEpisodIndex, 0);
        p.screen.showEpisodes();
        p.screen.chooseEpisode(-1); // closes, nothing else
        QVERIFY(!p.screen.episodesShown());
        QCOMPARE(p.screen.episode()->id, season.first()->id);
    }

    // The strip of a long season: the playing episode and the highlight are marked, the
    // highlighted tile stays in view, the keypad's Enter plays it. The channel logo beside it is
    // 80 pixels wide and as tall as its shape.
    void theEpisodeStripAndTheChannelLogo()
    {
        QTemporaryDir dir;
        // The logo is twice as wide as it is tall, so at a width of 80 its height must be 40.
        QImage logo(200, 100, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(dir.filePath("logo.png")));
        test::QmlWindow qml(m_stores.get(), "Strip.qml", {{"logo", QUrl::fromLocalFile(dir.filePath("logo.png")).toString()}});
        QVERIFY(qml.show(true));
        QTRY_COMPARE(qml.item("channelLogo")->height(), 40.0);
        QCOMPARE(qml.item("channelLogo")->width(), 80.0);

        QQuickItem* strip = qml.item("strip");
        QQuickItem* list = qml.item("stripList");
        QTRY_VERIFY(strip->hasActiveFocus());
        QTRY_COMPARE(strip->property("highlighted").toInt(), 95);
        // Gives the first tile whose flag is set, or nullptr while there is none, which is why the
        // waits below test the pointer before using it.
        auto tile = [&](const char* flag) -> QQuickItem* {
            for (QQuickItem* t : qml.items("episodeTile"))
                if (t->property(flag).toBool())
                    return t;
            return nullptr;
        };
        // Measures the tile in the list's own coordinates, so scrolling is accounted for; both
        // edges must lie inside the list.
        auto inView = [&](QQuickItem* t) {
            const qreal x = t->mapToItem(list, QPointF(0, 0)).x();
            return x >= 0 && x + t->width() <= list->width();
        };
        QTRY_VERIFY(tile("highlighted") && inView(tile("highlighted")));
        QCOMPARE(tile("playing"), tile("highlighted"));
        auto* frame = tile("highlighted")->findChild<QQuickItem*>("highlightFrame");
        // The border is a grouped QML property, reached as an object of its own before its width
        // can be read.
        QVERIFY(frame->property("border").value<QObject*>()->property("width").toInt() >= 2);
        QVERIFY(tile("playing")->findChild<QQuickItem*>("playingBadge")->isVisible());
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(qml.window, Qt::Key_Right);
        // Five steps right from 95 give 100. The highlight moves alone: the playing mark stays
        // behind, as the comparison of the two tiles checks.
        QCOMPARE(strip->property("highlighted").toInt(), 100);
        QTRY_VERIFY(tile("highlighted") && inView(tile("highlighted")));
        QVERIFY(tile("playing") != tile("highlighted"));
        QCOMPARE(qml.item("closeStrip")->property("font").value<QFont>().pixelSize(), 40);
        // Qt has separate codes for the two keys: Key_Enter is the one on the keypad and
        // Key_Return the main one.
        QTest::keyClick(qml.window, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(qml.window->property("picked").toInt(), 100);
    }

    // The detail screen and the player screen build without a QML warning; Escape and Enter.
    void screensInAWindow()
    {
        // Must be set before the window is made, to catch warnings while the screens are built.
        // The negative lookahead lets failed network transfers through, so an unreachable picture
        // does not fail the test.
        QTest::failOnWarning(QRegularExpression("qrc:/qt/qml/Qiro/(Details|Shared)/(?!.*Error transferring)"));
        load();
        const auto movie = content()->state().movies[3];
        movie->rating = "7.5";
        test::QmlWindow qml(m_stores.get(), "Details.qml", {{"kind", "movie"}, {"itemId", movie->id}});
        QVERIFY(qml.show(true));
        QTRY_VERIFY(qml.item("detailScreen"));
        QTRY_COMPARE(qml.item("detailTitle")->property("text").toString(), movie->title);
        // Seven full stars and a half one.
        auto stars = [&] {
            // Stars without any fill are left out, so 7.5 gives eight widths: seven of 20 and one
            // of 10.
            QList<qreal> widths;
            for (QQuickItem* star : qml.items("starFill"))
                if (star->width() > 0)
                    widths << star->width();
            return widths;
        };
        QTRY_COMPARE(stars(), QList<qreal>({20, 20, 20, 20, 20, 20, 20, 10}));
        // The stack is busy while a screen slides in or out. Waiting for it before sending keys or
        // clicks makes sure that they reach the screen that stays.
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        // A long word for "Remove Favorite" fits its button (the text shrinks).
        m_env->util->language()->select("xx", LanguageStrings::Words {{"remove_favorite", "Remove from Favorites"}});
        QQuickItem* favourite = qml.item("favourite");
        // Waits until the button has its place in the window, since the click is aimed at where it
        // lies.
        QTRY_VERIFY(favourite->mapToScene({}).y() > 0);
        QQuickItem* label = favourite->findChild<QQuickItem*>("buttonTitle");
        // The words selected above hold only the one for removing, so the other label keeps its
        // English text.
        QCOMPARE(label->property("text").toString(), QString("Add Favorite"));
        test::clickItem(qml.window, favourite);
        QTRY_COMPARE(label->property("text").toString(), QString("Remove from Favorites"));
        // The text has to shrink to fit: contentWidth is the width really painted, and the next
        // check rules out that it fits only by being cut short.
        QVERIFY(label->property("contentWidth").toReal() <= favourite->width());
        QVERIFY(!label->property("truncated").toBool());
        QTest::keyClick(qml.window, Qt::Key_Return); // plays the movie
        QTRY_VERIFY(qml.item("playerScreen"));
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        // The engine belongs to the QML scene, so it is searched for in the window's object tree.
        auto* engine = qml.window->findChild<MpvEngine*>();
        QVERIFY(engine);
        QTRY_VERIFY_WITH_TIMEOUT(engine->playing(), 10000);
        // Full screen from the bar's button: the keys still reach the bar, there and back.
        auto* view = qml.item("playerPicture");
        QVERIFY(view);
        QVERIFY(test::clickBarButton(qml, "fullScreen"));
        QTRY_VERIFY(view->property("fullScreen").toBool());
        // The view's flag and the window's own visibility are separate states, and the second may
        // lag behind, so both are awaited.
        QTRY_COMPARE(qml.window->visibility(), QWindow::FullScreen);
        // Space pauses only if the key reaches the bar, so this checks the keyboard focus after
        // the switch; the same key is tried again once full screen is left.
        QTest::keyClick(qml.window, Qt::Key_Space);
        QTRY_VERIFY(!engine->playing());
        QVERIFY(test::clickBarButton(qml, "fullScreen"));
        QTRY_VERIFY(!view->property("fullScreen").toBool());
        QTRY_VERIFY(qml.window->visibility() != QWindow::FullScreen);
        QTest::keyClick(qml.window, Qt::Key_Space);
        QTRY_VERIFY(engine->playing());
        // In full screen, Escape leaves the player and full screen with it.
        QVERIFY(test::clickBarButton(qml, "fullScreen"));
        QTRY_COMPARE(qml.window->visibility(), QWindow::FullScreen);
        QTest::keyClick(qml.window, Qt::Key_Escape); // the player's back
        QTRY_VERIFY(qml.window->visibility() != QWindow::FullScreen);
        QTRY_VERIFY(!qml.item("playerScreen"));
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        // Shows that focus went back to the detail screen when the player was removed.
        QTest::keyClick(qml.window, Qt::Key_Return); // plays again: the keys reach the detail screen
        QTRY_VERIFY(qml.item("playerScreen"));
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        QTest::keyClick(qml.window, Qt::Key_Escape); // the player's back
        QTRY_VERIFY(!qml.item("playerScreen"));
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        // With the player gone, the same key now closes the detail screen.
        QTest::keyClick(qml.window, Qt::Key_Escape); // the detail screen's
        QTRY_VERIFY(!qml.item("detailScreen"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// below, after the class.
QTEST_MAIN(TestDetails)
#include "tst_details.moc"
