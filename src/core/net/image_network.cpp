// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "image_network.h"

#include <QDirIterator>
#include <QFile>
#include <QNetworkReply>
#include <QStandardPaths>

namespace qiro {

ImageNetworkAccess::ImageNetworkAccess(QObject* parent, std::chrono::milliseconds idle, qint64 maxBytes)
    : QNetworkAccessManager(parent), m_maxBytes(maxBytes)
{
    setTransferTimeout(static_cast<int>(idle.count()));
}

QNetworkReply* ImageNetworkAccess::createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData)
{
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    const qint64 cap = m_maxBytes;
    // The network thread buffers at most one byte past the cap for the reader (the image loader
    // reads a picture whole once it has finished), so an endless answer that arrives faster than
    // this thread sees its progress (a busy UI thread) waits in the socket instead of the memory,
    // and the progress past the cap still ends it. Qt hands the size to the network thread when
    // the request starts: set now, and again once started for a request that starts later.
    reply->setReadBufferSize(cap + 1);
    QMetaObject::invokeMethod(
        reply, [reply, cap] { reply->setReadBufferSize(cap + 1); }, Qt::QueuedConnection);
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

QString ImageNetworkAccess::diskCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}

void ImageNetworkAccess::clearDiskCache()
{
    QDirIterator it(diskCacheFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

} // namespace qiro
