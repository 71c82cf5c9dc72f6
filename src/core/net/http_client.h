// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>

class QNetworkAccessManager;

namespace qiro {

namespace net_limits {

using namespace std::chrono_literals;

// Opening the connection and sending the request.
inline constexpr std::chrono::milliseconds connectTimeout = 10s;
// Silence while the answer is on its way; it restarts at every byte, so it catches a dead peer,
// not a slow one (the total limit of the kind of answer does that).
inline constexpr std::chrono::milliseconds idleTimeout = 30s;

// Small answers: service calls, the Xtream login, a programme guide, the details of a movie or a
// series. The largest seen are a guide or a long series with its episodes, a few hundred kB to a
// few MB; 16 MB leaves room for several times that and still stops a runaway answer early.
inline constexpr std::chrono::milliseconds smallTotal = 30s;
inline constexpr qint64 smallMaxBytes = 16LL * 1024 * 1024;

// Large answers: the Xtream catalogue lists and M3U playlists. A catalogue of 100,000 movies is
// about 30 MB and the largest catalogues reach a few hundred MB; 512 MB takes those and stops a
// runaway answer before it takes the memory. Ten minutes fetch 300 MB at 4 Mbit/s.
inline constexpr std::chrono::milliseconds largeTotal = 10min;
inline constexpr qint64 largeMaxBytes = 512LL * 1024 * 1024;

// Redirects followed by one request (each one is a request of its own, sent once).
inline constexpr int maxRedirects = 5;
// How much of the answer the network thread may hold before the client takes it: keeps the
// memory of a fast, endless answer near the size cap.
inline constexpr qint64 receiveChunk = 1LL * 1024 * 1024;

} // namespace net_limits

// How long a request may take from sending it to the last byte of its answer, and how large the
// answer may be (as received, after decompression). Passing either ends the call in its normal
// failure.
struct RequestLimits {
    std::chrono::milliseconds total;
    qint64 maxBytes;

    static constexpr RequestLimits small() { return {net_limits::smallTotal, net_limits::smallMaxBytes}; }
    static constexpr RequestLimits large() { return {net_limits::largeTotal, net_limits::largeMaxBytes}; }
};

struct HttpResponse {
    bool ok = false; // connected, answered, and the status is 2xx
    int status = 0; // HTTP status, 0 when there was no answer
    QByteArray body;
    bool isJson = false; // the content type names JSON
    QString error; // why it failed, for diagnostics

    // The body as text when the answer is not JSON (what an M3U host sends).
    bool isText() const { return ok && !isJson; }
};

// One HTTP client per repository. A request fails like an unreachable server when the connection
// does not open within `connectTimeout`, when nothing arrives for `idleTimeout`, when the whole
// answer has not arrived within the limits' total time, or when it grows past their size cap.
// Every request goes out once: when the connection breaks, the call fails and the caller decides
// whether to ask again or elsewhere.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QObject* parent = nullptr);

    QCoro::Task<HttpResponse> get(const QString& url, RequestLimits limits = RequestLimits::small());
    QCoro::Task<HttpResponse> postJson(const QString& url, const QByteArray& jsonBody, RequestLimits limits = RequestLimits::small());

    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds idle);
    static bool isJsonContentType(const QString& contentType);
    // An address fit for a log line: user names, passwords and tokens in it are replaced by "***".
    static QString redacted(const QString& url);

private:
    struct Hop;
    struct Outgoing {
        QUrl url;
        QByteArray verb;
        QByteArray body;
        QByteArray contentType;
    };
    QCoro::Task<HttpResponse> send(Outgoing request, RequestLimits limits);
    QCoro::Task<Hop> sendOnce(Outgoing request, RequestLimits limits, QDeadlineTimer deadline);

    QNetworkAccessManager* m_nam;
    std::chrono::milliseconds m_connectTimeout = net_limits::connectTimeout;
    std::chrono::milliseconds m_idleTimeout = net_limits::idleTimeout;
};

} // namespace qiro
