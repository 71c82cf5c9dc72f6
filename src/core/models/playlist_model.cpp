// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "playlist_model.h"

namespace qiro {

std::optional<PlayListModel> PlayListModel::fromJson(const json::Json& o)
{
    if (!o.is_object())
        return std::nullopt;
    // Treats an absent key and a null value alike. The pointer refers into the object, so it is
    // valid only while that object lives unchanged.
    auto member = [&o](const char* key) -> const json::Json* {
        const auto it = o.find(key);
        return it == o.end() || it->is_null() ? nullptr : &*it;
    };
    PlayListModel p;
    const json::Json* name = member("playlist_name");
    p.title = name ? json::textForm(name) : QString();
    // A missing, null or empty name does not reject the playlist, unlike a missing url or id.
    if (p.title.isEmpty())
        p.title = QStringLiteral("Unknown");
    const json::Json* url = member("url");
    if (!url || !url->is_string())
        return std::nullopt;
    p.url = json::toQString(*url);
    auto text = [&](const char* key) {
        const json::Json* v = member(key);
        return v ? json::textForm(v) : QString();
    };
    p.playlistType = text("playlist_type");
    p.username = text("username");
    p.password = text("password");
    // Only "xc" entries with both credentials get their address built; any other entry keeps its
    // url as received. One trailing slash is removed first, so that a base ending in "/" does not
    // give "//get.php".
    if (p.playlistType == QLatin1String("xc") && !p.username.isEmpty() && !p.password.isEmpty()) {
        if (p.url.endsWith(QLatin1Char('/')))
            p.url.chop(1);
        p.url += QStringLiteral("/get.php?username=") + p.username + QStringLiteral("&password=") + p.password;
    }
    const json::Json* id = member("id");
    // A numeric id is refused rather than converted, and the playlist filled in so far is dropped.
    if (!id || !id->is_string())
        return std::nullopt;
    p.id = json::toQString(*id);
    return p;
}

// Writes the members as they now stand: the title may be the "Unknown" fallback, and for a
// playlist built from credentials both url keys carry the complete address.
json::Json PlayListModel::toJson() const
{
    return json::Json {{"id", id.toStdString()},
                       {"playlist_name", title.toStdString()},
                       {"username", username.toStdString()},
                       {"password", password.toStdString()},
                       {"playlist_type", playlistType.toStdString()},
                       {"origin_url", url.toStdString()},
                       {"url", url.toStdString()},
                       {"origin_type", playlistType.toStdString()}};
}

} // namespace qiro
