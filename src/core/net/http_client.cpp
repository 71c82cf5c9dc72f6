#include "http_client.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace qiro {

HttpClient::HttpClient(QObject* parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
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

QCoro::Task<HttpResponse> HttpClient::get(const QString& url)
{
    QNetworkRequest request {QUrl(url)};
    auto sending = send(std::move(request), QByteArrayLiteral("GET"), QByteArray());
    co_return co_await sending;
}

QCoro::Task<HttpResponse> HttpClient::postJson(const QString& url, const QByteArray& jsonBody)
{
    QNetworkRequest request {QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    auto sending = send(std::move(request), QByteArrayLiteral("POST"), jsonBody);
    co_return co_await sending;
}

QCoro::Task<HttpResponse> HttpClient::send(QNetworkRequest request, QByteArray verb, QByteArray body)
{
    HttpResponse response;
    if (!request.url().isValid() || request.url().scheme().isEmpty()) {
        response.error = QStringLiteral("not a valid address: %1").arg(request.url().toString());
        co_return response;
    }
    request.setTransferTimeout(static_cast<int>(m_idleTimeout.count()));
    QPointer<QNetworkReply> reply = verb == "GET" ? m_nam->get(request) : m_nam->sendCustomRequest(request, verb, body);

    // The connection must open (the request is sent) within the connect time limit.
    auto* connectTimer = new QTimer(reply);
    connectTimer->setSingleShot(true);
    connect(connectTimer, &QTimer::timeout, reply, [r = reply.data()] { r->abort(); });
    connect(reply, &QNetworkReply::requestSent, connectTimer, &QTimer::stop);
    connect(reply, &QNetworkReply::metaDataChanged, connectTimer, &QTimer::stop);
    connectTimer->start(m_connectTimeout);

    QNetworkReply* r = reply.data();
    co_await r;
    if (!reply) {
        response.error = QStringLiteral("the request was cancelled");
        co_return response;
    }
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    response.isJson = isJsonContentType(reply->header(QNetworkRequest::ContentTypeHeader).toString());
    // Error texts of Qt quote the whole address, credentials included: say it again, redacted.
    if (reply->error() != QNetworkReply::NoError)
        response.error = redacted(reply->errorString());
    else if (response.status < 200 || response.status > 299)
        response.error = QStringLiteral("HTTP status %1").arg(response.status);
    response.ok = response.error.isEmpty();
    reply->deleteLater();
    co_return response;
}

} // namespace qiro
