// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QString>

#include <memory>

namespace qiro {

// The HTTP options an M3U entry asks for its stream (#EXTVLCOPT:http-user-agent=…,
// #EXTVLCOPT:http-referrer=…, or the user-agent="…" / http-referrer="…" attributes): servers of
// such streams refuse other clients.
struct StreamHeaders {
    QString userAgent;
    QString referrer;
    bool isEmpty() const { return userAgent.isEmpty() && referrer.isEmpty(); }
    bool operator==(const StreamHeaders&) const = default;
};

// Stream URL -> its options, for the entries that have any.
using StreamHeaderMap = QHash<QString, StreamHeaders>;

// The options of the loaded M3U playlist's streams, looked up by the player when it opens a URL.
// Published whole when a playlist is read (any thread); an Xtream catalogue publishes none.
class StreamHeaderTable {
public:
    static void publish(std::shared_ptr<const StreamHeaderMap> map);
    static StreamHeaders forUrl(const QString& url);
};

} // namespace qiro
