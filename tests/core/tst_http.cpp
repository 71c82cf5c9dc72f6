// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The HTTP client against the devserver on 127.0.0.1: every request goes out once, answers arrive
// whole, and the time limit and size cap of each kind of answer end a call in its normal failure.

#include "support/devserver.h"
#include "support/peak_memory.h"
#include "support/test_env.h"

#include "core/net/http_client.h"
#include "core/net/image_network.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/xtream_account.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>

using namespace qiro;
using namespace std::chrono_literals;
using test::peakMemory;
using test::restartPeakMemory;

namespace {

constexpr int catalogueMovies = 100000; // about 33 MB of get_vod_streams and 20 MB of M3U: over the small cap
constexpr int trickleByteDelayMs = 200;
// A call ended by a limit of a few seconds is over well before this; one that hangs is not.
constexpr qint64 hangingMs = 20000;
// What receiving may add to the memory on top of the size cap; an uncapped endless answer passes
// it within a second.
constexpr qint64 memoryMargin = 64LL * 1024 * 1024;
// How long the client's thread stops at the first bytes of an answer, as a busy UI thread would.
constexpr unsigned long stallMs = 1000;

} // namespace

// Every call that goes out, for the fault matrix below.
enum class Call { Service, Login, Categories, Movies, Series, Channels, Details, Guide, Playlist, Picture };

// What a call ended with: its normal value (true) or its documented empty value (false).
bool callSucceeds(Call call, test::TestEnv& env, const QString& base)
{
    env.session->xtreamApiUrl = base + "/player_api.php?username=demo&password=demo";
    switch (call) {
    case Call::Service: {
        const json::Json request {{"app_device_id", env.session->deviceId.toStdString()}, {"app_type", "linux"}, {"version", "1.0.0"}};
        const auto answer = QCoro::waitFor(env.playlists->post(base + "/svc/api/playlist_info", request));
        return answer && answer->is_object();
    }
    case Call::Login: return QCoro::waitFor(env.playlists->login(nullptr));
    case Call::Categories: return !QCoro::waitFor(env.content->getCategories(ContentsType::movie)).isEmpty();
    case Call::Movies: return !QCoro::waitFor(env.content->getContents(ContentsType::movie)).isEmpty();
    case Call::Series: return !QCoro::waitFor(env.content->getContents(ContentsType::series)).isEmpty();
    case Call::Channels: return !QCoro::waitFor(env.content->getChannels()).isEmpty();
    case Call::Details: return !QCoro::waitFor(env.content->getDetails(ContentsType::movie, "2001")).isEmptyObject();
    case Call::Guide: {
        const GuideResult guide = QCoro::waitFor(env.content->getPrograms("1"));
        return guide.programs && !guide.programs->isEmpty();
    }
    case Call::Playlist: return QCoro::waitFor(env.content->parseM3U(base + "/m3u/playlist.m3u")).has_value();
    case Call::Picture: {
        ImageNetworkAccess nam(nullptr, 1000ms);
        QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(base + "/img/poster.png")));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const bool ok = reply->error() == QNetworkReply::NoError && !reply->readAll().isEmpty();
        reply->deleteLater();
        return ok;
    }
    }
    return false;
}

// The path a call asks for on the devserver (an Xtream fault on the path covers every action).
QString pathOf(Call call)
{
    switch (call) {
    case Call::Service: return "/svc/api/playlist_info";
    case Call::Playlist: return "/m3u/playlist.m3u";
    case Call::Picture: return "/img/poster.png";
    default: return "/player_api.php";
    }
}

