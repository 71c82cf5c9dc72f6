// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Xtream loaders, the day cache, details and the guide, against the devserver on 127.0.0.1.

#include "support/devserver.h"
#include "support/test_env.h"

#include "core/net/http_client.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/store_keys.h"
#include "core/util/background.h"
#include "core/util/clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>

#include <atomic>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace qiro;

namespace {

// Keeps the list's order, because the tests check that the special categories stand before the
// server's own.
QStringList ids(const CategoryList& list)
{
    QStringList out;
    for (const auto& c : list)
        out << c->id;
    return out;
}

// One complete load, returned as a whole so that a test can compare the results of two loads.
struct Catalogue {
    CategoryList movieCategories, seriesCategories, channelCategories;
    ContentList movies, series;
    ChannelList channels;
};

// The six lists in the content store's order.
Catalogue loadAll(ContentRepository& repo)
{
    // Each call is waited for before the next begins, so the requests reach the server one by one
    // and their order can be compared. The movie categories have to come first: their load is the
    // one that renews an outdated day stamp, as aDayLaterOnlyTheMovieCategoriesAreFetched shows.
    Catalogue c;
    c.movieCategories = QCoro::waitFor(repo.getCategories(ContentsType::movie));
    c.seriesCategories = QCoro::waitFor(repo.getCategories(ContentsType::series));
    c.channelCategories = QCoro::waitFor(repo.getCategories(ContentsType::channel));
    c.movies = QCoro::waitFor(repo.getContents(ContentsType::movie));
    c.series = QCoro::waitFor(repo.getContents(ContentsType::series));
    c.channels = QCoro::waitFor(repo.getChannels());
    return c;
}

// Reduces each logged request to its action: the text after "action=", seven characters long, up
// to the next "&". A request without an action is reported as "login", so an unexpected one shows
// up in the comparison instead of vanishing.
QStringList actions(const QStringList& requests)
{
    QStringList out;
    for (const QString& r : requests) {
        const qsizetype at = r.indexOf("action=");
        out << (at < 0 ? QString("login") : r.mid(at + 7).section('&', 0, 0));
    }
    return out;
}

} // namespace

// Every test that needs the catalogue starts its own devserver and calls prepare with it, which
// builds a new store, session and repository. Time is simulated: the code under test asks the
// clock, and the clock reads m_now.
class TestCatalogue : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> m_env;
    // Declared after the environment whose storage, util and session it is built from, so it is
    // destroyed before them.
    std::unique_ptr<ContentRepository> m_repo;
    // The clock's source reads this member at each call, so a test moves time simply by assigning
    // to it.
    QDateTime m_now;

    // Needs a running server and leaves an empty store with the clock at 18:20 on 7 March 2024.
    // The storage must be initialised before the repository uses it. The clock's source captures
    // this object, which is why cleanup has to take it away again.
    void prepare(const test::DevServer& server)
    {
        QVERIFY(server.isRunning());
        m_env = std::make_unique<test::TestEnv>();
        QVERIFY(QCoro::waitFor(m_env->storage->initDataStroage("1")));
        m_env->session->xtreamApiUrl = server.xtreamApi();
        m_repo = std::make_unique<ContentRepository>(m_env->storage, m_env->util, m_env->session);
        m_now = QDateTime(QDate(2024, 3, 7), QTime(18, 20));
        clock::setSource([this] { return m_now; });
    }

