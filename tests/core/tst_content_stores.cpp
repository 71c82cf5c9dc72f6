// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The content store and the episodes store driven through their events on a real event loop, with
// real store files and the devserver where loading is involved.

#include "support/devserver.h"
#include "support/state_log.h"
#include "support/test_env.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/blocs/episods_bloc.h"
#include "core/blocs/playlist_bloc.h"
#include "core/net/image_network.h"
#include "core/repositories/content_repository.h"

#include <QAbstractItemModelTester>
#include "core/repositories/store_keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace qiro;
using S = ContentProcessStatus;
using E = EpisodsProcessStatus;

namespace {

// Fills only the id, the title and the icon. A test that needs a series with its own episodes, as
// an M3U playlist gives, sets `episods` and `seasons` itself.
std::shared_ptr<ContentModel> series(QString id, QString title, QString icon)
{
    auto s = std::make_shared<ContentModel>();
    s->id = id;
    s->title = title;
    s->icon = icon;
    return s;
}

} // namespace

// Each test sends events to stores built anew over a test environment, then checks three things:
// the statuses a `StateLog` recorded, the current state, and the text written to storage. Some
// events publish before the call returns and are checked at once. Others finish later on the event
// loop and need `waitFor` or a `QTRY_` macro. `StateLog::waitFor` is given the total number of
// states logged since the log was made or last cleared, not the number still to come.
class TestContentStores : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> m_env;
    // Built on the services of `m_env`, so it must go first. Declared after `m_env`, it is also
    // destroyed before it when the members are destroyed.
    std::unique_ptr<AppStores> m_stores;

    // The pointer belongs to `m_stores` and is good only while that is set;
    // `clearCacheKeepsTheUsersData` drops the stores half way and must not call this afterwards.
    ContentBloc* content() { return m_stores->content(); }
    EpisodsBloc* episods() { return m_stores->episods(); }

    // A loaded demo catalogue (from the devserver, through the real loaders).
    // The demo catalogue loaded, with two playlists on the device; the second playlist's store.
    std::shared_ptr<store::FrameStore> loadWithTwoPlaylists(const test::DevServer& server)
    {
        // `QVERIFY` expands to a plain `return;` and cannot be used in a function that returns a
        // value. This helper reports a failure as a null store instead, which the callers check.
        loadDemo(server);
        m_stores->playlist()->updatePlayList(
            {PlayListModel {"1", "http://a", "A", "", "", ""}, PlayListModel {"2", "http://b", "B", "", "", ""}});
        if (!QTest::qWaitFor([&] { return m_stores->playlist()->state().list().size() == 2; }))
            return nullptr;
        // Opens the store by the name made from the playlist's id. Playlist "1" is the one `init`
        // made current, so "2" stands for a playlist on the device that is not in use.
        return QCoro::waitFor(m_env->storage->openStore(StorageRepository::setBoxName("2")));
    }
    void loadDemo(const test::DevServer& server)
    {
        // The address has to be in the session before the load is sent, since `loadContents()`
        // without an argument is given no address of its own.
        m_env->session->xtreamApiUrl = server.xtreamApi();
        // The log must exist before the event is sent, or the LOADING state could be missed and
        // the wait for two states would not end as expected.
        test::StateLog log(content());
        content()->loadContents();
        QVERIFY(log.waitFor(2));
        QCOMPARE(log.statuses<S>(), std::vector<S>({S::LOADING, S::LOADED}));
    }

