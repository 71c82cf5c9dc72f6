// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "single_instance.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QTimer>

namespace qiro {

namespace {
constexpr char kRaise[] = "raise\n";
constexpr char kRaised[] = "raised\n";
constexpr char kPlay[] = "play ";
constexpr char kPlaying[] = "playing\n";

// Sends one request line and waits for its answer line.
bool request(const QString& dataFolder, const QByteArray& line, const QByteArray& expected, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::socketName(dataFolder));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(line);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    return socket.readLine() == expected;
}
} // namespace

QString SingleInstance::socketName(const QString& dataFolder)
{
    const QByteArray hash = QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("qiro-player-") + QString::fromLatin1(hash);
}

bool SingleInstance::listen(const QString& dataFolder)
{
    const QString name = socketName(dataFolder);
    // This program holds the data folder's lock, so a socket of that name is a crashed run's.
    QLocalServer::removeServer(name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(name))
        return false;
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server.nextPendingConnection())
            accept(client);
    });
    return true;
}

void SingleInstance::accept(QLocalSocket* client)
{
    if (m_clients.size() >= kMaxClients) {
        client->abort();
        client->deleteLater();
        return;
    }
    m_clients.insert(client);
    // The socket reads no more than one request ahead: a sender that never ends its line fills this
    // and is dropped, the rest of what it sends stays with it.
    client->setReadBufferSize(kMaxRequestBytes);
    connect(client, &QLocalSocket::readyRead, this, [this, client] { serve(client); });
    connect(client, &QLocalSocket::disconnected, this, [this, client] { drop(client); });
    QTimer::singleShot(kRequestTimeLimit, client, [this, client] { drop(client); });
    if (client->bytesAvailable() > 0)
        serve(client);
}

void SingleInstance::serve(QLocalSocket* client)
{
    if (!client->canReadLine()) {
        if (client->bytesAvailable() >= kMaxRequestBytes)
            drop(client);
        return;
    }
    // (readLine keeps a byte of its size for a terminating zero.)
    const QByteArray line = client->readLine(kMaxRequestBytes + 1);
    if (line == kRaise) {
        answer(client, kRaised);
        emit raiseRequested();
        return;
    }
    if (line.startsWith(kPlay) && line.endsWith('\n')) {
        const QUrl url = QUrl::fromEncoded(line.sliced(qstrlen(kPlay)).chopped(1), QUrl::StrictMode);
        if (url.isValid() && !url.isRelative()) {
            answer(client, kPlaying);
            emit playRequested(url);
            return;
        }
    }
    drop(client);
}

// The answer goes out before the request is carried out: the second start is not kept waiting
// while a screen is built.
void SingleInstance::answer(QLocalSocket* client, const char* text)
{
    m_clients.remove(client);
    client->disconnect(this);
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    client->write(text);
    client->disconnectFromServer();
}

void SingleInstance::drop(QLocalSocket* client)
{
    m_clients.remove(client);
    client->disconnect(this);
    client->abort();
    client->deleteLater();
}

bool SingleInstance::askToRaise(const QString& dataFolder, int timeoutMs) { return request(dataFolder, kRaise, kRaised, timeoutMs); }

bool SingleInstance::askToPlay(const QString& dataFolder, const QUrl& url, int timeoutMs)
{
    return request(dataFolder, kPlay + url.toEncoded() + '\n', kPlaying, timeoutMs);
}

} // namespace qiro
