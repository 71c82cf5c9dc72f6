// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/test_env.h"

#include "core/repositories/player_repository.h"
#include "core/repositories/store_keys.h"

using namespace qiro;

// Runs PlayerRepository on a test environment and checks the play URLs it builds and the exact
// text it stores for watched, liked and partly played items. The list tests drive its coroutines
// with QCoro::waitFor, then read the raw string back from storage by key, so separators and order
// are part of what is checked. Store "1" has to be open before a list is written, which init sees
// to; one test closes it on purpose and opens it again.
class TestHistory : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> m_env;
    // Built from objects that m_env holds, so cleanup resets it first; being declared after m_env
    // gives the same order on destruction.
    std::unique_ptr<PlayerRepository> m_player;

private slots:
    // Qt Test calls this before each test function and each data row, so a format saved by one row
    // is not in the environment object of the next.
    void init()
    {
        m_env = std::make_unique<test::TestEnv>();
        QVERIFY(QCoro::waitFor(m_env->storage->initDataStroage("1")));
        m_player = std::make_unique<PlayerRepository>(m_env->util, m_env->storage, m_env->session);
        m_env->session->xtreamHost = "http://tv.example:8080";
        m_env->session->xtreamUsername = "u1";
        m_env->session->xtreamPassword = "p1";
    }
    void cleanup()
    {
        m_player.reset();
        m_env.reset();
    }

    // For live, format "2" gives m3u8 and "1" gives ts, whatever the session's extension; "0" or
    // no saved format falls back to that extension. The extension column never decides a live URL,
    // so those rows give it a value that differs from the expected ending.
    void playUrls_data()
    {
        QTest::addColumn<QString>("streamFormat");
        QTest::addColumn<QString>("liveExtension");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("url");
        QTest::newRow("live, hls setting") << "2"
                                           << "ts"
                                           << "live"
                                           << "mp4"
                                           << "http://tv.example:8080/live/u1/p1/42.m3u8";
        QTest::newRow("live, ts setting") << "1"
                                          << "m3u8"
                                          << "live"
                                          << ""
                                          << "http://tv.example:8080/live/u1/p1/42.ts";
        QTest::newRow("live, default") << "0"
                                       << "m3u8"
                                       << "live"
                                       << "ts"
                                       << "http://tv.example:8080/live/u1/p1/42.m3u8";
        QTest::newRow("live, absent") << ""
                                      << "ts"
                                      << "live"
                                      << "m3u8"
                                      << "http://tv.example:8080/live/u1/p1/42.ts";
        // Films and episodes keep their own extension: the saved "2", which turns a live URL into
        // m3u8, leaves 42.mkv as it is.
        QTest::newRow("movie") << "2"
                               << "ts"
                               << "movie"
                               << "mkv"
                               << "http://tv.example:8080/movie/u1/p1/42.mkv";
        QTest::newRow("episode") << "1"
                                 << "ts"
                                 << "series"
                                 << "mp4"
                                 << "http://tv.example:8080/series/u1/p1/42.mp4";
    }
    void playUrls()
    {
        QFETCH(QString, streamFormat);
        QFETCH(QString, liveExtension);
        QFETCH(QString, kind);
        QFETCH(QString, extension);
        QFETCH(QString, url);
        // An empty column stands for a setting that was never saved, so nothing is written for it.
        if (!streamFormat.isEmpty())
            m_env->storage->saveCoreData(keys::streamFormat, streamFormat);
        m_env->session->liveStreamExtension = liveExtension;
        QCOMPARE(m_player->getPlayUrl(kind, "42", extension), url);
    }

    // New ids go in front, each followed by a comma, and an id already listed stays where it is:
    // 5, 6, 5 gives "6,5,", not "5,6,".
    void watchedKeepsTheFirstPlace()
    {
        QVERIFY(QCoro::waitFor(m_player->watched(ContentsType::movie, "5")));
        QCOMPARE(m_env->storage->getStringData(keys::watchedMovies), QString("5,"));
        QCoro::waitFor(m_player->watched(ContentsType::movie, "6"));
        QCoro::waitFor(m_player->watched(ContentsType::movie, "5"));
        QCOMPARE(m_env->storage->getStringData(keys::watchedMovies), QString("6,5,"));
        QCoro::waitFor(m_player->watched(ContentsType::episod, "77-901"));
        QCOMPARE(m_env->storage->getStringData(keys::watchedEpisods), QString("77-901,"));
        QVERIFY(!QCoro::waitFor(m_player->watched(ContentsType::program, "1")));
    }

    // Liking appends a comma and the id; liking again removes both. From ",9,3", a second 9 leaves
    // ",3", and a second 3 leaves an empty string with no stray comma.
    void favouritesToggle()
    {
        QCoro::waitFor(m_player->liked(ContentsType::channel, "9"));
        QCOMPARE(m_env->storage->getStringData(keys::favoriteChannels), QString(",9"));
        QCoro::waitFor(m_player->liked(ContentsType::channel, "3"));
        QCOMPARE(m_env->storage->getStringData(keys::favoriteChannels), QString(",9,3"));
        QCoro::waitFor(m_player->liked(ContentsType::channel, "9"));
        QCOMPARE(m_env->storage->getStringData(keys::favoriteChannels), QString(",3"));
        QCoro::waitFor(m_player->liked(ContentsType::channel, "3"));
        QCOMPARE(m_env->storage->getStringData(keys::favoriteChannels), QString(""));
    }

    // An entry is the key, a dash, the fraction with two decimals and a comma, newest first.
    // Saving 12 again drops its old entry and puts the new one in front: "7-0.33,12-0.30," becomes
    // "12-0.60,7-0.33,".
    void continueWatching()
    {
        QCoro::waitFor(m_player->saveToContinueWatching(ContentsType::movie, "12", 0.3));
        QCOMPARE(m_env->storage->getStringData(keys::continueWatchMovies), QString("12-0.30,"));
        QCoro::waitFor(m_player->saveToContinueWatching(ContentsType::movie, "7", 1.0 / 3));
        QCoro::waitFor(m_player->saveToContinueWatching(ContentsType::movie, "12", 0.6));
        QCOMPARE(m_env->storage->getStringData(keys::continueWatchMovies), QString("12-0.60,7-0.33,"));
        QCoro::waitFor(m_player->saveToContinueWatching(ContentsType::episod, "77:901", 0.5));
        QCOMPARE(m_env->storage->getStringData(keys::continueWatchEpisods), QString("77:901-0.50,"));
        // A key with "-" in it replaces its earlier entry too, and leaves the key that begins it alone.
        QCoro::waitFor(m_player->saveToContinueWatching(ContentsType::movie, "a", 0.4));
        QCoro::waitFor(m_player->saveToContinueWatching(ContentsType::movie, "a-b", 0.1));
        QCoro::waitFor(m_player->saveToContinueWatching(ContentsType::movie, "a-b", 0.2));
        QCOMPARE(m_env->storage->getStringData(keys::continueWatchMovies), QString("a-b-0.20,a-0.40,12-0.60,7-0.33,"));
    }

    // A write that is dropped (the playlist's store was closed, as deleting the playlist does) is
    // reported as a failure, and the lists are not changed: opened again, the store holds what it
    // held before the close.
    void writesToAClosedStoreFail()
    {
        QVERIFY(QCoro::waitFor(m_player->liked(ContentsType::movie, "1")));
        QVERIFY(QCoro::waitFor(m_player->watched(ContentsType::movie, "2")));
        QCoro::waitFor(m_env->storage->closeStore(StorageRepository::setBoxName("1")));
        QVERIFY(!QCoro::waitFor(m_player->watched(ContentsType::movie, "5")));
        // Movie 1 is already liked, so this call would remove it; finding ",1" after reopening
        // shows that the removal was dropped too.
        QVERIFY(!QCoro::waitFor(m_player->liked(ContentsType::movie, "1")));
        QVERIFY(!QCoro::waitFor(m_player->saveToContinueWatching(ContentsType::movie, "5", 0.5)));
        QVERIFY(QCoro::waitFor(m_env->storage->initDataStroage("1")));
        QCOMPARE(m_env->storage->getStringData(keys::favoriteMovies), QString(",1"));
        QCOMPARE(m_env->storage->getStringData(keys::watchedMovies), QString("2,"));
        QCOMPARE(m_env->storage->getStringData(keys::continueWatchMovies), QString());
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