private slots:
    // Turns the standard locations to Qt's test folders before the first test runs, so that files
    // written there stay apart from those of a real installation.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // The order matters: the environment first, then the data store of playlist "1", waited
        // for until it is open, and only then the stores that work on it.
        m_env = std::make_unique<test::TestEnv>();
        QVERIFY(QCoro::waitFor(m_env->storage->initDataStroage("1")));
        m_stores = std::make_unique<AppStores>(m_env->services());
    }
    void cleanup()
    {
        // The reverse of `init`: the stores use the environment's services and must be gone before
        // it. A test that has already reset the stores does no harm, as resetting an empty pointer
        // does nothing.
        m_stores.reset();
        m_env.reset();
    }

    void loadingFromXtreamAndFromM3u()
    {
        test::DevServer server;
        // Gives the load something to reset. The text reaches the state only after the pause for
        // typing, so the test waits for it; otherwise the empty text checked after the load would
        // prove nothing.
        content()->searchTitle(true, "old");
        QTRY_COMPARE(content()->state().searchTitle, QString("old"));
        loadDemo(server);
        const ContentState& s = content()->state();
        // These counts are those of the devserver's demo catalogue and have to change along with
        // it.
        QCOMPARE(s.movies.size(), 60);
        QCOMPARE(s.channels.size(), 40);
        QCOMPARE(s.series.size(), 12);
        QCOMPARE(s.movieCategories.size(), 11);
        QCOMPARE(s.searchTitle, QString()); // reset by the load

        test::StateLog log(content());
        // With an address the load reads an M3U playlist in place of the Xtream catalogue.
        content()->loadContents(server.base() + "/m3u/playlist.m3u");
        QVERIFY(log.waitFor(2));
        QCOMPARE(log.statuses<S>(), std::vector<S>({S::LOADING, S::LOADED}));
        // LOADING goes out with the old lists already emptied: the 60 movies of the load before
        // are not shown while the new ones are on their way.
        QVERIFY(log.states[0].movies.isEmpty());
        QCOMPARE(content()->state().series.size(), 12);
        // A series from a playlist carries its episodes in its own record, which is what
        // `loadEpisods` relies on for M3U; see `m3uSeriesShareTheirRecords`.
        QVERIFY(content()->state().series[0]->episods.has_value());

        // A playlist that cannot be had loads empty, and still ends LOADED. (The cached copy of the
        // playlist store would be used first: empty it.)
        m_env->storage->saveStringData(keys::savedM3uData, "");
        content()->loadContents(server.base() + "/nothing-here.m3u");
        // Four in total, as the log still holds the two states of the playlist loaded before.
        QVERIFY(log.waitFor(4));
        QCOMPARE(log.states.back().status, S::LOADED);
        QVERIFY(log.states.back().channels.isEmpty());
    }

    void selectionsAndSearches()
    {
        test::StateLog log(content());
        // The flag says what the index means: true picks a category, false a channel within it.
        // Both are published before the call returns, so no wait is needed here.
        content()->selectChannel(true, 3);
        content()->selectChannel(true, 3); // unchanged: nothing
        QCOMPARE(log.states.size(), std::size_t(1));
        QCOMPARE(log.states[0].status, S::SELECTED_CATEGORY);
        content()->selectChannel(false, 5);
        QCOMPARE(content()->state().selectedChannelIndex, 5);
        // Moving from category 3 to 4 drops channel 5 to -1, because a channel index has a meaning
        // only within its category.
        content()->selectChannel(true, 4); // a new category resets the channel
        QCOMPARE(content()->state().selectedChannelIndex, -1);
        QCOMPARE(content()->state().selectedChannelCategoryIndex, 4);
        // Channel 2 is chosen for the checks further down: it must survive the searches and
        // `clearSearch(false)`, and must be gone after `clearSearch(true)`.
        content()->selectChannel(false, 2);

        // Every pause of the edits sent so far has ended once the pause of a later edit ends: it
        // began after theirs, and timers of one thread fire in the order they fall due. The later
        // edit goes to the other text, unchanged, so neither text moves.
        auto pausesOver = [&](bool primary) {
            // The probing edit adds two states of its own, SEARCH and SEARCHED, so the wait is for
            // two more than were logged. Callers that compare the whole log must count them.
            const std::size_t before = log.states.size();
            if (primary)
                content()->searchTitle(false, content()->state().secondSearchTitle);
            else
                content()->searchTitle(true, content()->state().searchTitle);
            return log.waitFor(before + 2);
        };

        // Two searches sent together: the second SEARCH equals the first and is not published, and
        // only the latest text is published after the pause.
        log.states.clear();
        // "a" publishes SEARCH, and "ab" would publish an equal one, which is dropped. When the
        // pauses end only "ab" gives SEARCHED, so the log holds two states here and not four.
        content()->searchTitle(true, "a");
        content()->searchTitle(true, "ab");
        QVERIFY(log.waitFor(2));
        QVERIFY(pausesOver(true));
        // The first pair comes from the two searches, the second from `pausesOver`. A late
        // SEARCHED for "a" would show up as an extra entry.
        QCOMPARE(log.statuses<S>(), std::vector<S>({S::SEARCH, S::SEARCHED, S::SEARCH, S::SEARCHED}));
        QCOMPARE(log.states[1].searchTitle, QString("ab"));
        QCOMPARE(content()->state().searchTitle, QString("ab"));

        // The same for the search screen's text, which takes no part in the state's equality: a
        // burst of keystrokes ends on the last one, whatever order the pauses end in.
        for (const char* text : {"q", "qu", "qui", "quie", "quiet"})
            content()->searchTitle(false, QString::fromLatin1(text));
        QTRY_COMPARE(content()->state().secondSearchTitle, QString("quiet"));
        // The text may already be "quiet" while pauses of earlier keystrokes are still running.
        // Waiting them out and comparing again shows that none of them puts back a shorter text
        // such as "qui".
        QVERIFY(pausesOver(false));
        QCOMPARE(content()->state().secondSearchTitle, QString("quiet"));

        // The search screen's text takes no part in equality; it goes out with the SEARCHED state
        // all the same, since the status differs from the SEARCH before it.
        log.states.clear();
        content()->searchTitle(false, "zz");
        QVERIFY(log.waitFor(2));
        QVERIFY(pausesOver(false));
        QCOMPARE(log.statuses<S>(), std::vector<S>({S::SEARCH, S::SEARCHED, S::SEARCH, S::SEARCHED}));
        QCOMPARE(log.states[1].secondSearchTitle, QString("zz"));
        QCOMPARE(content()->state().secondSearchTitle, QString("zz"));

        log.states.clear();
        // False clears the search screen's text alone: "ab" in the other text and the selected
        // channel 2 stay as they were.
        content()->clearSearch(false);
        QTRY_COMPARE(content()->state().secondSearchTitle, QString());
        QCOMPARE(content()->state().searchTitle, QString("ab"));
        QCOMPARE(content()->state().selectedChannelIndex, 2);

        // True clears the main text and with it the selection, both the channel and its category
        // going to -1.
        content()->clearSearch(true);
        QTRY_COMPARE(content()->state().searchTitle, QString());
        QCOMPARE(content()->state().selectedChannelIndex, -1);
        QCOMPARE(content()->state().selectedChannelCategoryIndex, -1);

        log.states.clear();
        content()->selectProgram(7);
        // Both states are out before `selectProgram` returns, so the log is compared without
        // waiting.
        QCOMPARE(log.statuses<S>(), std::vector<S>({S::SELECT_PROGRAM, S::SELECTED_PROGRAM}));
        QCOMPARE(content()->state().selectedProgramIndex, 7);
    }

    void marks()
    {
        test::DevServer server;
        loadDemo(server);
        // The state holds shared records, and a mark is written into the record itself. This
        // pointer therefore shows the new values without being fetched from the state again.
        auto movie = content()->state().movies[1];
        QSignalSpy marked(content(), &ContentBloc::recordMarked);
        test::StateLog log(content());

        content()->liked(ContentsType::movie, movie->id, false); // not in the list: the list gains it
        QVERIFY(log.waitFor(2));
        QCOMPARE(log.statuses<S>(), std::vector<S>({S::LIKE, S::LIKED}));
        QVERIFY(!movie->liked);
        // The stored lists are compared as exact text, and their separators differ: a favourite is
        // written with the comma before the id, a watched id with the comma after it, as in
        // "101,".
        QCOMPARE(m_env->storage->getStringData(keys::favoriteMovies), QString("," + movie->id));
        QVERIFY(log.states[1].movies[1] == movie); // the same record, published again

        content()->watched(ContentsType::channel, "101");
        // Each mark adds an opening and a closing state, so the totals waited for go 2, 4, 6 and
        // 8.
        QVERIFY(log.waitFor(4));
        QVERIFY(content()->state().channels[0]->watched);
        QCOMPARE(m_env->storage->getStringData(keys::watchedChannels), QString("101,"));

        content()->addToContinueMovies(movie->id, 0.5);
        QVERIFY(log.waitFor(6));
        QCOMPARE(movie->progress, 0.5);
        // One signal for each of the three marks that found a record: liked, watched and progress.
        QCOMPARE(marked.size(), 3);

        // A mark for an id no record has still ends with the closing state.
        content()->watched(ContentsType::movie, "nope");
        QVERIFY(log.waitFor(8));
        QCOMPARE(log.states.back().status, S::WATCHED);
        // Other kinds stay at LIKE.
        const std::size_t before = log.states.size();
        // An episode's mark publishes LIKE here but no LIKED from this store, so the status can be
        // read right after the call and stays there until the next mark.
        content()->liked(ContentsType::episod, "1-2", true);
        QCOMPARE(content()->state().status, S::LIKE);
        // A later mark's closing state comes after anything the episode's mark would still publish.
        content()->watched(ContentsType::movie, "nope");
        QVERIFY(log.waitFor(before + 3));
        const std::vector<S> all = log.statuses<S>();
        // Looks only at what came after `before`: one state for the episode and two for the later
        // mark. A LIKED in between would make the lists differ.
        QCOMPARE(std::vector<S>(all.begin() + before, all.end()), std::vector<S>({S::LIKE, S::WATCH, S::WATCHED}));

        log.states.clear();
        content()->clear();
        QCOMPARE(log.statuses<S>(), std::vector<S>({S::INIT}));
        QVERIFY(content()->state().movies.isEmpty());
    }

    // Clearing the movies must empty their watched and continue lists in both playlists, while the
    // favourites and the lists of other kinds keep their text.
    void clearingWatchListsOfEveryPlaylist()
    {
        test::DevServer server;
        auto second = loadWithTwoPlaylists(server);
        QVERIFY(second);
        // The second playlist is not the current one, so its store is written directly, while
        // `saveStringData` below writes to the store of playlist "1".
        second->putText("watched-movies", "9,");
        second->putText("favorite-movies", ",9");
        m_env->storage->saveStringData(keys::watchedMovies, "2001,");
        m_env->storage->saveStringData(keys::continueWatchMovies, "2001-0.50,");
        m_env->storage->saveStringData(keys::watchedSeries, "301,");
        m_env->storage->saveStringData(keys::favoriteMovies, ",2001");
        auto movie = content()->state().movies[0];
        // The catalogue was loaded before the lists above were stored, so the record is brought in
        // line with them by hand. This shows that clearing also resets records already in memory.
        movie->watched = movie->liked = true;
        movie->progress = 0.5;

        test::StateLog log(content());
        content()->clearLocalContent(m_stores.get(), ContentsType::movie);
        QVERIFY(log.waitFor(2));
        QCOMPARE(log.statuses<S>(), std::vector<S>({S::CLEAR, S::CLEARED}));
        QCOMPARE(m_env->storage->getStringData(keys::watchedMovies), QString());
        QCOMPARE(m_env->storage->getStringData(keys::continueWatchMovies), QString());
        QCOMPARE(m_env->storage->getStringData(keys::watchedSeries), QString("301,"));
        QCOMPARE(m_env->storage->getStringData(keys::favoriteMovies), QString(",2001"));
        QCOMPARE(second->getText("watched-movies"), std::string());
        QCOMPARE(second->getText("favorite-movies"), std::string(",9"));
        // Watched and progress are reset along with their lists; the like stays, as the favourites
        // do.
        QVERIFY(!movie->watched && movie->liked && movie->progress == 0.0);
    }

    // Clear Cache removes what the servers gave (the catalogue lists and their date, the M3U guide,
    // the pictures) and keeps everything of the user's, in every playlist's store, also once the
    // stores are opened again by the next start.
    void clearCacheKeepsTheUsersData()
    {
        test::DevServer server;
        auto second = loadWithTwoPlaylists(server);
        QVERIFY(second);
        // The user's lists of one playlist. The same values go into both stores, so one loop can
        // check them both.
        const QList<std::pair<QString, QString>> playlistData {{keys::watchedMovies, "2001,"},
                                                               {keys::watchedSeries, "301,"},
                                                               {keys::watchedChannels, "101,"},
                                                               {keys::watchedEpisods, "301-5,"},
                                                               {keys::favoriteMovies, ",2001"},
                                                               {keys::favoriteSeries, ",301"},
                                                               {keys::favoriteChannels, ",101"},
                                                               {keys::favoriteEpisods, ",301-5"},
                                                               {keys::continueWatchMovies, "2001-0.50,"},
                                                               {keys::continueWatchEpisods, "301:5-0.25,"},
                                                               {keys::lockedChannels, "movie:21,channel:1"}};
        // Settings that belong to no single playlist: they are saved once as core data and not
        // repeated in the second store.
        const QList<std::pair<QString, QString>> coreData {
            {keys::lockCode, "1234"},  {keys::theme, "bg_black.jpg"},        {keys::languageCode, "fr"},     {keys::subtitleSize, "24.0"},
            {keys::streamFormat, "2"}, {keys::windowsDeviceId, "WINDOWS-X"}, {keys::macAddress, "00:1a:2b"}, {keys::deviceKey, "123456"}};
        for (const auto& [key, value] : playlistData) {
            m_env->storage->saveStringData(key, value);
            second->putText(key.toStdString(), value.toStdString());
        }
        for (const auto& [key, value] : coreData)
            m_env->storage->saveCoreData(key, value);
        m_env->storage->saveStringData(keys::savedM3uGuide, "{}");
        // The key is a Latin-1 view with a length of its own, so the `std::string` is built from
        // its data and size. It gives the second playlist a cached list to lose as well.
        second->putText(std::string(keys::savedMovies.data(), keys::savedMovies.size()), "[]");
        // The load must have left a cached list and its date behind. Without them the empty values
        // checked after the clear would be no sign that anything was removed.
        QVERIFY(!m_env->storage->getStringData(keys::savedMovies).isEmpty());
        QVERIFY(!m_env->storage->getCoreData(keys::savedContentUpdateDate).isEmpty());
        // The picture lies two folders below the cache folder, so clearing has to reach into
        // nested folders to remove it.
        const QString picture = ImageNetworkAccess::diskCacheFolder() + "/data8/1/picture.d";
        QVERIFY(QDir().mkpath(QFileInfo(picture).path()));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
        // Closed before the clear, as Windows does not normally let an open file be deleted.
        file.close();
        auto movie = findById(content()->state().movies, "2001");
        QVERIFY(movie);
        movie->liked = movie->watched = true;
        movie->progress = 0.5;

        test::StateLog log(content());
        // `ContentsType::none` asks for the cache to be cleared rather than the watch lists of one
        // kind.
        content()->clearLocalContent(m_stores.get(), ContentsType::none);
        QVERIFY(log.waitFor(2));
        QCOMPARE(log.statuses<S>(), std::vector<S>({S::CLEAR, S::CLEARED}));
        // Unlike clearing the movies' lists, this leaves the marks on the loaded records alone.
        QVERIFY(movie->liked && movie->watched && movie->progress == 0.5);
        QVERIFY(!QFile::exists(picture));
        QVERIFY(QFileInfo(QFileInfo(picture).path()).isDir()); // a disk cache in use goes on storing there

        // Checks everything twice: first on the stores still open, then on stores opened again
        // after a restart, which shows that the removed and the kept values reached the files.
        for (int start = 0; start < 2; ++start) {
            for (const auto& [key, value] : playlistData) {
                QCOMPARE(m_env->storage->getStringData(key), value);
                QCOMPARE(QString::fromStdString(second->getText(key.toStdString())), value);
            }
            for (const auto& [key, value] : coreData)
                QCOMPARE(m_env->storage->getCoreData(key), value);
            for (const QLatin1String key : keys::cachedPlaylistKeys) {
                QCOMPARE(m_env->storage->getStringData(key), QString());
                QCOMPARE(second->getText(std::string(key.data(), key.size())), std::string());
            }
            QCOMPARE(m_env->storage->getCoreData(keys::savedContentUpdateDate), QString());
            if (start == 0) {
                // The test's own handle and the stores are let go before the restart, so that they
                // do not hold the old environment's data while the files are opened again.
                second.reset();
                m_stores.reset();
                m_env->restart();
                QVERIFY(QCoro::waitFor(m_env->storage->initDataStroage("1")));
                second = QCoro::waitFor(m_env->storage->openStore(StorageRepository::setBoxName("2")));
                QVERIFY(second);
            }
        }
    }

    // Covers how seasons and episodes are matched and what fills the gaps. Season 2 has no
    // episodes, group "5" has no season, and several episodes lack a title, a picture or a season.
    void episodesFromXtreamDetails()
    {
        m_env->session->isM3u = false;
        auto foo = series("77", "Foo", "http://i/foo.jpg");
        const QByteArray details = R"({
          "seasons":[{"name":"Season 1","season_number":1,"cover":"c1"},{"name":"Season 2","season_number":2,"cover":"c2"},
                     {"name":"Season 3","season_number":3,"cover":"c3"}],
          "episodes":{
            "1":[{"id":"900","episode_num":1,"title":"Pilot","season":1,"info":{"movie_image":"e900.jpg"}},
                 {"id":"901","episode_num":4,"title":"","season":1,"info":{}}],
            "3":[{"id":"902","episode_num":1,"title":"Finale","season":"3","info":{"movie_image":null}}],
            "5":[{"id":"903","title":"Extra","info":{}}]
          }})";
        // Progress is stored as series:episode-progress and favourites as series-episode. Both are
        // saved before the load, because that is when they are put on the episodes: "77:901-0.42"
        // gives episode 901 a progress of 0.42.
        m_env->storage->saveStringData(keys::continueWatchEpisods, "77:901-0.42,77:900-0.10");
        m_env->storage->saveStringData(keys::favoriteEpisods, ",77-900");
        test::StateLog log(episods());
        episods()->loadEpisods(foo, *JsonDoc::parse(details));
        QCOMPARE(log.statuses<E>(), std::vector<E>({E::LOADING, E::LOADED}));
        const auto& s = episods()->state();
        QCOMPARE(s.seasons.size(), 3); // seasons with episodes, in the order of "episodes"
        QCOMPARE(s.seasons[0]->number, QString("1"));
        QCOMPARE(s.seasons[1]->number, QString("3"));
        QCOMPARE(s.seasons[2]->title, QString("Season 5"));
        QCOMPARE(s.seasons[2]->cover, QString("http://i/foo.jpg"));
        // One flat list over the groups, in their order: two from "1", one from "3" and one from
        // "5".
        QCOMPARE(s.episods.size(), 4);
        QCOMPARE(s.episods[0]->icon, QString("e900.jpg"));
        QVERIFY(s.episods[0]->liked);
        QCOMPARE(s.episods[0]->progress, 0.10);
        // An empty title is made up from the series' title and the episode's number: "Foo" and 4
        // give "Foo-4".
        QCOMPARE(s.episods[1]->title, QString("Foo-4"));
        QCOMPARE(s.episods[1]->icon, QString("http://i/foo.jpg")); // the number 1 never matches season "1"
        QCOMPARE(s.episods[1]->progress, 0.42);
        QCOMPARE(s.episods[2]->icon, QString("c3")); // "3" as text does
        // An episode that names no season gets "1", even though it came from group "5".
        QCOMPARE(s.episods[3]->season, QString("1"));
        QCOMPARE(s.episods[0]->seriesId, QString("77"));
    }

    void episodesThatCannotBeRead_data()
    {
        // Every row is valid JSON, so what fails is the reading of its shape and not the parsing.
        // One bad part is enough to end in FAILED.
        QTest::addColumn<QByteArray>("details");
        QTest::newRow("no seasons") << QByteArray(R"({"episodes":{}})");
        QTest::newRow("episodes not an object") << QByteArray(R"({"seasons":[],"episodes":[{}]})");
        QTest::newRow("episode without info") << QByteArray(R"({"seasons":[],"episodes":{"1":[{"id":"1"}]}})");
        QTest::newRow("season name not a number") << QByteArray(R"({"seasons":[],"episodes":{"one":[]}})");
        QTest::newRow("episode id a number") << QByteArray(R"({"seasons":[],"episodes":{"1":[{"id":1,"info":{}}]}})");
        QTest::newRow("empty object (failed request)") << QByteArray("{}");
    }
    void episodesThatCannotBeRead()
    {
        QFETCH(QByteArray, details);
        m_env->session->isM3u = false;
        test::StateLog log(episods());
        episods()->loadEpisods(series("1", "A", ""), *JsonDoc::parse(details));
        QCOMPARE(log.statuses<E>(), std::vector<E>({E::LOADING, E::FAILED}));
        QVERIFY(episods()->state().episods.isEmpty());
    }

    // Real servers send numbers, nulls and PHP's [] for an empty object where texts and objects are
    // due: each member of "info" is read on its own in text form, and the seasons and episodes stay.
    void detailsOfOddTypesKeepTheRest_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QByteArray>("episodes");
        QTest::addColumn<bool>("ok"); // the details are read (no failure toast)
        QTest::addColumn<QStringList>("fields"); // description, cover, duration, cast, release date
        QTest::addColumn<int>("episodCount"); // -1: the episodes cannot be read
        QTest::addColumn<QString>("firstIcon");
        // Shared by most rows. Its picture "e.jpg" is the icon expected wherever the episode's own
        // "info" can be read.
        const QByteArray episode = R"({"1":[{"id":"9","title":"E","info":{"movie_image":"e.jpg"}}]})";
        QTest::newRow("all texts") << QByteArray(
            R"({"description":"d","cover":"c.jpg","duration":"01:30:00","cast":"A, B","releasedate":"2020"})")
                                   << episode << true << QStringList({"d", "c.jpg", "01:30:00", "A, B", "2020"}) << 1 << "e.jpg";
        // A number becomes its text, 5400 giving "5400", while null and a missing member both give
        // an empty text.
        QTest::newRow("null cover, number duration") << QByteArray(R"({"description":"d","cover":null,"duration":5400,"cast":"A"})")
                                                     << episode << true << QStringList({"d", "", "5400", "A", ""}) << 1 << "e.jpg";
        QTest::newRow("number cover, real duration") << QByteArray(R"({"cover":7,"duration":90.5,"director":false})") << episode << true
                                                     << QStringList({"", "7", "90.5", "", ""}) << 1 << "e.jpg";
        // A list or an object where a text is due counts as empty and does not spoil the members
        // beside it: the duration "1" is still read.
        QTest::newRow("array cast, object description") << QByteArray(R"({"description":{"en":"x"},"cast":["A","B"],"duration":"1"})")
                                                        << episode << true << QStringList({"", "", "1", "", ""}) << 1 << "e.jpg";
        // An empty list passes for an empty object, so the details are read with empty texts. A
        // list with something in it, as in the row "info a list", is refused.
        QTest::newRow("info []") << QByteArray("[]") << episode << true << QStringList({"", "", "", "", ""}) << 1 << "e.jpg";
        // With no picture in the episode's "info", the icon falls back to the series' poster.
        QTest::newRow("episode info []") << QByteArray(R"({"description":"d"})")
                                         << QByteArray(R"({"1":[{"id":"9","title":"E","info":[]}]})") << true
                                         << QStringList({"d", "", "", "", ""}) << 1 << "http://i/s.jpg";
        // Empty "episodes" in list form load as no episodes and end LOADED, while a list with an
        // entry makes the load fail, as `episodesThatCannotBeRead_data` shows.
        QTest::newRow("episodes []") << QByteArray("[]") << QByteArray("[]") << true << QStringList({"", "", "", "", ""}) << 0 << "";
        // Details that cannot be read do not stop the episodes: `ok` is false, yet the one episode
        // still loads.
        QTest::newRow("info null") << QByteArray("null") << episode << false << QStringList() << 1 << "e.jpg";
        QTest::newRow("info a text") << QByteArray(R"("x")") << episode << false << QStringList() << 1 << "e.jpg";
        QTest::newRow("info a list") << QByteArray(R"(["x"])") << episode << false << QStringList() << 1 << "e.jpg";
        // What Xtream servers name the summary and the date of a series.
        QTest::newRow("plot and releaseDate") << QByteArray(R"({"plot":"p","releaseDate":"2021-02-03","description":""})") << episode
                                              << true << QStringList({"p", "", "", "", "2021-02-03"}) << 1 << "e.jpg";
        // When both are present "description" wins over "plot"; in the row before, an empty
        // "description" gives way to it.
        QTest::newRow("description before plot") << QByteArray(R"({"plot":"p","description":"d","release_date":"2022"})") << episode << true
                                                 << QStringList({"d", "", "", "", "2022"}) << 1 << "e.jpg";
    }
    void detailsOfOddTypesKeepTheRest()
    {
        QFETCH(QByteArray, info);
        QFETCH(QByteArray, episodes);
        QFETCH(bool, ok);
        QFETCH(QStringList, fields);
        QFETCH(int, episodCount);
        QFETCH(QString, firstIcon);
        m_env->session->isM3u = false;
        // The answer is put together as text, so `info` and `episodes` must each be a complete
        // JSON value in their rows.
        const auto answer = JsonDoc::parse(R"({"seasons":[],"info":)" + info + R"(,"episodes":)" + episodes + "}");
        QVERIFY(answer);
        // The same answer is read twice on separate paths: here for the series' own texts, below
        // by `loadEpisods` for the seasons and episodes.
        const MediaDetails d = ContentRepository::readDetails(*answer, ContentsType::series);
        QCOMPARE(d.ok, ok);
        if (ok) {
            const QStringList got {*d.description, *d.cover, *d.duration, *d.cast, *d.releaseDate};
            QCOMPARE(got, fields);
        }
        episods()->loadEpisods(series("1", "S", "http://i/s.jpg"), *answer);
        QCOMPARE(episods()->state().status, episodCount < 0 ? E::FAILED : E::LOADED);
        QCOMPARE(episods()->state().episods.size(), std::max(episodCount, 0));
        // The episode count serves for the seasons too, since no row has more than one episode. A
        // row with two episodes in one group would need a season count of its own.
        QCOMPARE(episods()->state().seasons.size(), std::max(episodCount, 0));
        if (episodCount > 0)
            QCOMPARE(episods()->state().episods[0]->icon, firstIcon);
    }

    void corpusSeriesInfo_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QStringList>("seasons");
        QTest::addColumn<int>("episodCount");
        QTest::addColumn<QString>("summary"); // how the series' description begins
        // Only seasons with episodes are listed; a group without a season of the answer gets one
        // of its own with the series' poster. A season is dated by its "air_date".
        QTest::newRow("seasons and episodes") << "get_series_info.json" << true << QStringList({"Season 1|small-town-s1.jpg|2025-02-24"})
                                              << 2 << "A heartwarming drama";
        QTest::newRow("no seasons") << "get_series_info_no_seasons.json" << true << QStringList({"Season 1|poster.jpg|"}) << 2
                                    << "A heartwarming drama";
        // The details of this answer still count as read, with an empty description; only the
        // episodes fail.
        QTest::newRow("not found") << "get_series_info_not_found.json" << false << QStringList() << 0 << "";
    }
    void corpusSeriesInfo()
    {
        QFETCH(QString, file);
        QFETCH(bool, loads);
        QFETCH(QStringList, seasons);
        QFETCH(int, episodCount);
        QFETCH(QString, summary);
        m_env->session->isM3u = false;
        // `QIRO_CORPUS_DIR` is joined to the path by the compiler, so it has to be defined as a
        // quoted string.
        QFile f(QString(QIRO_CORPUS_DIR "/xtream/mock-answers/") + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        auto doc = JsonDoc::parse(f.readAll());
        QVERIFY(doc);
        const MediaDetails d = ContentRepository::readDetails(*doc, ContentsType::series);
        QVERIFY(d.ok);
        QCOMPARE(d.description->left(summary.size()), summary);
        // An empty `summary` matches the start of every text, so the comparison above says nothing
        // for that row. This one makes sure the description is then empty too.
        QCOMPARE(d.description->isEmpty(), summary.isEmpty());
        episods()->loadEpisods(series("1", "Small Town", "http://img/poster.jpg"), *doc);
        QCOMPARE(episods()->state().status, loads ? E::LOADED : E::FAILED);
        QStringList got;
        for (const auto& season : episods()->state().seasons)
            got << season->title + "|" + season->cover.section('/', -1) + "|" + season->releaseDate;
        QCOMPARE(got, seasons);
        QCOMPARE(episods()->state().episods.size(), episodCount);
    }

    void watchingAndLikingEpisodes()
    {
        test::DevServer server;
        loadDemo(server);
        m_env->session->isM3u = false;
        auto show = content()->state().series[0]; // id 301
        // Fetches the details through the repository from the devserver, so the ids used below are
        // those it serves.
        const JsonDoc details = QCoro::waitFor(m_env->content->getDetails(ContentsType::series, show->id));
        episods()->loadEpisods(show, details);
        QCOMPARE(episods()->state().status, E::LOADED);
        const QString first = episods()->state().episods[0]->id;
        const QString second = episods()->state().episods[1]->id;

        // Marks on an episode can also mark its series, which belongs to the content store; a
        // second log follows that side.
        test::StateLog contentLog(content());
        test::StateLog log(episods());
        episods()->watched(m_stores.get(), show->id + "-" + first);
        QVERIFY(log.waitFor(2));
        QCOMPARE(log.statuses<E>(), std::vector<E>({E::WATCH, E::WATCHED}));
        QVERIFY(episods()->state().episods[0]->watched);
        QVERIFY(contentLog.waitFor(2));
        QVERIFY(show->watched); // the series is watched with its first episode
        QCOMPARE(m_env->storage->getStringData(keys::watchedSeries), show->id + ",");

        episods()->watched(m_stores.get(), show->id + "-" + second);
        // A mark of the series is sent before the episode's own and publishes its WATCH before
        // this call returns (a handler starts when its event arrives): nothing to wait for.
        QCOMPARE(contentLog.states.size(), std::size_t(2)); // not marked again
        QVERIFY(log.waitFor(4));
        // The latest watched episode goes to the front of the list, so `second` stands before
        // `first`.
        QCOMPARE(m_env->storage->getStringData(keys::watchedEpisods), show->id + "-" + second + "," + show->id + "-" + first + ",");

        episods()->liked(m_stores.get(), show->id + "-" + first, true);
        QVERIFY(log.waitFor(6));
        QVERIFY(episods()->state().episods[0]->liked);
        // The like reaches the series through the content store, which finishes in its own time,
        // so this check polls.
        QTRY_VERIFY(show->liked);

        // Series and episode are joined by a colon here, as the dash in the stored text separates
        // the id from the progress.
        episods()->addToContinueEpisods(show->id + ":" + second, 0.25);
        QVERIFY(log.waitFor(8));
        QCOMPARE(episods()->state().episods[1]->progress, 0.25);
        QCOMPARE(m_env->storage->getStringData(keys::continueWatchEpisods), show->id + ":" + second + "-0.25,");

        log.states.clear();
        episods()->selectEpisod(true, 1);
        episods()->selectEpisod(true, 0); // unchanged (0): nothing
        QVERIFY(log.waitFor(2));
        QCOMPARE(log.statuses<E>(), std::vector<E>({E::SELECTED_EPISOD, E::SELECTED_SEASON}));
        // The season stays at 1 after the second call, so index 0 did not take it back to the
        // first season, and no episode is selected.
        QCOMPARE(episods()->state().selectedSeasonIndex, 1);
        QCOMPARE(episods()->state().selectedEpisodIndex, -1);

        episods()->searchTitle("pil");
        QCOMPARE(episods()->state().status, E::SEARCH);
        // Sent right after the search, while its text may still be waiting out a pause; the state
        // must be the default one at once, with the season back from 1 to 0.
        episods()->clear();
        QCOMPARE(episods()->state(), EpisodsState {});
        QCOMPARE(episods()->state().selectedSeasonIndex, 0);
    }

    void m3uSeriesShareTheirRecords()
    {
        // With `isM3u` set the episodes come from the series' record. The empty details passed
        // below would end in FAILED for an Xtream series.
        m_env->session->isM3u = true;
        auto show = series("DarkHills", "Dark Hills ", "");
        auto ep = std::make_shared<EpisodModel>();
        ep->id = "2";
        show->episods = EpisodList {ep};
        show->seasons = SeasonList {std::make_shared<SeasonModel>()};
        episods()->loadEpisods(show, JsonDoc::emptyObject());
        QCOMPARE(episods()->state().status, E::LOADED);
        // Compares pointers: the state must hold the very record of the series and not a copy, or
        // the mark below would not be seen through `ep`.
        QVERIFY(episods()->state().episods[0] == ep);
        episods()->watched(m_stores.get(), "DarkHills-2");
        QTRY_VERIFY(ep->watched); // the mark lands on the series' own episode
    }
};

// Runs the tests with a `QCoreApplication`: there is an event loop for timers and network, but no
// display is needed.
QTEST_GUILESS_MAIN(TestContentStores)
#include "tst_content_stores.moc"
