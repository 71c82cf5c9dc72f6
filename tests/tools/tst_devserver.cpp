// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The devserver's media answers as a player receives them: the bytes of the file on disk, whole or
// the byte ranges asked for, with the headers a real server sends, and the faults that spoil them.

#include "support/devserver.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Larger than the pieces the server reads a file in, and not a multiple of them.
constexpr qint64 kSize = 300'001;

// The i / 251 term shifts the pattern as it goes on: byte 0 is 0, but byte 256 is 1 and byte 65536
// is 5. A piece sent from an offset wrong by such a round size therefore does not pass for the
// right one.
QByteArray fileBytes()
{
    QByteArray bytes(kSize, '\0');
    for (qint64 i = 0; i < kSize; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

// get() fills the fields by position, so their order must match the list there. A header that was
// not sent stays empty, and the status is 0 when no HTTP answer came.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentLength, contentRange, acceptRanges;
};

// Blocks in a local event loop until the reply finishes. It finishes on errors too, so a 404 or
// 416 comes back as an ordinary Answer. An empty range sends no Range header at all.
Answer get(const QString& url, const QByteArray& range)
{
    QNetworkAccessManager nam;
    QNetworkRequest request {QUrl(url)};
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    QNetworkReply* reply = nam.get(request);
    QEventLoop loop;
    // Connected before exec(), as a finished signal missed here would leave the loop waiting for
    // ever: it has no timeout.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(), reply->rawHeader("Content-Length"),
              reply->rawHeader("Content-Range"), reply->rawHeader("Accept-Ranges")};
    // The body and headers are copied out by now. The reply is also a child of nam, so it goes at
    // the latest when nam does, on return.
    reply->deleteLater();
    return a;
}

} // namespace

// One server, started in initTestCase(), answers all the rows. m_server is declared after m_media
// and so is destroyed first, before its folder is removed.
class TestDevserver : public QObject {
    Q_OBJECT

    QTemporaryDir m_media;
    QByteArray m_bytes = fileBytes();
    std::unique_ptr<qiro::test::DevServer> m_server;

private slots:
    void initTestCase()
    {
        // All the files hold the same bytes, so any of them can be checked against m_bytes, but a
        // row cannot tell which one was served. Each file is closed at the end of its turn, before
        // the server starts.
        for (const char* name : {"clip.ts", "live-1.ts", "movie-0.mp4", "poster-1.jpg", "logo-0.png"}) {
            QFile f(m_media.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(m_bytes), kSize);
        }
        m_server = std::make_unique<qiro::test::DevServer>(QStringList {"--media-dir", m_media.path()});
        QVERIFY(m_server->isRunning());
    }

    // Runs before each data row, not once per function: the truncated and unsized rows set
    // different faults on the same path.
    void init() { m_server->reset(); }

    void mediaAnswers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<bool>("sized"); // a Content-Length and Accept-Ranges are sent
        QTest::addColumn<qint64>("from"); // the body is the file's bytes from here...
        QTest::addColumn<qint64>("length"); // ...this many of them

