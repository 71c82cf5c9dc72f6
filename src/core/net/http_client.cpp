// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "http_client.h"

#include "store/frame_codec.h"

#include <QCoro/QCoroNetworkReply>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>

namespace qiro {

namespace {

// The body of one request, which Qt cannot send a second time.
//
// When a connection closes before an answer has come, Qt's HTTP/1 channel sends the request again
// by itself (QHttpNetworkConnectionChannel: handleUnexpectedEOF, and _q_error on
// RemoteHostClosedError, up to three times, meant for keep-alive connections the server dropped).
// Before each new attempt QHttpNetworkConnectionPrivate::_q_startNextRequest rewinds the request's
// body through resetUploadData(); when the body cannot be rewound, the reply ends with
// ContentReSendError and nothing is sent. So the body refuses to rewind until the answer's headers
// are in (every re-send path comes before that), which makes each request go out exactly once; GET
// requests carry an empty one for the same reason. After the headers, rewinding is harmless and Qt
// asks for it on every 307 and 308 (handleStatus), whether the redirect is followed or not.
// The body is sequential and sent with DoNotBufferUploadDataAttribute and a Content-Length, or Qt
// would first copy it into a buffer of its own that always rewinds.
class OneShotBody : public QIODevice {
public:
    explicit OneShotBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    void answerArrived() { m_answered = true; }

