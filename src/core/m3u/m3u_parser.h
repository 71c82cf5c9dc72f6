// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The M3U playlist parser: a pure function from a playlist text and the user's marks to the six
// catalogue lists. It reports skipped entries as diagnostics instead of printing them.

#include "core/m3u/stream_headers.h"
#include "core/m3u/xmltv_guide.h"
#include "core/models/catalogue.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <string>
#include <string_view>

namespace qiro {

// The six lists of a catalogue, under the names the loaders give them.
struct CatalogueLists {
    CategoryList movieCategories; // "movie_categories"
    CategoryList seriesCategories; // "series_categories"
    CategoryList channelCategories; // "channel_categories"
    ContentList movies; // "movies"
    ContentList series; // "series"
    ChannelList channels; // "channels"
};

// The marks lists of a playlist store, read once per load.
struct M3uMarks {
    QSet<QString> favoriteMovies, watchedMovies;
    QSet<QString> favoriteSeries, watchedSeries;
    QSet<QString> favoriteEpisods, watchedEpisods;
    QSet<QString> favoriteChannels, watchedChannels;
};

// Titles of the special categories in the selected language.
struct SpecialTitles {
    QString continueWatching = QStringLiteral("Continue Watching");
    QString movies = QStringLiteral("Movies");
    QString series = QStringLiteral("Series");
    QString favorites = QStringLiteral("Favorites");
    QString recentlyViewed = QStringLiteral("Recently Viewed");
    QString all = QStringLiteral("ALL");
};

struct M3uParseResult {
    CatalogueLists lists;
    StreamHeaderMap headers; // the entries whose streams ask for a user agent or a referrer
    QStringList guideUrls; // the XMLTV guides its header names
    QList<GuideChannel> guideChannels; // its channels as the guide matches them (when it names a guide)
    QStringList diagnostics; // one line per entry that could not be read
    int entries = 0; // #EXTINF entries seen
};

// The playlist bytes as UTF-8: a byte-order mark is removed, UTF-16 with a byte-order mark is
// converted, and invalid bytes become replacement characters. Valid UTF-8 is returned where it
// lies; a converted text is kept in `storage`.
std::string_view decodePlaylistText(std::string_view raw, std::string& storage);

M3uParseResult parseM3u(std::string_view utf8Text, const M3uMarks& marks, const SpecialTitles& titles);

} // namespace qiro
