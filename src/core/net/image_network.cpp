#include "image_network.h"

#include <QNetworkReply>

namespace qiro {

ImageNetworkAccess::ImageNetworkAccess(QObject* parent, std::chrono::milliseconds idle, qint64 maxBytes)
    : QNetworkAccessManager(parent)
    , m_maxBytes(maxBytes)
{
    setTransferTimeout(static_cast<int>(idle.count()));
}

QNetworkReply* ImageNetworkAccess::createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData)
{
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    const qint64 cap = m_maxBytes;
    // The announced length is checked as soon as the headers are in, the received count as it grows.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap](qint64 received, qint64) {
        if (received > cap)
            reply->abort();
    });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > cap)
            reply->abort();
    });
    return reply;
}

} // namespace qiro
