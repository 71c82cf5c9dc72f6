#include "single_instance.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QWindow>

#include <cstdio>

namespace qiro {

namespace {
constexpr char kRaise[] = "raise\n";
constexpr char kRaised[] = "raised\n";
} // namespace

QString SingleInstance::socketName(const QString& dataFolder)
{
    const QByteArray hash = QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("qiro-player-") + QString::fromLatin1(hash);
}

bool SingleInstance::listen(const QString& dataFolder, QWindow* window)
{
    m_window = window;
    const QString name = socketName(dataFolder);
    // This program holds the data folder's lock, so a socket of that name is a crashed run's.
    QLocalServer::removeServer(name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(name))
        return false;
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server.nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, client, [this, client] {
                if (!client->canReadLine())
                    return;
                if (client->readLine() != kRaise) {
                    client->disconnectFromServer();
                    return;
                }
                if (m_window) {
                    m_window->show();
                    m_window->raise();
                    m_window->requestActivate();
                }
                std::fprintf(stderr, "qiro-player: another start asked for this window; it was brought to the front\n");
                client->write(kRaised);
                client->flush();
                client->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::askToRaise(const QString& dataFolder, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketName(dataFolder));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    return socket.readLine() == kRaised;
}

} // namespace qiro