class TestHttp : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DevServer> m_server;
    std::unique_ptr<test::DevServer> m_small; // the default small catalogue, for the fault matrix
    QTemporaryDir m_tlsDir;
    QProcess m_tls; // a TLS endpoint whose certificate nobody vouches for
    QString m_tlsBase;

    HttpResponse call(HttpClient& http, const QString& verb, const QString& url, RequestLimits limits = RequestLimits::small())
    {
        return verb == "POST" ? QCoro::waitFor(http.postJson(url, "{\"data\":\"x\"}", limits)) : QCoro::waitFor(http.get(url, limits));
    }

    // openssl's test server with a certificate made now, signed by itself.
    void startTlsEndpoint()
    {
        const QString key = m_tlsDir.filePath("key.pem"), cert = m_tlsDir.filePath("cert.pem");
        QProcess req;
        req.start("openssl",
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-days", "1", "-keyout", key, "-out", cert});
        if (!req.waitForFinished(30000) || req.exitCode() != 0)
            return;
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return;
        const quint16 port = probe.serverPort();
        probe.close();
        m_tls.start("openssl", {"s_server", "-quiet", "-www", "-accept", QString("127.0.0.1:%1").arg(port), "-cert", cert, "-key", key});
        if (!m_tls.waitForStarted())
            return;
        for (int i = 0; i < 100; ++i) { // until it listens
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            if (s.waitForConnected(100)) {
                m_tlsBase = QString("https://127.0.0.1:%1").arg(port);
                return;
            }
            QThread::msleep(50);
        }
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<test::DevServer>(QStringList {"--movies", QString::number(catalogueMovies)});
        QVERIFY(m_server->isRunning());
    }
    void init() { m_server->reset(); }
    void cleanupTestCase()
    {
        m_server.reset();
        m_small.reset();
        m_tls.kill();
        m_tls.waitForFinished();
    }

    // Every call that goes out against every way a server can fail: each ends in its empty value
    // (the screens then show their empty state or toast), within its time limits (here a 1 s
    // silence limit), without a crash and without holding more memory than its size cap. A slow
    // trickle is ended by the total limits (30 s, 10 min), covered above at the client.
    void everyCallEndsInItsEmptyValue_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("succeeds");
        const std::pair<Call, const char*> calls[]
            = {{Call::Service, "service"},       {Call::Login, "Xtream login"}, {Call::Categories, "categories"}, {Call::Movies, "movies"},
               {Call::Series, "series"},         {Call::Channels, "channels"},  {Call::Details, "details"},       {Call::Guide, "guide"},
               {Call::Playlist, "M3U playlist"}, {Call::Picture, "picture"}};
        const bool large[] = {false, false, false, true, true, true, false, false, true, false};
        const char* faults[] = {"none",          "refused", "close",     "slow",      "stall",   "http500",      "notfound",
                                "redirect loop", "garbage", "wrongtype", "truncated", "endless", "untrusted TLS"};
        int i = 0;
        for (const auto& [call, name] : calls) {
            for (const char* fault : faults) {
                const QString f = fault;
                if (f == "endless" && large[i])
                    continue; // a large answer's cap is 512 MB: the client test shows the cap at work
                // A playlist is text whatever its label says, and its first half is a shorter
                // playlist; a picture's bytes are judged by the image reader, not by the network.
                const bool succeeds = f == "none" || (call == Call::Playlist && (f == "wrongtype" || f == "truncated"))
                    || (call == Call::Picture && (f == "wrongtype" || f == "garbage" || f == "truncated"));
                QTest::addRow("%s, %s", name, fault) << call << f << succeeds;
            }
            ++i;
        }
    }
    void everyCallEndsInItsEmptyValue()
    {
        QFETCH(Call, call);
        QFETCH(QString, fault);
        QFETCH(bool, succeeds);
        if (!m_small) {
            m_small = std::make_unique<test::DevServer>();
            QVERIFY(m_small->isRunning());
        }
        m_small->reset();
        m_small->answer("/img/poster.png", "", "a picture", "image/png");
        QString base = m_small->base();
        if (fault == "refused") {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            base = QString("http://127.0.0.1:%1").arg(probe.serverPort());
            probe.close();
        } else if (fault == "untrusted TLS") {
            if (m_tlsBase.isEmpty())
                startTlsEndpoint();
            if (m_tlsBase.isEmpty())
                QSKIP("openssl is not available for a TLS endpoint");
            base = m_tlsBase;
        } else if (fault == "redirect loop") {
            const QString path = pathOf(call);
            m_small->answer(
                path, "", "", "text/plain", 302,
                m_small->base() + path
                    + (call == Call::Service || call == Call::Playlist || call == Call::Picture ? "" : "?username=demo&password=demo"));
        } else if (fault != "none") {
            m_small->fault(pathOf(call), fault, "", fault == "slow" || fault == "stall" ? 3000 : 0);
        }

        test::TestEnv env;
        QVERIFY(QCoro::waitFor(env.storage->initDataStroage("1")));
        env.content->http()->setTimeouts(1000ms, 1000ms);
        env.playlists->http()->setTimeouts(1000ms, 1000ms);
        const qint64 memoryBefore = restartPeakMemory();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(callSucceeds(call, env, base), succeeds);
        QVERIFY2(clock.elapsed() < hangingMs, qPrintable(QString("ended after %1 ms").arg(clock.elapsed())));
        const qint64 grown = peakMemory() - memoryBefore;
        if (test::kMemoryIsMeasurable)
            QVERIFY2(grown < net_limits::smallMaxBytes + memoryMargin,
                     qPrintable(QString("the peak memory grew by %1 MB").arg(grown >> 20)));
    }

    void eachRequestGoesOutOnce_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("redirect"); // the status with which `path` sends the request on to the closing path
        QTest::addColumn<QString>("closing");
        QTest::newRow("GET") << "GET"
                             << "/player_api.php" << 0 << "/player_api.php";
        QTest::newRow("POST") << "POST"
                              << "/boot1/api/playlist_info" << 0 << "/boot1/api/playlist_info";
        QTest::newRow("GET after a 302") << "GET"
                                         << "/moved" << 302 << "/player_api.php";
        QTest::newRow("POST after a 307") << "POST"
                                          << "/moved" << 307 << "/boot1/api/playlist_info";
    }
    void eachRequestGoesOutOnce()
    {
        QFETCH(QString, verb);
        QFETCH(QString, path);
        QFETCH(int, redirect);
        QFETCH(QString, closing);
        m_server->fault(closing, "close");
        QStringList expected;
        if (redirect) {
            m_server->answer(path, "", "", "text/plain", redirect, closing);
            expected << verb + " " + path;
        }
        expected << verb + " " + closing;

        HttpClient http;
        const HttpResponse r = call(http, verb, m_server->base() + path);
        QVERIFY(!r.ok);
        QCOMPARE(r.status, 0);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(m_server->requests(), expected);
    }

    void answersArriveWhole_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<int>("redirect"); // 0: asked directly; else the status of a redirect to it
        QTest::addColumn<int>("size");
        QTest::newRow("GET") << "GET" << 0 << 100;
        QTest::newRow("POST") << "POST" << 0 << 100;
        QTest::newRow("GET after a 302") << "GET" << 302 << 100;
        QTest::newRow("POST after a 303 fetches") << "POST" << 303 << 100;
        QTest::newRow("POST after a 308") << "POST" << 308 << 100;
        QTest::newRow("several read chunks") << "GET" << 0 << int(3 * net_limits::receiveChunk + 17);
    }
    void answersArriveWhole()
    {
        QFETCH(QString, verb);
        QFETCH(int, redirect);
        QFETCH(int, size);
        const QByteArray body = '"' + QByteArray(size - 2, 'x') + '"';
        m_server->answer("/answer", "", body);
        QString path = "/answer";
        if (redirect) {
            m_server->answer("/moved", "", "", "text/plain", redirect, path);
            path = "/moved";
        }
        HttpClient http;
        const HttpResponse r = call(http, verb, m_server->base() + path);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(r.isJson);
        QCOMPARE(r.body.size(), body.size());
        QCOMPARE(r.body, body);
        const QString followedWith = redirect == 303 ? "GET" : verb;
        QCOMPARE(m_server->requests().last(), followedWith + " /answer");
    }

    void limitsEndTheCall_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("totalMs");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QString>("error");
        const int smallMs = int(RequestLimits::small().total.count());
        const qint64 smallCap = RequestLimits::small().maxBytes;
        QTest::newRow("a trickling answer, at the total time") << "trickle"
                                                               << "" << 2000 << smallCap << "no complete answer within 2 s";
        QTest::newRow("an endless answer, at the size cap") << "endless"
                                                            << "" << smallMs << qint64(4 << 20) << "larger than the limit of 4 MB";
        QTest::newRow("a catalogue list as a small answer, at its announced length")
            << ""
            << "get_vod_streams" << smallMs << smallCap << "more than the limit of 16 MB";
    }
    void limitsEndTheCall()
    {
        QFETCH(QString, fault);
        QFETCH(QString, action);
        QFETCH(int, totalMs);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, error);
        if (!fault.isEmpty())
            m_server->fault("/player_api.php", fault, action, trickleByteDelayMs);
        const QString url = m_server->xtreamApi() + (action.isEmpty() ? QString() : "&action=" + action);

        HttpClient http;
        const qint64 memoryBefore = restartPeakMemory();
        QElapsedTimer clock;
        clock.start();
        auto task = http.get(url, RequestLimits {std::chrono::milliseconds(totalMs), maxBytes});
        // Meanwhile the network thread must not pile up the rest of the answer.
        auto* reply = http.findChild<QNetworkReply*>();
        QVERIFY(reply);
        connect(
            reply, &QNetworkReply::readyRead, reply, [] { QThread::msleep(stallMs); }, Qt::SingleShotConnection);
        const HttpResponse r = QCoro::waitFor(std::move(task));
        QVERIFY(clock.elapsed() < hangingMs);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(error), qPrintable(r.error));
        QVERIFY(r.body.isEmpty());
        if (test::kMemoryIsMeasurable)
            QVERIFY2(peakMemory() - memoryBefore < maxBytes + memoryMargin,
                     qPrintable(QString("the peak memory grew by %1 MB").arg((peakMemory() - memoryBefore) >> 20)));
        QCOMPARE(m_server->requests().size(), 1);
    }

    // A picture's endless answer ends at the cap, and what arrives while the UI thread is busy waits
    // in the socket rather than in the memory.
    void anEndlessPictureEndsAtItsCap()
    {
        const qint64 cap = 4 << 20;
        if (!m_small)
            m_small = std::make_unique<test::DevServer>();
        QVERIFY(m_small->isRunning());
        m_small->reset();
        m_small->fault("/img/poster.png", "endless");
        ImageNetworkAccess nam(nullptr, 10000ms, cap);
        const qint64 memoryBefore = restartPeakMemory();
        QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(m_small->base() + "/img/poster.png")));
        connect(
            reply, &QNetworkReply::readyRead, reply, [] { QThread::msleep(stallMs); }, Qt::SingleShotConnection);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(hangingMs, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        if (test::kMemoryIsMeasurable)
            QVERIFY2(peakMemory() - memoryBefore < cap + memoryMargin,
                     qPrintable(QString("the peak memory grew by %1 MB").arg((peakMemory() - memoryBefore) >> 20)));
        reply->deleteLater();
        m_small->reset();
    }

    // The catalogue lists and the M3U playlist are large answers; the server's are over the small cap.
    void catalogueListsAreLargeAnswers()
    {
        test::TestEnv env;
        QVERIFY(QCoro::waitFor(env.storage->initDataStroage("1")));
        env.session->xtreamApiUrl = m_server->xtreamApi();
        QCOMPARE(QCoro::waitFor(env.content->getContents(ContentsType::movie)).size(), qsizetype(catalogueMovies));
        const auto lists = QCoro::waitFor(env.content->parseM3U(m_server->base() + "/m3u/playlist.m3u"));
        QVERIFY(lists);
        QCOMPARE(lists->movies.size(), qsizetype(catalogueMovies));
    }
};

QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
