// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The devserver's catalogue: categories, live channels, movies and series with seasons and
// episodes, generated deterministically from a size, with the member types real servers send.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace devserver {

using Json = nlohmann::ordered_json;

struct CatalogueSize {
    int channels = 40;
    int movies = 60;
    int series = 12;
};

struct Episode {
    int id;
    int season;
    int number;
    std::string title;
};

struct Series {
    int id;
    std::string name;
    std::string categoryId;
    int seasons;
    std::vector<Episode> episodes;
};

struct Catalogue {
    Json liveCategories, vodCategories, seriesCategories;
    Json liveStreams, vodStreams, seriesList;
    std::vector<Series> series;

    static Catalogue generate(const CatalogueSize& size, const std::string& baseUrl);
    Json vodInfo(int id, const std::string& baseUrl) const;
    Json seriesInfo(int id, const std::string& baseUrl) const;
    Json guide(int streamId, long long now) const;
    // The same guides as one XMLTV document (for the M3U playlist, whose header names it).
    std::string xmltv(long long now) const;
    std::string m3u(const std::string& baseUrl, const std::string& user, const std::string& pass) const;
};

std::string base64(const std::string& text);
// The title of a channel's programme in hour `slot` of its guide.
std::string programmeName(int streamId, int slot);

} // namespace devserver
