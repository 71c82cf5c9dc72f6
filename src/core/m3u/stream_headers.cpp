// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stream_headers.h"

#include <mutex>

namespace qiro {

namespace {
// Keeps one process-wide map of stream options: publishing swaps the shared pointer under the
// mutex, while a lookup copies that pointer under the lock and then searches its own snapshot
// unlocked.
std::mutex g_mutex;
std::shared_ptr<const StreamHeaderMap> g_map;
} // namespace

void StreamHeaderTable::publish(std::shared_ptr<const StreamHeaderMap> map)
{
    std::lock_guard lock(g_mutex);
    g_map = std::move(map);
}

StreamHeaders StreamHeaderTable::forUrl(const QString& url)
{
    std::shared_ptr<const StreamHeaderMap> map;
    {
        std::lock_guard lock(g_mutex);
        map = g_map;
    }
    return map ? map->value(url) : StreamHeaders {};
}

} // namespace qiro