private slots:
    // Qt Test calls this after every test function and after every data row. The repository goes
    // before the environment it was built from, and the clock gets back its default source so that
    // no simulated time stays behind.
    void cleanup()
    {
        m_repo.reset();
        m_env.reset();
        clock::setSource({});
    }

    // Puts marks into the store before the first load, because they are applied while the records
    // are built. Then it checks the order of the requests, the stored copies, the special
    // categories and the form in which the fields arrive.
    void firstLoadFetchesEverythingAndStoresIt()
    {
        test::DevServer server;
        prepare(server);
        // The stored id lists may have a comma at either end, as here and in the next line; the
        // empty piece must not count as an id.
        m_env->storage->saveStringData(keys::favoriteMovies, ",2002");
        m_env->storage->saveStringData(keys::watchedSeries, "302,");
        // Each entry is an id, a dash and the part already watched. 302 is the id of a series
        // placed in the movies' list on purpose, to show that the two kinds are kept apart.
        m_env->storage->saveStringData(keys::continueWatchMovies, "2003-0.45,302-0.50");
        const Catalogue c = loadAll(*m_repo);

        QCOMPARE(actions(server.requests()),
                 QStringList({"get_vod_categories", "get_series_categories", "get_live_categories", "get_vod_streams", "get_series",
                              "get_live_streams"}));
        // The stamp holds the date and the hour but no minutes: 18:20 is saved as 18.
        QCOMPARE(m_env->storage->getCoreData(keys::savedContentUpdateDate), QString("2024-03-07 18"));
        for (auto key : {keys::savedMovieCategories, keys::savedSeriesCategories, keys::savedChannelCategories, keys::savedMovies,
                         keys::savedSeries, keys::savedChannels})
            QVERIFY2(!m_env->storage->getStringData(key).isEmpty(), qPrintable(QString(key)));

        QCOMPARE(ids(c.movieCategories).mid(0, 3), QStringList({"continue-watching", "favorites", "all"}));
        QCOMPARE(c.movieCategories[0]->title, QString("Continue Watching"));
        QCOMPARE(c.movieCategories[2]->title, QString("ALL"));
        QCOMPARE(ids(c.seriesCategories).mid(0, 3), QStringList({"recent", "favorites", "all"}));
        // Channels get no "all" category, so the third entry is already the server's first one.
        QCOMPARE(ids(c.channelCategories).mid(0, 3), QStringList({"recent", "favorites", "1"}));
        // Three special categories and the eight that the server sent.
        QCOMPARE(c.movieCategories.size(), 3 + 8);
        QCOMPARE(c.movies.size(), 60);
        QCOMPARE(c.series.size(), 12);
        QCOMPARE(c.channels.size(), 40);

        // Records and marks.
        QVERIFY(!c.movies[0]->liked);
        // The ids start at 2001, so the liked 2002 is the second record and 2003 with its progress
        // is the third.
        QVERIFY(c.movies[1]->liked);
        QCOMPARE(c.movies[2]->progress, 0.45);
        QCOMPARE(c.movies[0]->rating, QString("5.0")); // "5.0" as sent
        QCOMPARE(c.movies[1]->rating, QString("6")); // the number 6
        QCOMPARE(c.movies[2]->rating, QString("")); // ""
        QCOMPARE(c.movies[3]->rating, QString("6.5")); // the real 6.5
        QCOMPARE(c.movies[4]->rating, QString("0")); // null
        QCOMPARE(c.movies[3]->extension, QString("mkv"));
        QCOMPARE(c.series[1]->id, QString("302"));
        QVERIFY(c.series[1]->watched);
        QCOMPARE(c.series[1]->progress, 0.0); // never from the movies' list
        QCOMPARE(c.channels[0]->id, QString("101"));
        QVERIFY(c.channels[0]->tvArchive);
        QCOMPARE(c.channels[0]->archiveDays, 3); // read by the list's decoder too
        QCOMPARE(c.channels[1]->archiveDays, 0);
        QCOMPARE(c.channels[0]->extension, QString("ts"));
    }

    // Lists are read at a lower priority on threads of their own: the shared pool, which also
    // starts the player (whose threads inherit the priority), keeps the normal one.
    void listsAreReadAtALowerPriorityOutsideTheSharedPool()
    {
        // Loads the lists first and looks at the shared pool afterwards: had a list been read
        // there, the lowered priority would have stayed on one of its threads.
        test::DevServer server;
        prepare(server);
        const Catalogue c = loadAll(*m_repo);
        QCOMPARE(c.movies.size(), 60);
        // The priority of the thread each task ran on, with every thread of the pool busy at once.
        auto priorities = [](QThreadPool* pool) {
            // Starts as many tasks as the pool has threads and lets none finish until all have
            // begun. With four threads, four tasks hold one thread each, so none goes unseen;
            // without the wait, one quick thread could run several tasks.
            const int threads = pool->maxThreadCount();
            std::atomic<int> started {0};
            std::mutex mutex;
            QList<int> seen;
            for (int i = 0; i < threads; ++i)
                pool->start([&] {
                    ++started;
                    while (started.load() < threads)
                        std::this_thread::yield();
                    // On Linux the nice value belongs to the thread, and passing the thread's id
                    // asks for this one instead of the process's first thread.
                    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
                    std::lock_guard lock(mutex);
                    seen << nice;
                });
            // The tasks use the counter, the mutex and the list by reference, so they all have to
            // end before these go out of scope.
            pool->waitForDone();
            return seen;
        };
        // The value of the test's own thread is the reference, so the test also works when it was
        // itself started with a changed priority.
        const int normal = getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
        for (int nice : priorities(QThreadPool::globalInstance()))
            QCOMPARE(nice, normal);
        // Reading work, and a thread it starts to share it.
        QFuture<std::pair<int, int>> reading = runInBackground([] {
            int helper = 0;
            // The join makes the helper's value complete before it is read. A new thread takes
            // over the nice value of the one that starts it, which is why both numbers have to be
            // equal.
            std::thread([&helper] { helper = getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))); }).join();
            return std::make_pair(getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))), helper);
        });
        // A higher nice value means a lower priority, so "greater" is the right direction.
        QVERIFY(reading.result().first > normal);
        QCOMPARE(reading.result().second, reading.result().first);
    }

    // Walks through the edge of the day: within it everything comes from the store, and past it
    // one request renews the stamp while the other five lists are still taken from the store.
    void aDayLaterOnlyTheMovieCategoriesAreFetched()
    {
        test::DevServer server;
        prepare(server);
        loadAll(*m_repo);
        // Empties the server's list of requests, so that what follows is counted alone.
        server.reset();
        // 17:20 on the next day, while the stamp says 18:00 on the 7th: less than 24 hours have
        // passed.
        m_now = m_now.addSecs(23 * 3600);
        loadAll(*m_repo);
        QVERIFY(server.requests().isEmpty()); // within the day: all from the store
        m_now = m_now.addSecs(2 * 3600); // 25 hours after the stamp
        const Catalogue c = loadAll(*m_repo);
        QCOMPARE(actions(server.requests()), QStringList({"get_vod_categories"}));
        // The clock now shows 19:20 on the 8th. The stamp has moved on although just one list was
        // fetched, so the rest count as current for another day.
        QCOMPARE(m_env->storage->getCoreData(keys::savedContentUpdateDate), QString("2024-03-08 19"));
        QCOMPARE(c.movies.size(), 60);
        QCOMPARE(c.channels.size(), 40);
    }

    // A list of tens of megabytes is stored before its records are built and then read while its text is
    // given back: the records, marks included, are those of a list read as usual, and the stored
    // copy is whole (the next load reads the same records from it without asking the server).
    void aLargeListIsStoredBeforeItsRecordsAreBuilt()
    {
        // Enough records to push the stored text past 16 MiB, which the size check below confirms;
        // the devserver's usual 60 movies would not reach that size.
        test::DevServer server({"--movies", "60000", "--channels", "15000"});
        prepare(server);
        // With ids from 2001 on, 61999 is the movie at index 59998, the last but one. The marks
        // thus lie near both ends of the list.
        m_env->storage->saveStringData(keys::favoriteMovies, ",2002,61999");
        m_env->storage->saveStringData(keys::continueWatchMovies, "2003-0.45,");
        const Catalogue first = loadAll(*m_repo);
        QCOMPARE(first.movies.size(), 60000);
        QCOMPARE(first.channels.size(), 15000);
        // The last movie, 62000, is not in the favourites. Checking it beside its marked neighbour
        // would reveal marks that slipped by one record.
        QVERIFY(first.movies[1]->liked && first.movies[59998]->liked && !first.movies[59999]->liked);
        QCOMPARE(first.movies[2]->progress, 0.45);
        QVERIFY(m_env->storage->getStringBytes(keys::savedMovies).size() > 16 * 1024 * 1024);

        server.reset();
        // One hour later is still within the day, so this load has to be built from the stored
        // copy.
        m_now = m_now.addSecs(3600);
        const Catalogue second = loadAll(*m_repo);
        QVERIFY(server.requests().isEmpty());
        QCOMPARE(second.movies.size(), first.movies.size());
        QCOMPARE(second.channels.size(), first.channels.size());
        // Samples from the start, the middle and the end: text that was given back too early would
        // show as damaged records somewhere along the list.
        for (qsizetype i : {0, 1, 2, 29999, 59999}) {
            QCOMPARE(second.movies[i]->id, first.movies[i]->id);
            QCOMPARE(second.movies[i]->title, first.movies[i]->title);
            QCOMPARE(second.movies[i]->liked, first.movies[i]->liked);
            QCOMPARE(second.movies[i]->progress, first.movies[i]->progress);
        }
        QCOMPARE(second.channels.last()->title, first.channels.last()->title);
    }

    // A row either names a fault mode or, where the mode is left empty, supplies the body of a
    // successful answer.
    void emptyAndFailedAnswers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty categories") << "get_vod_categories"
                                          << "" << QByteArray("[]");
        QTest::newRow("http 500") << "get_vod_streams"
                                  << "http500" << QByteArray();
        QTest::newRow("garbage") << "get_vod_streams"
                                 << "garbage" << QByteArray();
        QTest::newRow("wrong content type") << "get_vod_streams"
                                            << "wrongtype" << QByteArray();
        QTest::newRow("object, not array") << "get_vod_streams"
                                           << "" << QByteArray(R"({"user_info":{}})");
        // The first element is in order, but the second one's icon is a number, and a single
        // unreadable element empties the whole list. The text is stored all the same; the last
        // check recognises these two rows by their opening "[{".
        QTest::newRow("element of the wrong type") << "get_vod_streams"
                                                   << "" << QByteArray(R"([{"stream_id":1,"name":"A"},{"stream_id":2,"stream_icon":7}])");
        QTest::newRow("element not an object") << "get_vod_streams"
                                               << "" << QByteArray(R"([{"stream_id":1}, 5])");
    }
    // Spoils one answer and loads all six lists, to show that the damage stays within the list it
    // belongs to.
    void emptyAndFailedAnswers()
    {
        QFETCH(QString, action);
        QFETCH(QString, mode);
        QFETCH(QByteArray, body);
        test::DevServer server;
        prepare(server);
        if (!mode.isEmpty())
            server.fault("/player_api.php", mode, action);
        else
            server.answer("/player_api.php", action, body);
        const Catalogue c = loadAll(*m_repo);
        if (action == "get_vod_categories") {
            QVERIFY(c.movieCategories.isEmpty()); // no special categories either
            // An empty category list is not stored, so it cannot pass for a saved copy at the next
            // load.
            QCOMPARE(m_env->storage->getStringData(keys::savedMovieCategories), QString());
        } else {
            QVERIFY(c.movies.isEmpty());
            // The three special categories and the server's eight: a failed movie list does not
            // touch its categories.
            QCOMPARE(c.movieCategories.size(), 11);
        }
        // The other lists load normally.
        QCOMPARE(c.series.size(), 12);
        QCOMPARE(c.channels.size(), 40);
        // A list answer is kept as received even when one of its elements cannot be read.
        if (action == "get_vod_streams")
            QCOMPARE(!m_env->storage->getStringData(keys::savedMovies).isEmpty(), body.startsWith("[{"));
    }

    void unusableCacheGivesEmptyListsWithoutAsking()
    {
        test::DevServer server;
        prepare(server);
        // One hour before the clock's time, so the store counts as current and is read instead of
        // the server.
        m_env->storage->saveCoreData(keys::savedContentUpdateDate, "2024-03-07 17");
        // JSON cut off in the middle. A damaged copy gives an empty list and does not lead to a
        // request.
        m_env->storage->saveStringData(keys::savedMovies, "[{\"stream_id\":1,");
        QVERIFY(QCoro::waitFor(m_repo->getContents(ContentsType::movie)).isEmpty());
        QVERIFY(server.requests().isEmpty());
        // A stamp that cannot be read as a date gives the same result, an empty list without a
        // request.
        m_env->storage->saveCoreData(keys::savedContentUpdateDate, "yesterday");
        QVERIFY(QCoro::waitFor(m_repo->getCategories(ContentsType::series)).isEmpty());
        QVERIFY(server.requests().isEmpty());
    }

    // An empty array in the store is treated as nothing saved, even with a current stamp. Only the
    // list concerned is asked for, and the other five are left alone.
    void cachedEmptyArrayIsFetchedAgain()
    {
        test::DevServer server;
        prepare(server);
        m_env->storage->saveCoreData(keys::savedContentUpdateDate, "2024-03-07 17");
        m_env->storage->saveStringData(keys::savedSeries, "[]");
        QCOMPARE(QCoro::waitFor(m_repo->getContents(ContentsType::series)).size(), 12);
        QCOMPARE(actions(server.requests()), QStringList({"get_series"}));
    }

    // Loads recorded answers of several providers and compares the number of channels with the
    // recorded file itself, so no count has to be kept in the test.
    void everyCorpusProviderLoads()
    {
        const QDir root(QIRO_CORPUS_DIR "/xtream/tellytv-captures-2018");
        const auto providers = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Without this check a missing or empty folder would let the loop run zero times and the
        // test pass.
        QVERIFY(providers.size() >= 4);
        for (const QString& provider : providers) {
            test::DevServer server({"--xtream-dir", root.filePath(provider)});
            prepare(server);
            const Catalogue c = loadAll(*m_repo);
            QFile f(root.filePath(provider + "/get_live_streams.json"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const int expected = QJsonDocument::fromJson(f.readAll()).array().size();
            // Every recorded stream has to become a channel; a record that was dropped without
            // notice shows up here with the provider's name.
            QVERIFY2(c.channels.size() == expected, qPrintable(provider + ": " + QString::number(c.channels.size())));
            for (const auto& ch : c.channels)
                QVERIFY(!ch->id.isEmpty() && !ch->title.isEmpty());
            QVERIFY(!ids(c.channelCategories).contains("all"));
            // The framework calls this only once the whole function is over. Called here, it takes
            // down the repository and its environment before this provider's server goes out of
            // scope.
            cleanup();
        }
    }

    void mockAnswersLoad()
    {
        test::DevServer server({"--xtream-dir", QIRO_CORPUS_DIR "/xtream/mock-answers"});
        prepare(server);
        const Catalogue c = loadAll(*m_repo);
        QCOMPARE(c.movies.size(), 2);
        QCOMPARE(c.movies[1]->id, QString("935704"));
        // Category ids are text in the records whatever their form in the answer, so they can be
        // compared with the ids of the categories.
        QCOMPARE(c.movies[1]->categoryId, QString("2"));
        QCOMPARE(c.movies[1]->rating, QString("7.5"));
        QCOMPARE(c.series.size(), 2);
        QCOMPARE(c.series[0]->rating, QString("7"));
        QCOMPARE(c.series[1]->categoryId, QString("2"));
        QCOMPARE(c.series[1]->rating, QString("0"));
        QVERIFY(!c.channels.isEmpty());
        const JsonDoc details = QCoro::waitFor(m_repo->getDetails(ContentsType::series, "1"));
        QVERIFY(details.member("episodes").has_value());
    }

    // Each record keeps its own category and rating, whatever form they were sent in (numbers are
    // written into a buffer that the next record reuses; long ones do not fit a short string).
    void recordsKeepTheirOwnCategoryAndRating()
    {
        // Builds records with short and long values in turn. The fifth repeats the first one's
        // values after the long ones, so remains of an earlier number would show.
        test::DevServer server;
        prepare(server);
        server.answer("/player_api.php", "get_vod_streams",
                      R"([{"stream_id":1,"name":"A","category_id":1,"rating":5.5},)"
                      R"({"stream_id":2,"name":"B","category_id":2,"rating":7.5},)"
                      R"({"stream_id":3,"name":"C","category_id":123456789012345678,"rating":"8"},)"
                      R"({"stream_id":4,"name":"D","category_id":987654321098765432,"rating":10},)"
                      R"({"stream_id":5,"name":"E","category_id":1,"rating":5.5}])");
        server.answer(
            "/player_api.php", "get_series",
            R"([{"series_id":7,"name":"S","category_id":30,"rating":4},{"series_id":8,"name":"T","category_id":31,"rating":"9.1"}])");
        const Catalogue c = loadAll(*m_repo);
        // Joins category and rating in list order, so one comparison covers every record, and a
        // value that moved to a neighbour is visible in the output.
        QStringList movies, series;
        for (const auto& m : c.movies)
            movies << m->categoryId + "/" + m->rating;
        for (const auto& m : c.series)
            series << m->categoryId + "/" + m->rating;
        // The eighteen-digit categories must come through digit by digit. They are above 2^53, so
        // a detour through a double would change their last digits.
        QCOMPARE(movies, QStringList({"1/5.5", "2/7.5", "123456789012345678/8", "987654321098765432/10", "1/5.5"}));
        QCOMPARE(series, QStringList({"30/4", "31/9.1"}));
    }

    // Checks what a caller gets for details: a document with its members on success, and an empty
    // object whenever the server has nothing usable.
    void details()
    {
        test::DevServer server;
        prepare(server);
        JsonDoc d = QCoro::waitFor(m_repo->getDetails(ContentsType::movie, "2001"));
        QCOMPARE(jsonText(d.member("info")->get_object().value()["director"].value()), QString("Margaret Hamilton"));
        QVERIFY(server.requests().last().contains("action=get_vod_info&vod_id=2001"));
        d = QCoro::waitFor(m_repo->getDetails(ContentsType::movie, "999999")); // the server answers []
        QVERIFY(d.isEmptyObject());
        d = QCoro::waitFor(m_repo->getDetails(ContentsType::series, "301"));
        QVERIFY(d.member("seasons")->is_array());
        // A series tells its story under "plot".
        QCOMPARE(*ContentRepository::readDetails(d, ContentsType::series).description, QString("A demo series in 1 seasons."));
        // No action is named, so the fault is not limited to one kind of request. Series 301 was
        // read successfully just before and now comes back empty, which shows that details are
        // asked for each time and not kept.
        server.fault("/player_api.php", "http500");
        QVERIFY(QCoro::waitFor(m_repo->getDetails(ContentsType::series, "301")).isEmptyObject());
    }

    void guide_data()
    {
        // Now is 2024-03-07 18:20 UTC = 1709835600.
        QTest::addColumn<QByteArray>("body");
        // -1 and 0 are different results: no guide could be read, or a guide was read and has no
        // programmes.
        QTest::addColumn<int>("programs"); // -1: no "programs" at all
        QTest::addColumn<QString>("current");
        // Runs from 18:00 to 19:00 UTC, so the programme is 20 minutes in at the test's time. The
        // second one has the same times and differs in its id.
        const QByteArray a = R"({"id":"a","title":"QQ==","start_timestamp":"1709834400","stop_timestamp":"1709838000","has_archive":1})";
        const QByteArray b = R"({"id":"b","start_timestamp":"1709834400","stop_timestamp":"1709838000"})";
        const QByteArray atNow = R"({"id":"n","start_timestamp":"1709835600","stop_timestamp":"1709838000"})";
        const QByteArray endsNow = R"({"id":"e","start_timestamp":"1709830000","stop_timestamp":"1709835600"})";
        const QByteArray overnight = R"({"id":"o","start_timestamp":"1709767800","stop_timestamp":"1709900000"})"; // from 23:30 yesterday
        QTest::newRow("empty listings") << QByteArray(R"({"epg_listings":[]})") << 0 << "";
        QTest::newRow("no listings") << QByteArray(R"({"x":1})") << -1 << "";
        QTest::newRow("null listings") << QByteArray(R"({"epg_listings":null})") << -1 << "";
        // Both programmes are on air, and the first in the answer's order is chosen.
        QTest::newRow("first of two is current") << "{\"epg_listings\":[" + a + "," + b + "]}" << 2 << "a";
        // The start has to be earlier than now; a programme that begins at this very second is
        // listed but not yet current.
        QTest::newRow("start equals now") << "{\"epg_listings\":[" + atNow + "]}" << 1 << "";
        // The stop has to be later than now, so a programme that ends at 1709835600 is over and
        // the search goes on to the next.
        QTest::newRow("stop equals now") << "{\"epg_listings\":[" + endsNow + "," + b + "]}" << 2 << "b";
        // It runs on until 1709900000, well past now, but it began on the day before and is
        // therefore not taken as current.
        QTest::newRow("started yesterday") << "{\"epg_listings\":[" + overnight + "]}" << 1 << "";
        // An id sent as a number does not match the expected type, and one such listing voids the
        // whole guide.
        QTest::newRow("number id") << QByteArray(R"({"epg_listings":[{"id":1,"start_timestamp":"1","stop_timestamp":"2"}]})") << -1 << "";
        QTest::newRow("number channel") << QByteArray(
            R"({"epg_listings":[{"id":"1","channel_id":5,"start_timestamp":"1","stop_timestamp":"2"}]})")
                                        << -1 << "";
        QTest::newRow("bad start") << QByteArray(R"({"epg_listings":[{"id":"1","start_timestamp":"x","stop_timestamp":"2"}]})") << -1 << "";
        // The same unreadable stop is harmless here and voids the guide in the next row. The
        // difference is the start, which is long past here and on the current day there.
        QTest::newRow("bad stop, old listing") << QByteArray(
            R"({"epg_listings":[{"id":"1","start_timestamp":"100","stop_timestamp":"x"}]})")
                                               << 1 << "";
        QTest::newRow("bad stop, today") << QByteArray(
            R"({"epg_listings":[{"id":"1","start_timestamp":"1709834400","stop_timestamp":"x"}]})")
                                         << -1 << "";
        QTest::newRow("listings not array") << QByteArray(R"({"epg_listings":{}})") << -1 << "";
        QTest::newRow("element not object") << QByteArray(R"({"epg_listings":[3]})") << -1 << "";
        QTest::newRow("answer an array") << QByteArray(R"([])") << -1 << "";
    }
    // Replaces the devserver's guide by the row's body and checks the number of programmes, the
    // current one and the request that was sent.
    void guide()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, programs);
        QFETCH(QString, current);
        test::DevServer server;
        prepare(server);
        // Set as an instant, so it is the same in every zone, unlike the local time that prepare
        // puts in.
        m_now = QDateTime::fromSecsSinceEpoch(1709835600);
        server.answer("/player_api.php", "get_simple_data_table", body);
        const GuideResult g = QCoro::waitFor(m_repo->getPrograms("101"));
        QCOMPARE(g.programs ? int(g.programs->size()) : -1, programs);
        QCOMPARE(g.currentProgram ? g.currentProgram->id : QString(), current);
        // The current programme is a shared entry of the list and not a copy, so a change to it is
        // seen through both.
        if (g.currentProgram)
            QVERIFY(g.programs->contains(g.currentProgram)); // the same record
        QVERIFY(server.requests().last().endsWith("action=get_simple_data_table&stream_id=101"));
    }

    // The devserver makes its guide around the real time, so the simulated clock has to be set to
    // it or no programme would be on air.
    void guideFromTheDemoCatalogue()
    {
        test::DevServer server;
        prepare(server);
        m_now = QDateTime::currentDateTime();
        const GuideResult g = QCoro::waitFor(m_repo->getPrograms("101"));
        QCOMPARE(g.programs->size(), 24);
        QVERIFY(g.currentProgram);
        QVERIFY(UtilRepository::decodeBase64(g.currentProgram->title).has_value());
    }

    // Addresses in log lines keep no credentials.
    void redactedAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        // Only the values of the two parameters are replaced. Names, order and the action stay, so
        // a log line still tells which request it was.
        QTest::newRow("xtream api") << "http://h:80/player_api.php?username=bob&password=s3cret&action=get_live_streams"
                                    << "http://h:80/player_api.php?username=***&password=***&action=get_live_streams";
        QTest::newRow("stream") << "http://h/live/bob/s3cret/101.ts"
                                << "http://h/live/***/***/101.ts";
        // The input is a whole error message and not a bare address: the address has to be found
        // within the text, and the words around it are kept.
        QTest::newRow("user info") << "Error transferring http://bob:s3cret@h/list.m3u - refused"
                                   << "Error transferring http://***@h/list.m3u - refused";
        QTest::newRow("plain") << "http://h/list.m3u?output=ts"
                               << "http://h/list.m3u?output=ts";
    }
    // The function is static and works on text alone, so it needs neither a server nor prepare.
    void redactedAddresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(HttpClient::redacted(url), shown);
    }

    // Uses an environment of its own without a server, as these helpers need only the stored time
    // format and the text they are given.
    void timesAndTitles()
    {
        test::TestEnv env;
        // Built from local time and turned into seconds, so the expected 22:13 holds in whatever
        // zone the test runs.
        const QString at2213 = QString::number(QDateTime(QDate(2024, 3, 7), QTime(22, 13)).toSecsSinceEpoch());
        QCOMPARE(*env.util->getProgramTime(at2213), QString("10:13 PM"));
        env.storage->saveCoreData(keys::timeFormat, "24-hour");
        QCOMPARE(*env.util->getProgramTime(at2213), QString("22:13 PM"));
        // Not the spelling the setting uses. An unknown value counts as the 12-hour format, so the
        // result is the same as with no setting.
        env.storage->saveCoreData(keys::timeFormat, "24h");
        QCOMPARE(*env.util->getProgramTime(at2213), QString("10:13 PM"));
        // A time that is not entirely a number gives no result, not even from its leading digits.
        QVERIFY(!env.util->getProgramTime("12a"));

        QCOMPARE(*UtilRepository::decodeBase64("ZmFrZSBwcm9ncmFtbWU="), QString("fake programme"));
        // The decoded bytes are read as UTF-8, so the accented letters, two bytes each, come out
        // as single characters.
        QCOMPARE(*UtilRepository::decodeBase64("w6l0w6k="), QString("\u00e9t\u00e9"));
        QVERIFY(!UtilRepository::decodeBase64("ZmFrZQ")); // padding missing
        QVERIFY(!UtilRepository::decodeBase64("Zm!rZQ==")); // not base64
        QVERIFY(!UtilRepository::decodeBase64("/w==")); // the byte 0xFF is not UTF-8
    }

    // An M3U playlist whose header names an XMLTV guide (the devserver's, gzip): its channels'
    // guides come from it in the shape of the Xtream guide, and a day later than the first start
    // less a minute they come from the playlist store without asking the server.
    void m3uGuideFromItsXmltvFile()
    {
        // The guide is found through the playlist: parseM3U has to run before getPrograms, since
        // it supplies both the channel ids and the guide's address.
        test::DevServer server;
        prepare(server);
        m_now = QDateTime::currentDateTime();
        const QString url = server.base() + "/m3u/playlist.m3u";
        const auto lists = QCoro::waitFor(m_repo->parseM3U(url));
        QVERIFY(lists && !lists->channels.isEmpty());
        // A reference into the first result, which stays alive to the end of the test. It is used
        // again after the repository has been replaced.
        const auto& first = lists->channels.first();
        const GuideResult guide = QCoro::waitFor(m_repo->getPrograms(first->id));
        QVERIFY(guide.programs);
        QCOMPARE(guide.programs->size(), 24); // the devserver's 24 hours around now
        QVERIFY(guide.currentProgram);
        QVERIFY(guide.currentProgram->isOnAir(m_now));
        // Titles are handed out in base64 as in an Xtream guide, so the screens need no second way
        // of reading them.
        const QString title = QString::fromUtf8(QByteArray::fromBase64(guide.programs->first()->title.toLatin1()));
        QVERIFY2(title.contains(' '), qPrintable(title));
        QCOMPARE(server.requests().filter("/epg.xml.gz").size(), 1);
        // For a channel the guide does not know there is no programme list at all, which is not
        // the same as an empty one.
        QVERIFY(QCoro::waitFor(m_repo->getPrograms("no such channel")).programs == std::nullopt);

        server.reset();
        // 86340 seconds later, one minute short of a full day, so the kept guide is still current.
        m_now = m_now.addSecs(24 * 3600 - 60);
        // A new repository has nothing in memory, so a guide that now appears without a request
        // must come from the store.
        m_repo = std::make_unique<ContentRepository>(m_env->storage, m_env->util, m_env->session);
        QVERIFY(QCoro::waitFor(m_repo->parseM3U(url)));
        QVERIFY(QCoro::waitFor(m_repo->getPrograms(first->id)).programs);
        QVERIFY(server.requests().filter("/epg.xml").isEmpty());
    }

    // A kept guide larger than its limit serves this run but is neither saved nor read back: the
    // limit on the edge, with a guide of a few hundred bytes.
    void keptGuideLimit_data()
    {
        // Added to the measured size: for a guide of 300 bytes the three rows set limits of 301,
        // 300 and 299.
        QTest::addColumn<int>("room"); // the limit less the kept guide's size
        QTest::newRow("one byte more than it") << 1;
        QTest::newRow("its size") << 0;
        QTest::newRow("one byte less than it") << -1;
    }
    // First measures the kept guide with a separate store, then saves under the limit, and last
    // reads under the same limit with a new repository. Saving and reading are tested apart, since
    // the limit has to hold for both.
    void keptGuideLimit()
    {
        QFETCH(int, room);
        QTemporaryDir media;
        test::DevServer server({"--media-dir", media.path()});
        prepare(server);
        // The guide is a fixed file, so the clock is fixed too, and the count of seven programmes
        // does not depend on the day of the run.
        m_now = QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
        QVERIFY(QFile::copy(QIRO_SOURCE_DIR "/tests/core/xmltv/times.xml", media.filePath("guide.xml")));
        QFile list(media.filePath("list.m3u"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        // Written after the server has started, because the guide's address in the header needs
        // the server's own.
        list.write("#EXTM3U x-tvg-url=\"" + server.base().toUtf8()
                   + "/files/guide.xml\"\n#EXTINF:-1 tvg-id=\"z.tv\",Zones\n"
                     "http://streams.example/z.ts\n");
        // Closing writes out the buffered text, without which the server could read an incomplete
        // file.
        list.close();
        const QString url = server.base() + "/files/list.m3u";
        // Loads the playlist and then the guide of its first channel. If the playlist gives
        // nothing, it returns a result without programmes, which the callers' checks report.
        auto guideOfTheChannel = [&](ContentRepository& repo) {
            const auto lists = QCoro::waitFor(repo.parseM3U(url));
            return lists && !lists->channels.isEmpty() ? QCoro::waitFor(repo.getPrograms(lists->channels.first()->id)) : GuideResult {};
        };
        // The kept guide's size, from a store of its own.
        qsizetype size = 0;
        {
            // A separate environment, so that measuring leaves nothing in the store used by the
            // real test.
            test::TestEnv env;
            QVERIFY(QCoro::waitFor(env.storage->initDataStroage("1")));
            ContentRepository repo(env.storage, env.util, env.session);
            QVERIFY(guideOfTheChannel(repo).programs);
            size = static_cast<qsizetype>(env.storage->getStringBytes(keys::savedM3uGuide).size());
            // Shows that something was really saved. With a size of zero the three limits would
            // say nothing about the edge.
            QVERIFY(size > 100);
        }

        m_repo->setKeptGuideLimit(size + room);
        const GuideResult first = guideOfTheChannel(*m_repo);
        // The limit concerns the kept copy only: even one byte over it, the guide just downloaded
        // has to serve the channel.
        QVERIFY(first.programs);
        QCOMPARE(first.programs->size(), 7);
        const qsizetype saved = static_cast<qsizetype>(m_env->storage->getStringBytes(keys::savedM3uGuide).size());
        // A guide of exactly the limit's size is saved; one byte less room and nothing is written.
        QCOMPARE(saved, room >= 0 ? size : 0);

        // What the store holds is read back within the limit, else the guide is asked for again.
        if (room < 0) {
            // Nothing was saved in this row, so a repository with its normal limit puts the guide
            // into the same store. The reading side then really meets a copy that is too large.
            ContentRepository keeper(m_env->storage, m_env->util, m_env->session);
            QVERIFY(guideOfTheChannel(keeper).programs);
        }
        // From here on the three rows start alike, with the complete guide in the store.
        QCOMPARE(static_cast<qsizetype>(m_env->storage->getStringBytes(keys::savedM3uGuide).size()), size);
        server.reset();
        m_repo = std::make_unique<ContentRepository>(m_env->storage, m_env->util, m_env->session);
        // The limit belongs to the repository and not to the store, so the new one has to be given
        // it again.
        m_repo->setKeptGuideLimit(size + room);
        const GuideResult again = guideOfTheChannel(*m_repo);
        QVERIFY(again.programs);
        QCOMPARE(again.programs->size(), 7);
        // No request when the copy fits. When it is one byte too large it is passed over, and the
        // guide is downloaded exactly once.
        QCOMPARE(server.requests().filter("/files/guide.xml").size(), room >= 0 ? 0 : 1);
    }

    // Covers one playlist's way from the server into the store and back, followed by the two
    // answers that must give no lists.
    void m3uFromTheServerAndFromTheCache()
    {
        test::DevServer server;
        prepare(server);
        const QString url = server.base() + "/get.php?username=demo&password=demo&type=m3u_plus&output=ts";
        auto lists = QCoro::waitFor(m_repo->parseM3U(url));
        QVERIFY(lists);
        // The playlist describes the devserver's usual catalogue, so the counts are those of the
        // Xtream lists, sorted into channels, movies and series.
        QCOMPARE(lists->channels.size(), 40);
        QCOMPARE(lists->movies.size(), 60);
        QCOMPARE(lists->series.size(), 12);
        const QString saved = m_env->storage->getStringData(keys::savedM3uData);
        // The playlist is kept as a JSON string, which is why the stored text begins with a
        // quotation mark before the header.
        QVERIFY(saved.startsWith("\"#EXTM3U "));
        server.reset();
        lists = QCoro::waitFor(m_repo->parseM3U(url));
        QCOMPARE(lists->channels.size(), 40);
        // The lists were there without a download, so the second call was answered from the saved
        // playlist.
        QVERIFY(server.requests().filter("/get.php").isEmpty());

        // A JSON answer is not a playlist; a failed download gives no lists.
        m_env->storage->saveStringData(keys::savedM3uData, "");
        // The saved playlist was cleared just before this; otherwise it would answer the call and
        // the new reply would not be asked for.
        server.answer("/get.php", "", "{\"a\":1}");
        QVERIFY(!QCoro::waitFor(m_repo->parseM3U(url)));
        server.fault("/get.php", "http500");
        QVERIFY(!QCoro::waitFor(m_repo->parseM3U(url)));
    }
};

// No display is needed, but the devserver requests and the coroutines depend on the event loop of
// the application object that this main creates.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
