// The HTTP client against the devserver on 127.0.0.1: every request goes out once, answers arrive
// whole, and the time limit and size cap of each kind of answer end a call in its normal failure.

#include "support/devserver.h"
#include "support/test_env.h"

#include "core/net/http_client.h"
#include "core/repositories/content_repository.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QThread>

#include <algorithm>

using namespace qiro;
using namespace std::chrono_literals;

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

qint64 statusKilobytes(const char* field)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts a new peak of the resident memory (Linux: 5 written to clear_refs); returns the memory now.
qint64 restartPeakMemory()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return statusKilobytes("VmRSS:") * 1024;
}

qint64 peakMemory()
{
    return statusKilobytes("VmHWM:") * 1024;
}

} // namespace

class TestHttp : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DevServer> m_server;

    HttpResponse call(HttpClient& http, const QString& verb, const QString& url, RequestLimits limits = RequestLimits::small())
    {
        return verb == "POST" ? QCoro::waitFor(http.postJson(url, "{\"data\":\"x\"}", limits))
                              : QCoro::waitFor(http.get(url, limits));
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<test::DevServer>(QStringList {"--movies", QString::number(catalogueMovies)});
        QVERIFY(m_server->isRunning());
    }
    void init() { m_server->reset(); }
    void cleanupTestCase() { m_server.reset(); }

    void eachRequestGoesOutOnce_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("redirect"); // the status with which `path` sends the request on to the closing path
        QTest::addColumn<QString>("closing");
        QTest::newRow("GET") << "GET" << "/player_api.php" << 0 << "/player_api.php";
        QTest::newRow("POST") << "POST" << "/boot1/api/playlist_info" << 0 << "/boot1/api/playlist_info";
        QTest::newRow("GET after a 302") << "GET" << "/moved" << 302 << "/player_api.php";
        QTest::newRow("POST after a 307") << "POST" << "/moved" << 307 << "/boot1/api/playlist_info";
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
        QTest::newRow("a trickling answer, at the total time")
            << "trickle" << "" << 2000 << smallCap << "no complete answer within 2 s";
        QTest::newRow("an endless answer, at the size cap")
            << "endless" << "" << smallMs << qint64(4 << 20) << "larger than the limit of 4 MB";
        QTest::newRow("a catalogue list as a small answer, at its announced length")
            << "" << "get_vod_streams" << smallMs << smallCap << "more than the limit of 16 MB";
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
        connect(reply, &QNetworkReply::readyRead, reply, [] { QThread::msleep(stallMs); }, Qt::SingleShotConnection);
        const HttpResponse r = QCoro::waitFor(std::move(task));
        QVERIFY(clock.elapsed() < hangingMs);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(error), qPrintable(r.error));
        QVERIFY(r.body.isEmpty());
        QVERIFY2(peakMemory() - memoryBefore < maxBytes + memoryMargin,
                 qPrintable(QString("the peak memory grew by %1 MB").arg((peakMemory() - memoryBefore) >> 20)));
        QCOMPARE(m_server->requests().size(), 1);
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
