// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLatin1String>

#include <array>

// Text keys of the word tables, letter for letter as the playlist service's tables spell them.
namespace qiro::text {

// Gives the interface texts compile-time keys, one constant per key, and an English fallback for
// each. The constants feed the `words` table, which pairs every one of them with its English text,
// and `english()` searches that table by a key's content. Callers name a constant instead of
// typing the text, so a slip in a name stops the build rather than missing a word at run time.
// Nothing here changes after compilation, so lookups need no setup, order or locking. A new key
// needs its constant, a row in `words` and a larger array size.
inline constexpr QLatin1String add_favorite {"add_favorite"};
inline constexpr QLatin1String all {"all"};
inline constexpr QLatin1String audio_track {"audio_track"};
// `auto` is a C++ keyword, so the constant's name takes a trailing underscore. The text does not:
// a lookup with "auto_" would find no row.
inline constexpr QLatin1String auto_ {"auto"};
inline constexpr QLatin1String cancel {"cancel"};
inline constexpr QLatin1String cast {"cast"};
// The odd spelling is part of the key. Correcting the text here would still compile and
// `english()` would still find its row, because the row uses this same constant; only the match
// with the service's table would be lost, and the English word would then stand in for every
// language.
inline constexpr QLatin1String catch_up_categoreis {"catch_up_categoreis"};
inline constexpr QLatin1String change_language {"change_language"};
inline constexpr QLatin1String change_playlist {"change_playlist"};
inline constexpr QLatin1String change_theme {"change_theme"};
inline constexpr QLatin1String clear {"clear"};
inline constexpr QLatin1String clear_cache {"clear_cache"};
inline constexpr QLatin1String clear_movie_watch_list {"clear_movie_watch_list"};
inline constexpr QLatin1String clear_series_watch_list {"clear_series_watch_list"};
inline constexpr QLatin1String clear_watch_lists {"clear_watch_lists"};
inline constexpr QLatin1String confirm_password {"confirm_password"};
// Inside a method of a QObject subclass a bare `connect` means QObject::connect, since class
// members are found before namespace names. Write `text::connect` there to reach the key.
inline constexpr QLatin1String connect {"connect"};
inline constexpr QLatin1String continue_watching {"continue_watching"};
inline constexpr QLatin1String current_password_does_not_match {"current_password_does_not_match"};
inline constexpr QLatin1String current_password_is_required {"current_password_is_required"};
// Underscore for the same reason as `auto_`: `default` and `delete` are keywords, while the key
// texts stay bare.
inline constexpr QLatin1String default_ {"default"};
inline constexpr QLatin1String delete_ {"delete"};
inline constexpr QLatin1String device_key {"device_key"};
inline constexpr QLatin1String director {"director"};
inline constexpr QLatin1String favorites {"favorites"};
inline constexpr QLatin1String general {"general"};
inline constexpr QLatin1String hide_live_categories {"hide_live_categories"};
inline constexpr QLatin1String hide_series_categories {"hide_series_categories"};
inline constexpr QLatin1String hide_vod_categories {"hide_vod_categories"};
inline constexpr QLatin1String length {"length"};
inline constexpr QLatin1String live_channels {"live_channels"};
inline constexpr QLatin1String live_tv {"live_tv"};
inline constexpr QLatin1String mac_address {"mac_address"};
inline constexpr QLatin1String movies {"movies"};
// Shares its English word, "Password", with the key `password`. The two stay separate keys so that
// a language can word them differently, and the shown text cannot tell which key it came from.
inline constexpr QLatin1String new_password {"new_password"};
inline constexpr QLatin1String new_password_is_required {"new_password_is_required"};
inline constexpr QLatin1String no_audio_track_exists {"no_audio_track_exists"};
inline constexpr QLatin1String no_subtitles_exists {"no_subtitles_exists"};
inline constexpr QLatin1String off {"off"};
inline constexpr QLatin1String ok {"ok"};
inline constexpr QLatin1String parent_account_password_changed {"parent_account_password_changed"};
inline constexpr QLatin1String parent_control {"parent_control"};
inline constexpr QLatin1String password {"password"};
inline constexpr QLatin1String password_confirm_is_required {"password_confirm_is_required"};
inline constexpr QLatin1String password_not_match {"password_not_match"};
inline constexpr QLatin1String playing_now {"playing_now"};
inline constexpr QLatin1String playlist {"playlist"};
inline constexpr QLatin1String playlist_name {"playlist_name"};
// This key and the next spell it "playlsit", while `playlist` and `playlist_name` above use the
// usual spelling. A search and replace across the group would break one pair or the other.
inline constexpr QLatin1String playlsit_description {"playlsit_description"};
inline constexpr QLatin1String playlsit_title {"playlsit_title"};
inline constexpr QLatin1String recently_viewed {"recently_viewed"};
inline constexpr QLatin1String release_date {"release_date"};
inline constexpr QLatin1String remove_favorite {"remove_favorite"};
inline constexpr QLatin1String replay {"replay"};
// Both unusual spellings, "plyaback" and "ast", belong to the key. Its English text is worded as a
// question and carries its own question mark, so a caller need not add one.
inline constexpr QLatin1String resume_plyaback_from_ast_position {"resume_plyaback_from_ast_position"};
inline constexpr QLatin1String save {"save"};
inline constexpr QLatin1String search {"search"};
inline constexpr QLatin1String season {"season"};
// The three `select_lock_` keys say "lock", but their English texts ask which categories to hide.
// Go by the row in `words`, not by the key, to know what the user reads.
inline constexpr QLatin1String select_lock_channel_category {"select_lock_channel_category"};
inline constexpr QLatin1String select_lock_movie_category {"select_lock_movie_category"};
inline constexpr QLatin1String select_lock_series_category {"select_lock_series_category"};
inline constexpr QLatin1String series {"series"};
inline constexpr QLatin1String settings {"settings"};
inline constexpr QLatin1String sort_ty {"sort_ty"};
inline constexpr QLatin1String stream_format {"stream_format"};
inline constexpr QLatin1String subtitle {"subtitle"};
// Not a duplicate of `subtitle_settings`: the singular and the plural are two keys, each with its
// own row, and comparison is exact, so neither stands in for the other.
inline constexpr QLatin1String subtitle_setting {"subtitle_setting"};
inline constexpr QLatin1String subtitle_settings {"subtitle_settings"};
inline constexpr QLatin1String subtitle_size {"subtitle_size"};
inline constexpr QLatin1String theme {"theme"};
inline constexpr QLatin1String user_account {"user_account"};
inline constexpr QLatin1String user_name {"user_name"};
inline constexpr QLatin1String watch_movie {"watch_movie"};
inline constexpr QLatin1String watch_trailer {"watch_trailer"};
inline constexpr QLatin1String xd {"xd"};

// Each key with the English word shown while the selected language has none.
struct Word {
    // A view, not a copy: it points at the same literal as the constant above, so changing the
    // constant's text changes the row with it.
    QLatin1String key;
    // Also a view of a string literal, which lives as long as the program, so it can be handed out
    // without copying or ownership.
    QLatin1String english;
};

// The size is written by hand and must equal the number of rows, now 75, one for each constant. A
// row too many does not compile. A row too few does: the last element would be left with an empty
// key and an empty word, and an empty key passed to `english()` would match it. Rows follow the
// order of the constants, which makes a forgotten one easy to spot, though the lookup does not
// depend on that order.
inline constexpr std::array<Word, 75> words {{
    Word {add_favorite, QLatin1String("Add Favorite")},
    Word {all, QLatin1String("ALL")},
    Word {audio_track, QLatin1String("Audio Track")},
    Word {auto_, QLatin1String("Auto")},
    Word {cancel, QLatin1String("Cancel")},
    Word {cast, QLatin1String("Cast")},
    Word {catch_up_categoreis, QLatin1String("Catch Up Categories")},
    Word {change_language, QLatin1String("Change Language")},
    Word {change_playlist, QLatin1String("Change Playlist")},
    Word {change_theme, QLatin1String("Change Theme")},
    Word {clear, QLatin1String("Clear")},
    Word {clear_cache, QLatin1String("Clear Cache")},
    Word {clear_movie_watch_list, QLatin1String("Clear Movie Watch List")},
    Word {clear_series_watch_list, QLatin1String("Clear Series Watch List")},
    Word {clear_watch_lists, QLatin1String("Clear Watch Lists")},
    Word {confirm_password, QLatin1String("Confirm Password")},
    Word {connect, QLatin1String("Connect")},
    Word {continue_watching, QLatin1String("Continue Watching")},
    Word {current_password_does_not_match, QLatin1String("Current password does not match")},
    Word {current_password_is_required, QLatin1String("Please enter your current password")},
    Word {default_, QLatin1String("Default")},
    Word {delete_, QLatin1String("Delete")},
    Word {device_key, QLatin1String("Device Key")},
    Word {director, QLatin1String("Director")},
    Word {favorites, QLatin1String("Favorites")},
    Word {general, QLatin1String("General")},
    Word {hide_live_categories, QLatin1String("Hide Live Categories")},
    Word {hide_series_categories, QLatin1String("Hide Series Categories")},
    Word {hide_vod_categories, QLatin1String("Hide Vod Categories")},
    Word {length, QLatin1String("Length")},
    Word {live_channels, QLatin1String("Live Channels")},
    Word {live_tv, QLatin1String("Live TV")},
    Word {mac_address, QLatin1String("Mac Address")},
    Word {movies, QLatin1String("Movies")},
    Word {new_password, QLatin1String("Password")},
    Word {new_password_is_required, QLatin1String("Please enter a new password")},
    Word {no_audio_track_exists, QLatin1String("No Audio Track exists")},
    Word {no_subtitles_exists, QLatin1String("No Subtitles exists")},
    Word {off, QLatin1String("Off")},
    Word {ok, QLatin1String("OK")},
    Word {parent_account_password_changed, QLatin1String("Your parent account password changed successfully")},
    Word {parent_control, QLatin1String("Parent control")},
    Word {password, QLatin1String("Password")},
    Word {password_confirm_is_required, QLatin1String("\"PIN code is required")},
    Word {password_not_match, QLatin1String("Password does not match")},
    Word {playing_now, QLatin1String("Playing")},
    Word {playlist, QLatin1String("Playlist")},
    Word {playlist_name, QLatin1String("Playlist Name")},
    Word {playlsit_description,
          QLatin1String("Disclamimer: QIRO PLAYER is a general media player and it doesn not include any content. You have to provide you "
                        "own content. QIRO PLAYER is not responsible for the content you use in the app")},
    Word {playlsit_title, QLatin1String("QIRO PLAYER doesn't sell playlists or subscriptions")},
    Word {recently_viewed, QLatin1String("Recently Viewed")},
    Word {release_date, QLatin1String("Release Date")},
    Word {remove_favorite, QLatin1String("Remove Favorite")},
    Word {replay, QLatin1String("Replay")},
    Word {resume_plyaback_from_ast_position, QLatin1String("Resume playback from last position?")},
    Word {save, QLatin1String("Save")},
    Word {search, QLatin1String("Search")},
    Word {season, QLatin1String("Season")},
    Word {select_lock_channel_category, QLatin1String("Selct TV Categories you want to hide")},
    Word {select_lock_movie_category, QLatin1String("Selct Movie Categories you want to hide")},
    Word {select_lock_series_category, QLatin1String("Selct Series Categories you want to hide")},
    Word {series, QLatin1String("Series")},
    Word {settings, QLatin1String("Settings")},
    Word {sort_ty, QLatin1String("Sort By")},
    Word {stream_format, QLatin1String("Stream Format")},
    Word {subtitle, QLatin1String("Subtitle")},
    Word {subtitle_setting, QLatin1String("Subtile Setting")},
    Word {subtitle_settings, QLatin1String("Subtitle Settings")},
    Word {subtitle_size, QLatin1String("Subtitle Size")},
    Word {theme, QLatin1String("Theme")},
    Word {user_account, QLatin1String("User Account")},
    Word {user_name, QLatin1String("Username")},
    Word {watch_movie, QLatin1String("Watch Movie")},
    Word {watch_trailer, QLatin1String("Watch Trailer")},
    Word {xd, QLatin1String("XC")},
}};

// The English word of a key (the key itself for a key not listed).
inline QLatin1String english(QLatin1String key)
{
    // A plain scan, at most 75 comparisons, each by length and bytes and so case-sensitive.
    // "sort_ty" matches the 64th row and gives "Sort By"; "Sort_ty" matches none. The first match
    // wins, so a second row with the same key would never be reached.
    for (const Word& w : words)
        if (w.key == key)
            return w.english;
    // An unknown key shows up on screen as its own text instead of a blank. Unlike a word from the
    // table, this result points at the caller's characters, so it is valid only as long as they
    // are: a key viewing a temporary buffer must not be kept after that buffer is gone.
    return key;
}

} // namespace qiro::text
