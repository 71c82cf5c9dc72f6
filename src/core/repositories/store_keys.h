// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLatin1String>

// Every key of the two kinds of local store, written once.
namespace qiro::keys {

// Core store (one per installation).
inline constexpr QLatin1String coreStoreName {"hive-qiro-tv-box"};
inline constexpr QLatin1String playlistStorePrefix {"qiro-tv-"};

inline constexpr QLatin1String windowsDeviceId {"windows-device-id"};
inline constexpr QLatin1String macAddress {"mac-address"};
inline constexpr QLatin1String deviceKey {"device-key"};
inline constexpr QLatin1String lockCode {"lock-code"};
inline constexpr QLatin1String apiUrl {"api-url"};
inline constexpr QLatin1String apiUrls {"api-urls"};
inline constexpr QLatin1String mainUrl {"main-url"};
inline constexpr QLatin1String languages {"languages"};
inline constexpr QLatin1String languageCode {"language-code"};
inline constexpr QLatin1String playlists {"playlists"};
inline constexpr QLatin1String recentPlaylistId {"recent-playlist-id"};
inline constexpr QLatin1String theme {"theme"};
inline constexpr QLatin1String streamFormat {"stream-format"};
inline constexpr QLatin1String subtitleSize {"subtitle-size"};
inline constexpr QLatin1String timeFormat {"time-format"};
inline constexpr QLatin1String sortChannelType {"sort-channel-type"};
inline constexpr QLatin1String savedContentUpdateDate {"saved-content-update-date"};

// Playlist store (one per playlist).
inline constexpr QLatin1String lockedChannels {"locked-channels"};
inline constexpr QLatin1String watchedMovies {"watched-movies"};
inline constexpr QLatin1String watchedSeries {"watched-series"};
inline constexpr QLatin1String watchedChannels {"watched-channels"};
inline constexpr QLatin1String watchedEpisods {"watched-episods"};
inline constexpr QLatin1String favoriteMovies {"favorite-movies"};
inline constexpr QLatin1String favoriteSeries {"favorite-series"};
inline constexpr QLatin1String favoriteChannels {"favorite-channels"};
inline constexpr QLatin1String favoriteEpisods {"favorite-episods"};
inline constexpr QLatin1String continueWatchMovies {"continue-watch-movies"};
inline constexpr QLatin1String continueWatchEpisods {"continue-watch-episods"};
inline constexpr QLatin1String savedMovieCategories {"saved-movie-categories"};
inline constexpr QLatin1String savedSeriesCategories {"saved-series-categories"};
inline constexpr QLatin1String savedChannelCategories {"saved-channel-categories"};
inline constexpr QLatin1String savedMovies {"saved-movies"};
inline constexpr QLatin1String savedSeries {"saved-series"};
inline constexpr QLatin1String savedChannels {"saved-channels"};
// An M3U playlist's guide in compact form, and when it was read (seconds since the epoch).
inline constexpr QLatin1String savedM3uGuide {"saved-m3u-guide"};
inline constexpr QLatin1String savedM3uGuideDate {"saved-m3u-guide-date"};
inline constexpr QLatin1String savedM3uData {"saved-m3u-data"};

// What "Clear Cache" removes: copies of what the servers give, which the next load fetches again.
// The user's own data (marks, positions, hidden categories, PIN, settings, device identity) stays.
inline constexpr QLatin1String cachedCoreKeys[] {savedContentUpdateDate};
inline constexpr QLatin1String cachedPlaylistKeys[] {savedMovieCategories, savedSeriesCategories, savedChannelCategories,
                                                     savedMovies,          savedSeries,           savedChannels,
                                                     savedM3uGuide,        savedM3uGuideDate,     savedM3uData};

} // namespace qiro::keys
