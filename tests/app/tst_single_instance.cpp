// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The local socket a second start talks to, driven through real local sockets: what it answers,
// and what a client that misbehaves can make it hold.

#include "app/single_instance.h"
#include "support/peak_memory.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using qiro::SingleInstance;

class TestSingleInstance : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;

    QString name() const { return SingleInstance::socketName(m_data.path()); }

    std::unique_ptr<QLocalSocket> connectClient() const
    {
        auto client = std::make_unique<QLocalSocket>();
        client->connectToServer(name());
        client->waitForConnected(5000);
        return client;
    }

    // Sends `request` on a new connection; what the server sent before it closed the connection.
    // (The server runs in this thread, so nothing here blocks the event loop.)
    QByteArray exchange(const QByteArray& request) const
    {
        const auto client = connectClient();
        client->write(request);
        QByteArray answer;
        if (!QTest::qWaitFor(
                [&] {
                    answer += client->readAll();
                    return client->state() == QLocalSocket::UnconnectedState;
                },
                15000))
            return "still connected";
        return answer + client->readAll();
    }

private slots:
    void requests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("raised");
        QTest::addColumn<QByteArray>("played"); // the address handed on, encoded; empty for none

        const QByteArray head = "play http://h/";
        const auto longest = head + QByteArray(SingleInstance::kMaxRequestBytes - head.size() - 1, 'a');
        QTest::newRow("raise") << QByteArray("raise\n") << QByteArray("raised\n") << 1 << QByteArray();
        QTest::newRow("play a URL") << QByteArray("play http://h/live/a%20b.ts?t=1\n") << QByteArray("playing\n") << 0
                                    << QByteArray("http://h/live/a%20b.ts?t=1");
        QTest::newRow("play a file") << QByteArray("play file:///tmp/clip%20%C3%A9.mkv\n") << QByteArray("playing\n") << 0
                                     << QByteArray("file:///tmp/clip%20%C3%A9.mkv");
        QTest::newRow("longest line") << longest + '\n' << QByteArray("playing\n") << 0 << longest.mid(5);
        QTest::newRow("a byte too long") << longest + "a\n" << QByteArray() << 0 << QByteArray();
        QTest::newRow("no address") << QByteArray("play \n") << QByteArray() << 0 << QByteArray();
        QTest::newRow("relative address") << QByteArray("play clip.ts\n") << QByteArray() << 0 << QByteArray();
        QTest::newRow("unknown request") << QByteArray("quit\n") << QByteArray() << 0 << QByteArray();
        QTest::newRow("raise twice") << QByteArray("raise\nraise\n") << QByteArray("raised\n") << 1 << QByteArray();
    }
    void requests()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        QFETCH(int, raised);
        QFETCH(QByteArray, played);
        SingleInstance server;
        QVERIFY(server.listen(m_data.path()));
        QSignalSpy raises(&server, &SingleInstance::raiseRequested);
        QSignalSpy plays(&server, &SingleInstance::playRequested);
        QCOMPARE(exchange(request), answer);
        QCOMPARE(raises.count(), raised);
        QCOMPARE(plays.count(), played.isEmpty() ? 0 : 1);
        if (!played.isEmpty())
            QCOMPARE(plays.first().first().toUrl().toEncoded(), played);
    }

    // A client that sends without end of line: it is cut off after one request's worth, what it
    // sends is not kept, and the server goes on answering others.
    void endlessLineIsCutOff()
    {
        if (!qiro::test::kMemoryIsMeasurable)
            QSKIP("memory is not measurable under AddressSanitizer");
        SingleInstance server;
        QVERIFY(server.listen(m_data.path()));
        constexpr qint64 kTotal = qint64(128) << 20;
        const QByteArray chunk(64 * 1024, 'x');
        const auto client = connectClient();
        QCOMPARE(client->state(), QLocalSocket::ConnectedState);
        const qint64 before = qiro::test::restartPeakMemory();
        qint64 sent = 0;
        auto feed = [&] {
            while (client->state() == QLocalSocket::ConnectedState && sent < kTotal && client->bytesToWrite() < chunk.size()) {
                client->write(chunk);
                sent += chunk.size();
            }
        };
        connect(client.get(), &QLocalSocket::bytesWritten, client.get(), feed);
        feed();
        QTRY_VERIFY_WITH_TIMEOUT(client->state() == QLocalSocket::UnconnectedState || (sent == kTotal && client->bytesToWrite() == 0),
                                 120000);
        QCOMPARE(client->state(), QLocalSocket::UnconnectedState);
        QVERIFY2(sent < kTotal, qPrintable(QString("sent %1 bytes").arg(sent)));
        const qint64 grown = qiro::test::peakMemory() - before;
        QVERIFY2(grown < 16 << 20, qPrintable(QString("the peak grew by %1 MB").arg(grown >> 20)));
        QCOMPARE(exchange("raise\n"), QByteArray("raised\n"));
    }

    // Connections that send nothing hold a place each until the time limit; beyond the last place
    // a connection is dropped at once.
    void idleConnectionsAreCappedAndDropped()
    {
        SingleInstance server;
        QVERIFY(server.listen(m_data.path()));
        QElapsedTimer since;
        since.start();
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < SingleInstance::kMaxClients - 1; ++i)
            idle.push_back(connectClient());
        QCOMPARE(exchange("raise\n"), QByteArray("raised\n"));
        idle.push_back(connectClient());
        QCOMPARE(exchange("raise\n"), QByteArray());
        const auto limit = SingleInstance::kRequestTimeLimit.count();
        QVERIFY2(since.elapsed() < limit, "the connection beyond the last place is dropped at once");
        const auto allGone = [&] {
            return std::all_of(idle.begin(), idle.end(), [](const auto& c) { return c->state() == QLocalSocket::UnconnectedState; });
        };
        QVERIFY(!allGone());
        QTRY_VERIFY_WITH_TIMEOUT(allGone(), limit + 15000);
        // Timers of whole seconds may fire up to 5 % early.
        QVERIFY2(since.elapsed() >= limit * 95 / 100, qPrintable(QString("dropped after %1 ms").arg(since.elapsed())));
        // The places are free again.
        QCOMPARE(exchange("raise\n"), QByteArray("raised\n"));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
