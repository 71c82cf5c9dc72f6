// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The playlist service client, the playlist records and selection, and Xtream detection and
// login, against the devserver's playlist service and Xtream server on 127.0.0.1.

#include "support/devserver.h"
#include "support/state_log.h"
#include "support/test_env.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/blocs/playlist_bloc.h"
#include "core/blocs/user_bloc.h"
#include "core/net/http_client.h"
#include "core/repositories/playlist_context.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/xtream_account.h"
#include "core/util/clock.h"
#include "core/util/language_strings.h"

#include <QSignalSpy>

#include <sys/file.h>

using namespace qiro;
using P = PlayListProcessStatus;

namespace {

// The order is kept, because which playlist is first or next decides what is selected after a
// start or a deletion.
QStringList ids(const PlayLists& list)
{
    QStringList out;
    for (const auto& p : list)
        out << p.id;
    return out;
}

// A scrambled answer of the service, as the devserver writes them.
QByteArray serviceAnswer(const json::Json& payload)
{
    // The payload is written as JSON, encoded as Base64 and passed through the program's own
    // answerLayout, then placed under "data". As the tests build answers with the same class the
    // program uses, a change of the layout applies to both.
    const QString base = QString::fromLatin1(QByteArray::fromStdString(payload.dump()).toBase64());
    const QString scrambled = DataEncodeRepository::answerLayout(base, 5, "abc", DeploymentSettings::defaultAlphabet());
    return QByteArray::fromStdString(json::Json {{"data", scrambled.toStdString()}}.dump());
}

// A playlist record as the service sends it, with empty login fields. The id has to be a string,
// since PlayListModel::fromJson refuses a number there, as playlistRecords checks. The name is
// made from it: "a" gives "Pa".
json::Json playlist(const char* id, const char* url, const char* type = "general")
{
    return json::Json {{"id", id},      {"playlist_name", std::string("P") + id}, {"url", url}, {"playlist_type", type}, {"username", ""},
                       {"password", ""}};
}

// The repository's whole view of the program: what it reads and what it asks to change, recorded.
class RecordingContext : public QObject, public PlaylistContext {
public:
    // Holds what the repository is told. A test fills it before the call, and playlistsUpdated
    // replaces it.
    PlayLists list;
    // Set by the test only. playlistSelected records its call but leaves this alone, so a test
    // that makes two deletions in a row has to move the selection itself in between.
    std::optional<QString> selected;
    // Each request as a short text in the order of arrival, so one comparison checks which calls
    // were made, with what, and in which order.
    QStringList calls;

    QObject* lifetime() override { return this; }
    PlayLists playlists() const override { return list; }
    std::optional<QString> selectedPlaylistId() const override { return selected; }
    void playlistsUpdated(PlayLists playlists) override
    {
        // The ids are read before the list is moved from; the other way round the record would be
        // taken from an emptied list.
        calls << "updated " + ids(playlists).join(',');
        list = std::move(playlists);
    }
    void playlistSelected(const QString& id, bool fromSplash) override
    {
        calls << QString("selected %1%2").arg(id, fromSplash ? " at start" : "");
    }
    void loadCatalogue(const QString& m3uUrl) override { calls << "catalogue " + m3uUrl; }
    void clearCatalogue() override { calls << "cleared"; }
    void expiryUpdated(const QString& expDate) override { calls << "expiry " + expDate; }
    void homeDue() override { calls << "home"; }
};

} // namespace

// Every test gets its own server, storage and stores from init(), so what one test saves or breaks
// cannot reach the next. Most tests prepare server answers or stored values first, then call
// start() and compare the server's request log, the storage, the session and the published states.
class TestPlaylists : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> m_env;
    // Built from the services of m_env, so it must be destroyed before that. cleanup() does so,
    // and a test that restarts the environment has to drop and rebuild the stores around it.
    std::unique_ptr<AppStores> m_stores;
    std::unique_ptr<test::DevServer> m_server;

    // Looked up on each call and not kept, because storedEndpointDownFallsBackToTheSavedAnswer
    // replaces the stores in the middle of a test.
    PlayListBloc* bloc() { return m_stores->playlist(); }
    PlaylistRepository& repo() { return *m_env->playlists; }

    // Deployment settings that point at the devserver.
    void useServer(QStringList bootstrap = {}, QStringList fallback = {})
    {
        const QString b = m_server->base();
        // Starts from a copy of the current settings, so fields not set here keep their values.
        // The settings are global to the program, and init() sets them again for each test with
        // the address of its new server.
        DeploymentSettings d = DeploymentSettings::current();
        // An empty argument means the default list, so this helper cannot be used to test a
        // deployment with no endpoints at all.
        d.bootstrapEndpoints = bootstrap.isEmpty() ? QStringList {b + "/boot1/api", b + "/boot2/api"} : bootstrap;
        d.fallbackEndpoints = fallback.isEmpty()
            ? QStringList {b + "/fb1/api/", b + "/fb2/api/", b + "/fb3/api/", b + "/fb4/api/", b + "/fb5/api/"}
            : fallback;
        d.portalUrl = "https://portal.qiro-service.invalid";
        DeploymentSettings::setCurrent(d);
    }
    // The log keeps a request as method, path and more, separated by spaces, and the second word
    // is the path. Only POST requests are calls to the playlist service; the GET requests for
    // catalogues and Xtream logins would otherwise get mixed into the compared order.
    QStringList servicePaths() const
    {
        QStringList out;
        for (const QString& r : m_server->requests())
            if (r.startsWith("POST"))
                out << r.section(' ', 1, 1);
        return out;
    }
    // Starts as the splash screen does and waits for the start-up selection.
    void start()
    {
        // Set before load(), as the tests that call load() directly do too.
        m_env->session->deviceId = "WINDOWS-TEST-DEVICE";
        test::StateLog log(bloc());
        QCoro::waitFor(repo().load(m_stores.get()));
        // load() can end before the selection is published, hence the wait on the state. A failed
        // check leaves only this helper: the calling test goes on running, though it is already
        // marked as failed. Tests in which nothing gets selected must call load() themselves, or
        // they would wait the full ten seconds here.
        QTRY_VERIFY_WITH_TIMEOUT(bloc()->state().status == P::SELECTED, 10000);
    }

