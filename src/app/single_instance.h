// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocalServer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>

class QLocalSocket;

namespace qiro {

// One running program per data folder (its device store's lock keeps a second one out). The
// running program listens on a local socket named after its data folder; a second start asks it
// there to bring its window to the front (a line "raise") or to play a stream ("play URL", the URL
// percent-encoded), and ends once it has answered.
//
// Anything of the same user can connect, so a connection holds little: one line of at most
// kMaxRequestBytes, sent within kRequestTimeLimit, and at most kMaxClients connections at once.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Room for a long stream address (signed CDN addresses run to a few hundred bytes or more).
    static constexpr qsizetype kMaxRequestBytes = 4096;
    // A second start sends its line as soon as it is connected.
    static constexpr std::chrono::milliseconds kRequestTimeLimit {5000};
    static constexpr int kMaxClients = 8;

    static QString socketName(const QString& dataFolder);

    // The running program's side: answers each request with raiseRequested or playRequested. The
    // socket file is removed when this object goes.
    bool listen(const QString& dataFolder);
    // A second start's side: true when the running program took the request within `timeoutMs`.
    static bool askToRaise(const QString& dataFolder, int timeoutMs = 3000);
    static bool askToPlay(const QString& dataFolder, const QUrl& url, int timeoutMs = 3000);

signals:
    void raiseRequested();
    void playRequested(const QUrl& url);

private:
    void accept(QLocalSocket* client);
    void serve(QLocalSocket* client);
    void answer(QLocalSocket* client, const char* text);
    void drop(QLocalSocket* client);

    // Before the server: the server's connections end with it and still find this set.
    QSet<QLocalSocket*> m_clients;
    QLocalServer m_server;
};

} // namespace qiro