        const QString clip = "/files/clip.ts";
        // The total that ends a Content-Range, "/300001". Range ends are inclusive, so the last
        // byte of the file is 300000.
        const QByteArray all = "/" + QByteArray::number(kSize);
        QTest::newRow("whole file") << clip << "" << QByteArray() << 200 << QByteArray() << true << 0LL << kSize;
        QTest::newRow("from the start") << clip << "" << QByteArray("bytes=0-") << 206 << "bytes 0-300000" + all << true << 0LL << kSize;
        // Both ends count: 200000 - 65000 + 1 = 135001 bytes.
        QTest::newRow("a middle range across pieces")
            << clip << "" << QByteArray("bytes=65000-200000") << 206 << "bytes 65000-200000" + all << true << 65000LL << 135001LL;
        // The end is cut to the last byte, 300000, which leaves 300000 - 299990 + 1 = 11 bytes.
        QTest::newRow("an end past the file") << clip << "" << QByteArray("bytes=299990-400000") << 206 << "bytes 299990-300000" + all
                                              << true << 299990LL << 11LL;
        // A suffix counts back from the end: 300001 - 100 = 299901 is the first byte sent.
        QTest::newRow("the last bytes (suffix)")
            << clip << "" << QByteArray("bytes=-100") << 206 << "bytes 299901-300000" + all << true << 299901LL << 100LL;
        // The start is held at 0. The answer is still a 206, though it carries the whole file.
        QTest::newRow("a suffix longer than the file")
            << clip << "" << QByteArray("bytes=-400000") << 206 << "bytes 0-300000" + all << true << 0LL << kSize;
        QTest::newRow("from the last byte") << clip << "" << QByteArray("bytes=300000-") << 206 << "bytes 300000-300000" + all << true
                                            << 300000LL << 1LL;
        // The first offset that holds no byte, one after the row above. A 416 names the size with
        // a star in place of the range; the last three columns are not checked for it.
        QTest::newRow("from the end") << clip << "" << QByteArray("bytes=300001-") << 416 << "bytes */" + QByteArray::number(kSize) << false
                                      << 0LL << 0LL;
        QTest::newRow("from past the end") << clip << "" << QByteArray("bytes=300002-") << 416 << "bytes */" + QByteArray::number(kSize)
                                           << false << 0LL << 0LL;
        QTest::newRow("a live channel's clip") << "/live/demo/demo/5.ts"
                                               << "" << QByteArray("bytes=1000-1999") << 206 << "bytes 1000-1999" + all << true << 1000LL
                                               << 1000LL;
        QTest::newRow("a movie's clip") << "/movie/demo/demo/8.mp4"
                                        << "" << QByteArray() << 200 << QByteArray() << true << 0LL << kSize;
        // The Content-Length is that of the shortened body, 300001 / 2 = 150000, so the client
        // sees a complete answer and no broken transfer.
        QTest::newRow("truncated: the first half as a whole")
            << clip << "truncated" << QByteArray() << 200 << QByteArray() << true << 0LL << kSize / 2;
        // The requested range is ignored: the status is 200 and the body starts at byte 0, not at
        // 1000.
        QTest::newRow("unsized: no length, no ranges")
            << clip << "unsized" << QByteArray("bytes=1000-") << 200 << QByteArray() << false << 0LL << kSize;
        // The catalogue's picture addresses show the prepared pictures: by the id's remainder, else
        // the first of their kind.
        QTest::newRow("a movie's poster") << "/logo/movie/2001.jpg"
                                          << "" << QByteArray() << 200 << QByteArray() << true << 0LL << kSize;
        QTest::newRow("a season's cover") << "/logo/series/301-s2-big.jpg"
                                          << "" << QByteArray() << 200 << QByteArray() << true << 0LL << kSize;
        QTest::newRow("a channel's logo, the first one") << "/logo/channel/107.png"
                                                         << "" << QByteArray() << 200 << QByteArray() << true << 0LL << kSize;
        // initTestCase() prepares a poster and a logo but no picture for episodes, so there is no
        // first one to fall back to.
        QTest::newRow("an episode without stills") << "/logo/episode/50001.jpg"
                                                   << "" << QByteArray() << 404 << QByteArray() << false << 0LL << 0LL;
        QTest::newRow("a picture without an id") << "/logo/movie/cover.jpg"
                                                 << "" << QByteArray() << 404 << QByteArray() << false << 0LL << 0LL;
        QTest::newRow("no such file") << "/files/none.ts"
                                      << "" << QByteArray() << 404 << QByteArray() << false << 0LL << 0LL;
    }
    void mediaAnswers()
    {
        QFETCH(QString, path);
        QFETCH(QString, fault);
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(QByteArray, contentRange);
        QFETCH(bool, sized);
        QFETCH(qint64, from);
        QFETCH(qint64, length);
        // The fault is tied to the path and must be set before the request is sent.
        if (!fault.isEmpty())
            m_server->fault(path, fault);
        const Answer a = get(m_server->base() + path, range);
        QCOMPARE(a.status, status);
        QCOMPARE(a.contentRange, contentRange);
        // The status and Content-Range are checked for refusals too, but the text of an error body
        // is left open.
        if (status >= 400)
            return;
        QCOMPARE(a.body.size(), length);
        // The sizes were compared first, so a failure here means wrong content, not a wrong
        // length. QVERIFY keeps the raw bytes out of the message.
        QVERIFY(a.body == m_bytes.mid(from, length));
        QCOMPARE(a.contentLength, sized ? QByteArray::number(length) : QByteArray());
        QCOMPARE(a.acceptRanges, sized ? QByteArray("bytes") : QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestDevserver)
#include "tst_devserver.moc"
