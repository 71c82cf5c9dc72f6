#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>

class QNetworkAccessManager;
class QNetworkRequest;

namespace qiro {

struct HttpResponse {
    bool ok = false;        // connected, answered, and the status is 2xx
    int status = 0;         // HTTP status, 0 when there was no answer
    QByteArray body;
    bool isJson = false;    // the content type names JSON
    QString error;          // why it failed, for diagnostics

    // The body as text when the answer is not JSON (what an M3U host sends).
    bool isText() const { return ok && !isJson; }
};

// One HTTP client per repository. Requests fail like an unreachable server when the connection
// does not open within `connectTimeout`, or when nothing arrives for `idleTimeout`.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QObject* parent = nullptr);

    QCoro::Task<HttpResponse> get(const QString& url);
    QCoro::Task<HttpResponse> postJson(const QString& url, const QByteArray& jsonBody);

    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds idle);
    static bool isJsonContentType(const QString& contentType);
    // An address fit for a log line: user names, passwords and tokens in it are replaced by "***".
    static QString redacted(const QString& url);

private:
    QCoro::Task<HttpResponse> send(QNetworkRequest request, QByteArray verb, QByteArray body);

    QNetworkAccessManager* m_nam;
    std::chrono::milliseconds m_connectTimeout {10000};
    std::chrono::milliseconds m_idleTimeout {30000};
};

} // namespace qiro
