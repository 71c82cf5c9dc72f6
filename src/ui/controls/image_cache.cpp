// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "image_cache.h"

#include "core/net/image_network.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>

namespace qiro {

QNetworkAccessManager* CachedNetworkFactory::create(QObject* parent)
{
    // The manager belongs to `parent` and the cache to the manager, so deleting the manager frees
    // both.
    auto* nam = new ImageNetworkAccess(parent);
    auto* cache = new QNetworkDiskCache(nam);
    cache->setCacheDirectory(ImageNetworkAccess::diskCacheFolder());
    // The limit is in bytes: 256 MiB, or 268435456. QNetworkDiskCache removes older entries when
    // it grows past this.
    cache->setMaximumCacheSize(256 * 1024 * 1024);
    nam->setCache(cache);
    return nam;
}

} // namespace qiro
