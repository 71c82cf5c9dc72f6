// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/net/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace qiro {

// A playlist of the device: an M3U URL, or Xtream credentials turned into one ("xc").
struct PlayListModel {
    QString id;
    QString url;
    QString title;
    QString username;
    QString password;
    QString playlistType;

    // nullopt when "id" or "url" is not text (the whole list update then fails).
    static std::optional<PlayListModel> fromJson(const json::Json& object);
    json::Json toJson() const;
    bool operator==(const PlayListModel&) const = default;
};

using PlayLists = QList<PlayListModel>;

} // namespace qiro
