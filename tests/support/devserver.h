// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The project's test server, started on a free port of 127.0.0.1 for one test, with helpers for its
// control switches (faults, canned answers, the log of requests it received).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace qiro::test {

// Runs the server as a child process for the lifetime of the object and talks to it over HTTP. The
// constructor blocks until the server prints its address, and every URL and control call is built
// on that address. The switches are const because they change the server's state, not the
// object's; each one goes through the same blocking JSON POST.
class DevServer {
public:
    // Failure raises nothing: the base address stays empty, so a test checks isRunning() before
    // using the server.
    explicit DevServer(const QStringList& args = {})
    {
        m_process.setProgram(QStringLiteral(QIRO_BIN_DIR "/qiro-devserver"));
        m_process.setArguments(QStringList {"--port", "0"} + args);
        // Keeps stderr out of the text searched for the address below.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        // Output may arrive in pieces, so it is gathered until a newline; 600 waits of 100 ms
        // allow about a minute.
        QByteArray out;
        for (int i = 0; i < 600 && !out.contains('\n'); ++i) {
            m_process.waitForReadyRead(100);
            out += m_process.readAllStandardOutput();
        }
        const int at = out.indexOf("http://");
        if (at >= 0)
            m_base = QString::fromUtf8(out.mid(at).trimmed());
    }
    ~DevServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Tells whether an address was read at startup; a later exit of the process does not change
    // it.
    bool isRunning() const { return !m_base.isEmpty(); }
    QString base() const { return m_base; }
    QString xtreamApi(const QString& user = "demo", const QString& pass = "demo") const
    {
        return m_base + "/player_api.php?username=" + user + "&password=" + pass;
    }

    QJsonValue control(const QString& what, const QJsonObject& body = {}) const
    {
        QNetworkAccessManager nam;
        QNetworkRequest req(QUrl(m_base + "/__control/" + what));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = nam.post(req, QJsonDocument(body).toJson());
        // The local loop makes the call synchronous, but other events of this thread are still
        // delivered meanwhile.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const auto doc = QJsonDocument::fromJson(reply->readAll());
        reply->deleteLater();
        // A failed request or a body that isn't JSON ends up as an empty object.
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }
    void fault(const QString& path, const QString& mode, const QString& action = {}, int delayMs = 0, int times = -1) const
    {
        control("fault", {{"path", path}, {"mode", mode}, {"action", action}, {"delayMs", delayMs}, {"times", times}});
    }
    void answer(const QString& path, const QString& action, const QByteArray& body, const QString& contentType = "application/json",
                int status = 200, const QString& location = {}) const
    {
        control("answer",
                {{"path", path},
                 {"action", action},
                 {"body", QString::fromUtf8(body)},
                 {"contentType", contentType},
                 {"status", status},
                 {"location", location}});
    }
    // Empty also when the reply is not an array, as after a failed request.
    QStringList requests() const
    {
        QStringList out;
        for (const auto& v : control("requests").toArray())
            out << v.toString();
        return out;
    }
    void reset() const { control("reset"); }

private:
    QProcess m_process;
    QString m_base;
};

} // namespace qiro::test