    bool isSequential() const override { return true; }
    bool reset() override
    {
        if (!m_answered)
            return false;
        m_read = 0;
        return true;
    }
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        if (m_read == m_data.size())
            return -1; // the end of a sequential device
        const qint64 n = std::min<qint64>(max, m_data.size() - m_read);
        std::memcpy(out, m_data.constData() + m_read, static_cast<std::size_t>(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
    bool m_answered = false;
};

QString seconds(std::chrono::milliseconds d)
{
    return QString::number(static_cast<double>(d.count()) / 1000.0, 'g', 4) + QStringLiteral(" s");
}

QString bytes(qint64 n)
{
    constexpr qint64 mega = 1024 * 1024;
    return n >= mega ? QString::number(static_cast<double>(n) / mega, 'g', 4) + QStringLiteral(" MB")
                     : QString::number(n) + QStringLiteral(" bytes");
}

bool isRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

} // namespace

struct HttpClient::Hop {
    HttpResponse response;
    QUrl location; // where a redirect points; empty for any other answer
};

HttpClient::HttpClient(QObject* parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    // Redirects are followed here, each as a request of its own that goes out once (Qt's own
    // following sends the next request without the body that keeps it from being sent again).
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void HttpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds idle)
{
    m_connectTimeout = connect;
    m_idleTimeout = idle;
}

bool HttpClient::isJsonContentType(const QString& contentType)
{
    const QString mime = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return mime == QLatin1String("application/json") || mime == QLatin1String("text/json") || mime.endsWith(QLatin1String("+json"));
}

QString HttpClient::redacted(const QString& url)
{
    static const QRegularExpression secrets(QStringLiteral("((?:^|[?&])(?:username|password|user|pass|token|key)=)[^&#]*"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression userInfo(QStringLiteral("([a-z][a-z0-9+.-]*://)[^/@\\s]*@"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression xtreamPath(QStringLiteral("/(live|movie|series|playlist)/[^/]+/[^/]+/"));
    QString out = url;
    out.replace(secrets, QStringLiteral("\\1***"));
    out.replace(userInfo, QStringLiteral("\\1***@"));
    out.replace(xtreamPath, QStringLiteral("/\\1/***/***/"));
    return out;
}

QCoro::Task<HttpResponse> HttpClient::get(const QString& url, RequestLimits limits)
{
    auto sending = send(Outgoing {QUrl(url), QByteArrayLiteral("GET"), {}, {}}, limits);
    co_return co_await sending;
}

QCoro::Task<HttpResponse> HttpClient::postJson(const QString& url, const QByteArray& jsonBody, RequestLimits limits)
{
    Outgoing request {QUrl(url), QByteArrayLiteral("POST"), jsonBody, QByteArrayLiteral("application/json")};
    auto sending = send(std::move(request), limits);
    co_return co_await sending;
}

QCoro::Task<HttpResponse> HttpClient::send(Outgoing request, RequestLimits limits)
{
    // One time limit for the request and the redirects it leads to.
    const QDeadlineTimer deadline(limits.total);
    for (int redirects = 0;; ++redirects) {
        auto sending = sendOnce(request, limits, deadline);
        Hop hop = co_await sending;
        if (hop.location.isEmpty())
            co_return std::move(hop.response);

        HttpResponse failed;
        failed.status = hop.response.status;
        const QString scheme = hop.location.scheme();
        if (redirects == net_limits::maxRedirects)
            failed.error = QStringLiteral("more than %1 redirects").arg(net_limits::maxRedirects);
        else if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            failed.error = QStringLiteral("redirected to an address that is not HTTP");
        else if (request.url.scheme() == QLatin1String("https") && scheme != QLatin1String("https"))
            failed.error = QStringLiteral("redirected from https to plain http");
        if (!failed.error.isEmpty())
            co_return failed;
        // 307 and 308 repeat the request as it was; the others fetch the new address.
        if (hop.response.status != 307 && hop.response.status != 308)
            request = Outgoing {QUrl(), QByteArrayLiteral("GET"), {}, {}};
        request.url = hop.location;
    }
}

QCoro::Task<HttpClient::Hop> HttpClient::sendOnce(Outgoing out, RequestLimits limits, QDeadlineTimer deadline)
{
    Hop hop;
    HttpResponse& response = hop.response;
    if (!out.url.isValid() || out.url.scheme().isEmpty()) {
        response.error = QStringLiteral("not a valid address: %1").arg(redacted(out.url.toString()));
        co_return hop;
    }
    QNetworkRequest request(out.url);
    request.setTransferTimeout(static_cast<int>(m_idleTimeout.count()));
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, static_cast<qint64>(out.body.size()));
    if (!out.contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(out.contentType));
    auto* upload = new OneShotBody(out.body);
    QPointer<QNetworkReply> reply = m_nam->sendCustomRequest(request, out.verb, upload);
    QNetworkReply* r = reply.data();
    upload->setParent(r);
    // The reply's headers reach this thread before Qt's request to rewind the body does: both are
    // queued from the network thread in that order.
    connect(r, &QNetworkReply::metaDataChanged, upload, [upload] { upload->answerArrived(); });
    // The network thread hands over at most this much before the handler below takes it, so an
    // answer arriving faster than this thread reads (a busy UI thread, an endless answer) waits in
    // the socket instead of in the memory. Qt passes the size to the network thread only once the
    // request has started, which for a request with a body is a queued call: set it after that.
    QMetaObject::invokeMethod(
        r, [r] { r->setReadBufferSize(net_limits::receiveChunk); }, Qt::QueuedConnection);

    // Shared with the handlers, which live as long as the reply.
    struct Receiving {
        QByteArray body;
        QString failure; // a limit was passed: the call fails with this, whatever the reply says
    };
    const auto state = std::make_shared<Receiving>();
    // Aborting inside one of the reply's own signals would resume this coroutine there: queue it.
    const auto fail = [r, state](QString why) {
        if (!state->failure.isEmpty())
            return;
        state->failure = std::move(why);
        QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
    };

    // The connection must open (the request is sent) within the connect time limit.
    auto* connectTimer = new QTimer(r);
    connectTimer->setSingleShot(true);
    connect(connectTimer, &QTimer::timeout, r,
            [fail, t = m_connectTimeout] { fail(QStringLiteral("no connection within %1").arg(seconds(t))); });
    connect(r, &QNetworkReply::requestSent, connectTimer, &QTimer::stop);
    connect(r, &QNetworkReply::metaDataChanged, connectTimer, &QTimer::stop);
    connectTimer->start(m_connectTimeout);

    // The whole answer must be in within the total limit, however steadily it trickles.
    auto* totalTimer = new QTimer(r);
    totalTimer->setSingleShot(true);
    connect(totalTimer, &QTimer::timeout, r,
            [fail, t = limits.total] { fail(QStringLiteral("no complete answer within %1").arg(seconds(t))); });
    totalTimer->start(std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));

    // The size cap holds while receiving: an announced length over it ends the request at once,
    // and the body stops growing as soon as it would pass it.
    const qint64 cap = limits.maxBytes;
    connect(r, &QNetworkReply::metaDataChanged, r, [r, state, fail, cap] {
        bool known = false;
        const qint64 announced = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (!known)
            return;
        if (announced > cap)
            fail(QStringLiteral("the answer announces %1, more than the limit of %2").arg(bytes(announced), bytes(cap)));
        else if (!r->hasRawHeader("Content-Encoding"))
            // With the JSON parser's spare bytes: the body is then parsed where it lies.
            state->body.reserve(announced + static_cast<qint64>(store::kReadPadding));
    });
    const auto take = [r, state, fail, cap] {
        if (!state->failure.isEmpty())
            return;
        const qint64 available = r->bytesAvailable();
        const qint64 held = state->body.size();
        if (held + available > cap) {
            fail(QStringLiteral("the answer is larger than the limit of %1").arg(bytes(cap)));
            return;
        }
        state->body.resize(held + available);
        const qint64 got = r->read(state->body.data() + held, available);
        state->body.resize(held + std::max<qint64>(0, got));
    };
    connect(r, &QNetworkReply::readyRead, r, take);

    co_await r;
    if (!reply) {
        response.error = QStringLiteral("the request was cancelled");
        co_return hop;
    }
    connectTimer->stop();
    totalTimer->stop();
    take(); // what arrived with the end of the answer
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.isJson = isJsonContentType(reply->header(QNetworkRequest::ContentTypeHeader).toString());
    const QNetworkReply::NetworkError error = reply->error();
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!state->failure.isEmpty())
        response.error = state->failure;
    else if (error == QNetworkReply::ContentReSendError)
        response.error = QStringLiteral("the connection closed before an answer came (the request is not sent again)");
    else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        response.error = QStringLiteral("nothing arrived for %1").arg(seconds(m_idleTimeout));
    else if (error != QNetworkReply::NoError)
        response.error = redacted(reply->errorString()); // Qt's texts quote the whole address, credentials included
    else if (isRedirect(response.status) && !target.isEmpty())
        hop.location = out.url.resolved(target);
    else if (response.status < 200 || response.status > 299)
        response.error = QStringLiteral("HTTP status %1").arg(response.status);
    if (state->failure.isEmpty())
        response.body = std::move(state->body);
    response.ok = response.error.isEmpty() && hop.location.isEmpty();
    reply->deleteLater();
    co_return hop;
}

} // namespace qiro