private slots:
    void init()
    {
        // The server comes first because useServer() needs its address. The deployment settings
        // are in place before any test calls load(), which is when the endpoints are asked.
        m_server = std::make_unique<test::DevServer>(QStringList {"--exp-date", "year"});
        QVERIFY(m_server->isRunning());
        m_env = std::make_unique<test::TestEnv>();
        m_stores = std::make_unique<AppStores>(m_env->services());
        useServer();
    }
    // Takes things down in the order of use: the stores rely on the environment, and both may
    // still talk to the server. The clock source is global, so the fixed time set by logins is
    // removed here, which happens even when that test fails halfway.
    void cleanup()
    {
        m_stores.reset();
        m_env.reset();
        m_server.reset();
        clock::setSource({});
    }

    void firstStartDiscoversTheServiceAndSelects()
    {
        // The spy is created before the start, so a signal sent too early would be counted and
        // fail the check for an empty list further down.
        QSignalSpy home(m_stores.get(), &AppStores::homeRequested);
        start();
        const QString b = m_server->base();
        // Discovery takes two steps: the first bootstrap address names the service's domains, then
        // the first of those is asked for the playlists. Only the first two requests are compared,
        // so later ones do not matter here.
        QCOMPARE(servicePaths().mid(0, 2), QStringList({"/boot1/api/playlist_info", "/svc1/api/playlist_info"}));
        QCOMPARE(m_env->storage->getCoreData(keys::apiUrl), b + "/svc1/api/");
        QCOMPARE(m_env->storage->getCoreData(keys::apiUrls), b + "/svc1/api/," + b + "/svc2/api/");
        QCOMPARE(m_env->storage->getCoreData(keys::mainUrl), b + "/portal");
        QCOMPARE(m_env->session->mainUrl, b + "/portal");
        QCOMPARE(m_env->session->apiUrl, b + "/svc1/api/");
        QVERIFY(m_env->session->macAddress.startsWith("00:1A:79:"));
        QCOMPARE(m_env->storage->getCoreData(keys::macAddress), m_env->session->macAddress);
        QCOMPARE(m_env->storage->getCoreData(keys::deviceKey), m_env->session->deviceKey);
        QCOMPARE(m_env->storage->getCoreData(keys::languageCode), QString("en"));
        QCOMPARE(m_env->util->getText("live_tv", "x"), QString("Live TV"));
        QCOMPARE(ids(bloc()->state().list()), QStringList({"1", "2"}));
        QCOMPARE(*bloc()->state().selectedPlaylistId, QString("1"));
        QCOMPARE(m_env->storage->getCoreData(keys::recentPlaylistId), QString("1"));
        // The Xtream playlist logged in: its catalogue loads without an M3U URL, the expiry is known.
        QVERIFY(!m_env->session->isM3u);
        QCOMPARE(m_env->session->xtreamHost, b);
        // The selection is published before the catalogue has arrived, so this has to wait;
        // checking the state directly would depend on how fast the server answers.
        QTRY_COMPARE(m_stores->content()->state().status, ContentProcessStatus::LOADED);
        QCOMPARE(m_stores->content()->state().movies.size(), 60);
        QTRY_COMPARE(m_stores->user()->state().status, UserProcessStatus::EXPIRE_UPDATED);
        QVERIFY(!m_stores->user()->state().expireAt.isEmpty());
        // The home screen replaces the splash 5 seconds after the check.
        QVERIFY(home.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(home.size(), 1, 7000);
    }

    void domainRules()
    {
        m_server->answer("/boot1/api/playlist_info", "",
                         serviceAnswer({{"main_domain", "portal.example.invalid"},
                                        {"domains", {"host.invalid", "http://a.invalid/api", "http://b.invalid/v2/api/x"}}}));
        QSignalSpy toasts(m_env->util.get(), &UtilRepository::toastRequested);
        m_env->session->deviceId = "WINDOWS-X";
        // load() is called directly, since no playlist can be selected in this test and start()
        // would wait for one.
        QCoro::waitFor(repo().load(m_stores.get()));
        QCOMPARE(m_env->storage->getCoreData(keys::apiUrls),
                 QString("https://host.invalid/api/,http://a.invalid/api,http://b.invalid/v2/api/x"));
        QCOMPARE(m_env->storage->getCoreData(keys::mainUrl), QString("https://portal.example.invalid"));
        // None of those can be reached and nothing is saved yet.
        QCOMPARE(servicePaths(), QStringList({"/boot1/api/playlist_info"})); // boot2 is not asked after a success
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].toString(), QString("Failed to connect server"));
        // The list of endpoints is saved as soon as the bootstrap names it, but the single
        // endpoint in use is saved only after it has answered. Names ending in .invalid never
        // resolve, so this one stays empty.
        QCOMPARE(m_env->storage->getCoreData(keys::apiUrl), QString());
    }

    void bootstrapWithoutDomainsTriesTheBuiltInEndpoints()
    {
        // A readable answer that names no domains. It counts as an answer, so the second bootstrap
        // address is not asked and the built-in endpoints come next. Of those the first fails with
        // an error and the second answers.
        m_server->answer("/boot1/api/playlist_info", "", serviceAnswer({{"hello", 1}}));
        m_server->fault("/fb1/api/playlist_info", "http500");
        // The fallbacks are plain paths of the devserver: only a path ending in playlist_info answers.
        start();
        QCOMPARE(servicePaths().mid(0, 3), QStringList({"/boot1/api/playlist_info", "/fb1/api/playlist_info", "/fb2/api/playlist_info"}));
        // The endpoint that answered is stored, not the first one tried, so the next start goes
        // straight to it.
        QCOMPARE(m_env->storage->getCoreData(keys::apiUrl), m_server->base() + "/fb2/api/");
        QCOMPARE(m_env->session->mainUrl, test::kTestPortal); // no portal named: the deployment's
    }

    void bothBootstrapsDownUsesTheSavedEndpointList()
    {
        m_server->fault("/boot1/api/playlist_info", "down");
        m_server->fault("/boot2/api/playlist_info", "http500");
        // Only the list is stored here, not a single endpoint in use. With a stored endpoint the
        // bootstrap addresses would not be asked at all, as the next test shows.
        m_env->storage->saveCoreData(keys::apiUrls, m_server->base() + "/saved/api/");
        m_env->storage->saveCoreData(keys::mainUrl, "http://saved-portal");
        start();
        QCOMPARE(servicePaths().mid(0, 3),
                 QStringList({"/boot1/api/playlist_info", "/boot2/api/playlist_info", "/saved/api/playlist_info"}));
        QCOMPARE(m_env->session->mainUrl, QString("http://saved-portal"));
    }

    void storedEndpointDownFallsBackToTheSavedAnswer()
    {
        start(); // saves an answer
        const QString mac = m_env->session->macAddress;
        // Clears the request log of the first run. The comparison below is exact and would
        // otherwise also see the discovery requests.
        m_server->reset();
        // The stores go before the restart because they hold services of the old environment. The
        // storage on disk survives, and that is what the second run reads the saved answer from.
        m_stores.reset();
        m_env->restart();
        m_stores = std::make_unique<AppStores>(m_env->services());
        // Overwrites the good endpoint saved by the first run, so the second run begins with one
        // that is down.
        m_env->storage->saveCoreData(keys::apiUrl, m_server->base() + "/gone/api/");
        m_server->fault("/gone/api/playlist_info", "down");
        start();
        QCOMPARE(servicePaths(), QStringList({"/gone/api/playlist_info"})); // no other endpoint
        // The address stays the same over the restart although no server answered, so it comes
        // from what was saved.
        QCOMPARE(m_env->session->macAddress, mac);
        QCOMPARE(m_env->session->apiUrl, QString()); // no usable endpoint this run
        QCOMPARE(m_env->session->mainUrl, test::kTestPortal); // the deployment's portal
        QCOMPARE(ids(bloc()->state().list()), QStringList({"1", "2"}));
        // The saved answer is enough to show and select playlists, but a change needs the service.
        // With no endpoint in the session the call reports failure.
        QVERIFY(!QCoro::waitFor(repo().addPlaylist(m_stores.get(), "n", "", "", "http://x", "general")));
    }

    void allDownWithNothingSavedShowsTheToast()
    {
        // Both bootstrap addresses and all five built-in endpoints, which makes the seven requests
        // expected below: each address is tried once and not again.
        for (const QString p : {"/boot1/api/playlist_info", "/boot2/api/playlist_info", "/fb1/api/playlist_info", "/fb2/api/playlist_info",
                                "/fb3/api/playlist_info", "/fb4/api/playlist_info", "/fb5/api/playlist_info"})
            m_server->fault(p, "down");
        QSignalSpy toasts(m_env->util.get(), &UtilRepository::toastRequested);
        m_env->session->deviceId = "WINDOWS-X";
        QCoro::waitFor(repo().load(m_stores.get()));
        QCOMPARE(servicePaths().size(), 7);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].toString(), QString("Failed to connect server"));
        // With no server and no saved answer the bloc never gets a list, so its state is still the
        // initial one.
        QCOMPARE(bloc()->state().status, P::INIT);
    }

    void aSlowEndpointFailsLikeAnUnreachableOne()
    {
        // The server waits 3000 ms, longer than both timeouts of 500 and 1000 ms set in the next
        // line, so the request is given up and the second bootstrap address is asked. The timeouts
        // have to be set before start(), which sends the first request.
        m_server->fault("/boot1/api/playlist_info", "slow", "", 3000);
        repo().http()->setTimeouts(std::chrono::milliseconds(500), std::chrono::milliseconds(1000));
        start();
        QCOMPARE(servicePaths().mid(0, 2), QStringList({"/boot1/api/playlist_info", "/boot2/api/playlist_info"}));
    }

    void languageCodes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("liveTv");
        QTest::newRow("upper case matches") << "EN"
                                            << "en"
                                            << "Live TV";
        QTest::newRow("french") << "fr"
                                << "fr"
                                << "TV en direct";
        // A code the service's languages do not contain falls back to English, and the stored
        // value is replaced too, which the last check of languageCodes looks at.
        QTest::newRow("no longer offered") << "de"
                                           << "en"
                                           << "Live TV";
        QTest::newRow("none stored") << ""
                                     << "en"
                                     << "Live TV";
    }
    void languageCodes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, code);
        QFETCH(QString, liveTv);
        // Saving an empty text stands for a first start with no language chosen.
        m_env->storage->saveCoreData(keys::languageCode, stored);
        start();
        QCOMPARE(m_env->util->language()->code(), code);
        QCOMPARE(m_env->util->getText("live_tv", "x"), liveTv);
        // Skipped when only the case differs: for "EN" the test does not say whether the stored
        // text is rewritten.
        if (stored.toLower() != code)
            QCOMPARE(m_env->storage->getCoreData(keys::languageCode), QString("en"));
    }

    // Every entry of the service's languages is saved as received; the lookup passes over the ones
    // that are not language objects.
    void languagesAreSavedAsReceived()
    {
        m_server->answer("/svc1/api/playlist_info", "",
                         serviceAnswer({{"mac_address", "M"},
                                        {"languages", {5, "x", {{"code", "en"}, {"name", "English"}, {"words", {{"live_tv", "Live"}}}}}},
                                        {"urls", {playlist("b", "http://host/list.m3u")}}}));
        start();
        // The first eight characters cover the number, the text and the start of the object, so
        // the two odd entries were stored in their places. The word found next comes from the
        // third entry, which the lookup reached past them.
        QCOMPARE(m_env->storage->getCoreData(keys::languages).left(8), QString("[5,\"x\",{"));
        QCOMPARE(m_env->util->getText("live_tv", "x"), QString("Live"));
    }

    // A playlist whose store another program holds is not selected: a toast says why, the
    // previous playlist stays selected and nothing lands in its store or the other one.
    void aPlaylistWhoseStoreIsHeldIsNotSelected()
    {
        start();
        QCOMPARE(*bloc()->state().selectedPlaylistId, QString("1"));
        QFile lock(m_env->dir.path() + "/localData/qiro-tv-2.lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lock belongs to this opening of the file and not to the process, so it also shuts
        // out the program code running in the same test. It is taken without waiting, so a file
        // that is already locked fails the check instead of hanging the test, and it is released
        // when the QFile goes out of scope.
        QCOMPARE(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
        QSignalSpy toasts(m_env->util.get(), &UtilRepository::toastRequested);
        // Created after the start, so it records only what the refused selection would publish. A
        // selection that announced itself before trying the store would show up here.
        test::StateLog log(bloc());
        bloc()->selectPlayList(m_stores.get(), "2", false);
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].toString(), QString("Cannot open the data of this playlist: it is in use by another program"));
        // The toast is the refused selection's last step: its handler ended with it.
        QVERIFY(log.states.empty());
        QCOMPARE(*bloc()->state().selectedPlaylistId, QString("1"));
        QCOMPARE(m_env->storage->getCoreData(keys::recentPlaylistId), QString("1"));
        QVERIFY(m_env->storage->playlistStoreIsOpen());
        // A write after the refusal must still succeed and go to the open store of playlist 1.
        // Closing the old store before the new one is known to open would lose it.
        QVERIFY(m_env->storage->saveStringData(keys::watchedMovies, "5,"));
        QCOMPARE(m_env->storage->playlistStore()->name(), std::string("qiro-tv-1"));
        QVERIFY(!m_env->storage->isStoreOpen("qiro-tv-2"));
    }

    void onlyHttpPlaylistsAreShownButAllAreSaved()
    {
        // One playlist with an ftp address and one with http. The first must be missing from the
        // shown list but present in the saved text, since the filter applies to the display and
        // not to the record of the answer. The device key is sent as a number on purpose.
        m_server->answer("/svc1/api/playlist_info", "",
                         serviceAnswer({{"mac_address", "M"},
                                        {"device_key", 123456},
                                        {"urls", {playlist("a", "ftp://files/list.m3u"), playlist("b", "http://host/list.m3u")}}}));
        start();
        QCOMPARE(ids(bloc()->state().list()), QStringList({"b"}));
        QVERIFY(m_env->storage->getCoreData(keys::playlists).contains("ftp://files/list.m3u"));
        QCOMPARE(m_env->session->deviceKey, QString("123456"));
        // The answer holds no lock code, so nothing is stored, and the code asked for next is the
        // built-in one.
        QCOMPARE(m_env->storage->getCoreData(keys::lockCode), QString());
        QCOMPARE(m_env->util->getLockCode(), QString("8053"));
    }

    void staleRecentPlaylistSelectsTheFirst()
    {
        // An id that is in no list, as after a playlist was deleted elsewhere. The first playlist
        // is selected instead and its id replaces the stale one in the storage.
        m_env->storage->saveCoreData(keys::recentPlaylistId, "gone");
        start();
        QCOMPARE(m_env->storage->getCoreData(keys::recentPlaylistId), QString("1"));
        QCOMPARE(*bloc()->state().selectedPlaylistId, QString("1"));
        QVERIFY(QFile::exists(m_env->dir.path() + "/localData/qiro-tv-1." + store::kDataExtension));
    }

    void addingPlaylists()
    {
        start();
        // A local "demo" entry is never sent back.
        PlayLists withDemo = bloc()->state().list();
        withDemo.prepend(PlayListModel {"demo", "http://demo", "Demo", "", "", "general"});
        bloc()->updatePlayList(withDemo);
        // The update is published later, so the entry has to be seen in the state before the next
        // call reads the list from there.
        QTRY_COMPARE(bloc()->state().list().size(), 3);
        QVERIFY(QCoro::waitFor(repo().addPlaylist(m_stores.get(), "Mine", "u", "p", "http://tv.example:8080/", "xc")));
        const QStringList updates = m_server->requests().filter("/update_playlist");
        QCOMPARE(updates.size(), 1);
        const QString sent = updates.first();
        QVERIFY2(sent.contains("/update_playlist") && !sent.contains("\"id\":\"demo\"") && sent.contains("\"is_created\":false"),
                 qPrintable(sent));
        // Waits for the title and not the size, because the size is 3 both before and after: demo,
        // 1 and 2 become 1, 2 and Mine. The list in the service's answer replaces the local one,
        // and the demo entry goes with it.
        QTRY_COMPARE(bloc()->state().list().last().title, QString("Mine"));
        QCOMPARE(bloc()->state().list().size(), 3);
        const PlayListModel added = bloc()->state().list().last();
        QCOMPARE(added.title, QString("Mine"));
        // An entry of type xc with a user name and a password gets its address rewritten to the
        // get.php form, with the slash at the end of the host not doubled.
        QCOMPARE(added.url, QString("http://tv.example:8080/get.php?username=u&password=p"));
        // The saved list is refreshed only at the next start.
        QVERIFY(!m_env->storage->getCoreData(keys::playlists).contains("Mine"));
        // The double slash is needed: the stored endpoint ends in a slash and the request path
        // begins with one. A fault set on the tidy path would not match the request.
        m_server->fault("/svc1/api//update_playlist", "http500");
        QVERIFY(!QCoro::waitFor(repo().addPlaylist(m_stores.get(), "Other", "", "", "http://x", "general")));
    }

    void deletingPlaylists()
    {
        start();
        // An address on the loopback with a port where no server is expected, so selecting this
        // playlist ends in a failed load instead of reaching out to the network.
        QVERIFY(QCoro::waitFor(repo().addPlaylist(m_stores.get(), "Third", "", "", "http://127.0.0.1:1/third.m3u", "general")));
        QTRY_COMPARE(bloc()->state().list().size(), 3);
        // The service gives a new playlist its id, so the ids are taken from the state and not
        // written into the test.
        const QStringList all = ids(bloc()->state().list());

        // The selected first of three: the second becomes selected.
        QVERIFY(QCoro::waitFor(repo().deletePlaylist(m_stores.get(), all[0])));
        QTRY_COMPARE(ids(bloc()->state().list()), all.mid(1));
        QTRY_COMPARE(*bloc()->state().selectedPlaylistId, all[1]);
        // Deleting a playlist takes it out of the list but leaves its data file on disk.
        QVERIFY(QFile::exists(m_env->dir.path() + "/localData/qiro-tv-" + all[0] + "." + store::kDataExtension));

        // The selected last: the one before it.
        QVERIFY(QCoro::waitFor(repo().addPlaylist(m_stores.get(), "Fourth", "", "", "http://127.0.0.1:1/4.m3u", "general")));
        QTRY_COMPARE(bloc()->state().list().size(), 3);
        // The list is now playlist 2, Third and Fourth. Selecting and then deleting the last
        // leaves no following entry, so the selection goes back to Third, the one before.
        const QStringList now = ids(bloc()->state().list());
        bloc()->selectPlayList(m_stores.get(), now[2], false);
        QTRY_COMPARE(*bloc()->state().selectedPlaylistId, now[2]);
        QVERIFY(QCoro::waitFor(repo().deletePlaylist(m_stores.get(), now[2])));
        QTRY_COMPARE(*bloc()->state().selectedPlaylistId, now[1]);
        QTRY_COMPARE(ids(bloc()->state().list()), now.mid(0, 2));

        // An id that is not in the list.
        QVERIFY(!QCoro::waitFor(repo().deletePlaylist(m_stores.get(), "nope")));
    }

    void deletingTheOnlyPlaylistClearsTheCatalogue()
    {
        start();
        // Playlist 2 is not selected, so removing it leaves the selection alone and makes playlist
        // 1 the only one.
        QVERIFY(QCoro::waitFor(repo().deletePlaylist(m_stores.get(), "2")));
        QTRY_COMPARE(bloc()->state().list().size(), 1);
        // Waits for the catalogue to be there first. Otherwise the empty state checked below could
        // simply be one that was never loaded.
        QTRY_COMPARE(m_stores->content()->state().status, ContentProcessStatus::LOADED);
        test::StateLog content(m_stores->content());
        QVERIFY(QCoro::waitFor(repo().deletePlaylist(m_stores.get(), "1")));
        QTRY_VERIFY(bloc()->state().list().isEmpty());
        QCOMPARE(content.states.back().status, ContentProcessStatus::INIT);
        QVERIFY(m_stores->content()->state().movies.isEmpty());
        // The closed store reads empty and drops writes.
        m_env->storage->saveStringData(keys::watchedMovies, "1,");
        QCOMPARE(m_env->storage->getStringData(keys::watchedMovies), QString());
        // Selecting with no playlist publishes nothing.
        test::StateLog log(bloc());
        bloc()->selectPlayList(m_stores.get(), "1", false);
        // An update sent after it is published after anything the selection would publish.
        bloc()->updatePlayList({});
        QVERIFY(log.waitFor(2));
        QCOMPARE(log.statuses<PlayListProcessStatus>(),
                 std::vector<PlayListProcessStatus>({PlayListProcessStatus::UPDATE, PlayListProcessStatus::UPDATED}));
    }

    // The repository needs no stores: deleting the selected playlist selects its neighbour, deleting
    // the last one clears the catalogue; a start-up selection marks the playlist, loads its
    // catalogue and asks for home.
    void theRepositorySpeaksOnlyToItsContext()
    {
        // The deletions are still sent to the service, so a working session is needed even though
        // the context is a stand-alone recorder.
        start();
        RecordingContext context;
        context.list = bloc()->state().list();
        QCOMPARE(ids(context.list), (QStringList {"1", "2"}));
        context.selected = "1";
        QVERIFY(QCoro::waitFor(repo().deletePlaylist(&context, "1")));
        // The neighbour is selected before the shorter list is passed on, so a receiver of the new
        // list never has to show a selection that is no longer in it.
        QCOMPARE(context.calls, (QStringList {"selected 2", "updated 2"}));

        context.calls.clear();
        // The recorder does not follow the selection by itself, so the test moves it to the
        // playlist that was just selected.
        context.selected = "2";
        QVERIFY(QCoro::waitFor(repo().deletePlaylist(&context, "2")));
        // With nothing left to select the catalogue is cleared first. The second text ends in a
        // space because the joined list of ids is empty.
        QCOMPARE(context.calls, (QStringList {"cleared", "updated "}));

        RecordingContext fresh;
        // The bloc still holds both playlists, as the two deletions above reported only to the
        // recorder.
        fresh.list = bloc()->state().list();
        QVERIFY(QCoro::waitFor(repo().select(&fresh, "2", true)));
        // The expiry is emptied before the new playlist is marked, so the date of an earlier
        // account is not shown for this one. The order of the calls after these two is left open;
        // the next checks only ask that they were made.
        QCOMPARE(fresh.calls.mid(0, 2), (QStringList {"expiry ", "selected 2 at start"}));
        QVERIFY(fresh.calls.contains("home"));
        QCOMPARE(fresh.calls.filter("catalogue").size(), 1);

        RecordingContext empty;
        // With no playlists and no id there is nothing to choose: the call returns false and must
        // not ask for home or a catalogue.
        QVERIFY(!QCoro::waitFor(repo().select(&empty, QString(), true)));
        QVERIFY(empty.calls.isEmpty());
    }

    void changingThePin()
    {
        start();
        QVERIFY2(QCoro::waitFor(m_env->util->changePinCode("1234")), qPrintable(m_server->requests().join("\n")));
        QCOMPARE(m_server->requests().filter("\"pin_code\":\"1234\"").size(), 1);
        // Without an endpoint the same call has to report failure, so the user is not told that a
        // PIN was changed when the service never heard of it.
        m_env->session->apiUrl.clear();
        QVERIFY(!QCoro::waitFor(m_env->util->changePinCode("1234")));
    }

    void playlistRecords_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        QTest::newRow("xc with trailing slash")
            << QByteArray("{\"id\":\"1\",\"url\":\"http://h:80/"
                          "\",\"playlist_type\":\"xc\",\"username\":\"u\",\"password\":\"p\",\"playlist_name\":\"A\"}")
            << "http://h:80/get.php?username=u&password=p"
            << "A";
        // The address is rewritten only when both user name and password are present. With one
        // missing it stays exactly as sent, including its slash at the end. The row also has no
        // name, which gives the same title as the empty name in the next row.
        QTest::newRow("xc without password") << QByteArray(
            "{\"id\":\"1\",\"url\":\"http://h/\",\"playlist_type\":\"xc\",\"username\":\"u\"}")
                                             << "http://h/"
                                             << "Unknown";
        QTest::newRow("general") << QByteArray(
            "{\"id\":\"1\",\"url\":\"http://h/list.m3u\",\"playlist_type\":\"general\",\"playlist_name\":\"\"}")
                                 << "http://h/list.m3u"
                                 << "Unknown";
        QTest::newRow("number name") << QByteArray("{\"id\":\"1\",\"url\":\"http://h\",\"playlist_name\":5}") << "http://h"
                                     << "5";
    }
    void playlistRecords()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, url);
        QFETCH(QString, title);
        // Both steps return something that may be empty. The parse result is used without a check,
        // so the text in a row has to be valid JSON; only the record itself is tested for refusal.
        const auto p = PlayListModel::fromJson(*json::parse(std::string_view(json.constData(), json.size())));
        QVERIFY(p);
        QCOMPARE(p->url, url);
        QCOMPARE(p->title, title);
        const json::Json back = p->toJson();
        QCOMPARE(QString::fromStdString(back.dump()).left(6), QString("{\"id\":"));
        QVERIFY(back["origin_url"] == back["url"]);
        // The id and the address must be strings and a number in either refuses the record, while
        // a number as the name is turned into text, as the last row shows.
        const auto numberId = json::parse(std::string_view("{\"id\":1,\"url\":\"http://h\"}"));
        const auto numberUrl = json::parse(std::string_view("{\"id\":\"1\",\"url\":5}"));
        QVERIFY(!PlayListModel::fromJson(*numberId));
        QVERIFY(!PlayListModel::fromJson(*numberUrl));
    }

    void streamFormats_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("extension");
        QTest::newRow("m3u8 at the end") << "http://h/get.php?username=u&password=p&output=m3u8"
                                         << "m3u8";
        QTest::newRow("hls at the end") << "http://h/get.php?username=u&password=p&output=hls"
                                        << "m3u8";
        // The value has to be exactly hls. Here it is "hls&type=m3u_plus", since the text is not
        // split at the ampersand, and that falls back to ts.
        QTest::newRow("hls then more") << "http://h/get.php?output=hls&type=m3u_plus"
                                       << "ts";
        QTest::newRow("ts") << "http://h/get.php?output=ts"
                            << "ts";
        QTest::newRow("mpegts") << "http://h/get.php?output=mpegts"
                                << "ts";
        QTest::newRow("none") << "http://h/list.m3u"
                              << "ts";
        // The value ends where the next "output=" begins, so the first one reads as hls and wins
        // over the ts after it.
        QTest::newRow("twice") << "http://h/?output=hlsoutput=ts"
                               << "m3u8";
    }
    void streamFormats()
    {
        QFETCH(QString, url);
        QFETCH(QString, extension);
        // A value that no row expects. Without it a row for ts could pass although setStreamFormat
        // had changed nothing.
        m_env->session->liveStreamExtension = "x";
        repo().setStreamFormat(url);
        QCOMPARE(m_env->session->liveStreamExtension, extension);
    }

    void detection_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("query") << "http://tv.example.com/get.php?username=u1&password=p1&type=m3u_plus&output=ts"
                               << "http://tv.example.com"
                               << "u1"
                               << "p1";
        QTest::newRow("query with port") << "http://tv.example.com:8080/get.php?username=u1&password=p1"
                                         << "http://tv.example.com:8080"
                                         << "u1"
                                         << "p1";
        // The parameter names match in any case and are read from left to right, so UserName=U is
        // replaced by the later username=u. The next row adds an exception: an empty later value
        // does not erase an earlier one.
        QTest::newRow("names in any case, later wins") << "http://h/get.php?UserName=U&username=u&Password=P&password=p"
                                                       << "http://h"
                                                       << "u"
                                                       << "p";
        QTest::newRow("empty value keeps the earlier") << "http://h/get.php?username=u&password=p&PASSWORD="
                                                       << "http://h"
                                                       << "u"
                                                       << "p";
        // Both encodings are undone: %40 becomes @, %2B becomes a real plus sign, and a bare plus
        // becomes a space.
        QTest::newRow("percent-encoded") << "http://h/get.php?username=a%40b&password=p%2Bq+r"
                                         << "http://h"
                                         << "a@b"
                                         << "p+q r";
        // The lower-case name must occur somewhere for the address to count as an Xtream one,
        // although reading the values ignores case. When it does not, the whole address is
        // returned as the host with no user and no password.
        QTest::newRow("only capital user name") << "http://h/get.php?UserName=u&password=p"
                                                << "http://h/get.php?UserName=u&password=p"
                                                << ""
                                                << "";
        QTest::newRow("playlist path") << "http://h:25461/playlist/u2/p2/m3u_plus"
                                       << "http://h:25461"
                                       << "u2"
                                       << "p2";
        // The path form is accepted with the user alone, and the password is then empty.
        QTest::newRow("playlist path, user only") << "http://h/playlist/u3"
                                                  << "http://h"
                                                  << "u3"
                                                  << "";
        QTest::newRow("plain m3u") << "http://h/list.m3u"
                                   << "http://h/list.m3u"
                                   << ""
                                   << "";
    }
    void detection()
    {
        QFETCH(QString, url);
        QFETCH(QString, host);
        QFETCH(QString, user);
        QFETCH(QString, password);
        const XtreamAccount a = detectXtream(url);
        QCOMPARE(a.host, host);
        QCOMPARE(a.username, user);
        QCOMPARE(a.password, password);
        // Holds for each row: the login address is put together from the decoded parts as they
        // are, and an address that was not recognised gets one too, with empty values.
        QCOMPARE(a.apiUrl, host + "/player_api.php?username=" + user + "&password=" + password);
    }

    void logins_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("expiry"); // "-" when the expiry store is not told
        // The same moment as the clock set in logins(). The rows around the expiry work only while
        // the two numbers agree, so change them together.
        const qint64 now = 1709835600;
        QTest::newRow("null expiry") << QByteArray("{\"user_info\":{\"exp_date\":null},\"server_info\":{}}") << true << "";
        QTest::newRow("empty expiry") << QByteArray("{\"user_info\":{\"exp_date\":\"\"},\"server_info\":{}}") << true << "";
        QTest::newRow("no expiry") << QByteArray("{\"user_info\":{},\"server_info\":{}}") << true << "";
        auto expiring = [](qint64 at) { return "{\"user_info\":{\"exp_date\":\"" + QByteArray::number(at) + "\"},\"server_info\":{}}"; };
        QTest::newRow("a second in the past") << expiring(now - 1) << false << QString::number(now - 1);
        // The expiry must lie strictly after the present: at the very second the login is refused,
        // one second later it is accepted. A refused date is still passed on, so the user can see
        // when the account ran out.
        QTest::newRow("equal to now") << expiring(now) << false << QString::number(now);
        QTest::newRow("a second later") << expiring(now + 1) << true << QString::number(now + 1);
        // Text that is no number refuses the login but is still passed on as the expiry, unlike
        // the number in the next row, which has the wrong type and is not passed on at all.
        QTest::newRow("not a number") << QByteArray("{\"user_info\":{\"exp_date\":\"soon\"},\"server_info\":{}}") << false << "soon";
        QTest::newRow("number expiry") << QByteArray("{\"user_info\":{\"exp_date\":1},\"server_info\":{}}") << false << "-";
        QTest::newRow("no server info") << QByteArray("{\"user_info\":{\"auth\":0}}") << false << "-";
        QTest::newRow("null user info") << QByteArray("{\"user_info\":null,\"server_info\":{}}") << false << "-";
        QTest::newRow("array") << QByteArray("[]") << false << "-";
    }
    // The login answer names the server's zone (catch-up addresses read a start in it); the next
    // login of an answer without one leaves none behind.
    void loginZone()
    {
        const QString url = m_server->base() + "/get.php?username=demo&password=demo";
        m_server->answer("/player_api.php", "", R"({"user_info":{"exp_date":null},"server_info":{"timezone":"Asia/Tokyo"}})",
                         "application/json", 200);
        QVERIFY(QCoro::waitFor(repo().checkIsXtreme(m_stores.get(), url)));
        QCOMPARE(m_env->session->xtreamTimeZone, QString("Asia/Tokyo"));
        // A zone of the wrong type counts as none, and the login still succeeds. The value from
        // the first login must go, or the times of this server would be read in the zone of
        // another.
        m_server->answer("/player_api.php", "", R"({"user_info":{"exp_date":null},"server_info":{"timezone":5}})");
        QVERIFY(QCoro::waitFor(repo().checkIsXtreme(m_stores.get(), url)));
        QCOMPARE(m_env->session->xtreamTimeZone, QString());
    }

    void logins()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, confirmed);
        QFETCH(QString, expiry);
        clock::setSource([] { return QDateTime::fromSecsSinceEpoch(1709835600); });
        m_server->answer("/player_api.php", "", answer);
        test::StateLog user(m_stores->user());
        const QString url = m_server->base() + "/get.php?username=who&password=secret";
        QCOMPARE(QCoro::waitFor(repo().checkIsXtreme(m_stores.get(), url)), confirmed);
        // Refused or not, the session holds what the URL said.
        QCOMPARE(m_env->session->xtreamUsername, QString("who"));
        QCOMPARE(m_env->session->xtreamPassword, QString("secret"));
        // Stored before the outcome of the login is known, so these values alone do not mean that
        // the account was accepted.
        QCOMPARE(m_env->session->xtreamApiUrl, m_server->base() + "/player_api.php?username=who&password=secret");
        if (expiry == "-") {
            // The login has ended; an update of the expiry it asked for would have published its
            // EXPIRE_UPDATE at once (a handler starts when its event arrives).
            QVERIFY(user.states.empty());
        } else {
            // An expiry is published in two steps. The wait is needed because the second may come
            // after the login has returned.
            QVERIFY(user.waitFor(2));
            QCOMPARE(user.statuses<UserProcessStatus>(),
                     std::vector<UserProcessStatus>({UserProcessStatus::EXPIRE_UPDATE, UserProcessStatus::EXPIRE_UPDATED}));
            QCOMPARE(m_stores->user()->state().expireAt, expiry);
        }
    }

    void anM3uPlaylistIsLoadedAsM3u()
    {
        // Makes the start choose the M3U playlist instead of the first one in the list, which is
        // an Xtream account.
        m_env->storage->saveCoreData(keys::recentPlaylistId, "2");
        // An expiry shown before (another playlist's account) does not stay.
        m_stores->user()->updateExpired("1709835600");
        QTRY_COMPARE(m_stores->user()->state().expireAt, QString("1709835600"));
        start();
        // The old date is cleared by an event of its own, so it may still be there for a moment
        // after the selection.
        QTRY_COMPARE(m_stores->user()->state().expireAt, QString());
        QVERIFY(m_env->session->isM3u);
        QCOMPARE(*bloc()->state().selectedPlaylistId, QString("2"));
        QTRY_COMPARE(m_stores->content()->state().status, ContentProcessStatus::LOADED);
        QCOMPARE(m_stores->content()->state().channels.size(), 40);
        // There is no check of the address alone: an Xtream login is tried even for a plain
        // playlist, with the whole address as the host and empty values. Only when that login is
        // not confirmed is the playlist read as M3U.
        QVERIFY(m_server->requests().contains("GET /m3u/playlist.m3u/player_api.php?username=&password="));
    }
};

QTEST_GUILESS_MAIN(TestPlaylists)
#include "tst_playlists.moc"
