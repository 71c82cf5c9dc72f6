// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QNetworkAccessManager>

#include <chrono>

namespace qiro {

// Network access for pictures (posters, logos, backdrops): any server can be named by a catalogue,
// so a picture's download ends when nothing arrives for `idle`, and when it grows past `maxBytes`
// (a picture is a few hundred kB; a server that answers with an endless or huge body would
// otherwise be read whole into memory by the image loader). Redirects follow the network's
// default policy, which gives up after a bounded number.
class ImageNetworkAccess : public QNetworkAccessManager {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultMaxBytes = 16LL * 1024 * 1024;

    explicit ImageNetworkAccess(QObject* parent = nullptr, std::chrono::milliseconds idle = std::chrono::seconds(30),
                                qint64 maxBytes = kDefaultMaxBytes);

    // The folder of the pictures' disk cache.
    static QString diskCacheFolder();
    // Removes every cached picture; the folders stay, so that a disk cache in use goes on storing.
    static void clearDiskCache();

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    qint64 m_maxBytes;
};

} // namespace qiro
