#pragma once

#include <QLatin1String>

#include <array>

// Text keys of the word tables, letter for letter as the playlist service's tables spell them.
namespace qiro::text {

inline constexpr QLatin1String add_favorite {"add_favorite"};
inline constexpr QLatin1String all {"all"};
inline constexpr QLatin1String audio_track {"audio_track"};
inline constexpr QLatin1String auto_ {"auto"};
inline constexpr QLatin1String cancel {"cancel"};
inline constexpr QLatin1String cast {"cast"};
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
inline constexpr QLatin1String connect {"connect"};
inline constexpr QLatin1String continue_watching {"continue_watching"};
inline constexpr QLatin1String current_password_does_not_match {"current_password_does_not_match"};
inline constexpr QLatin1String current_password_is_required {"current_password_is_required"};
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
inline constexpr QLatin1String playlsit_description {"playlsit_description"};
inline constexpr QLatin1String playlsit_title {"playlsit_title"};
inline constexpr QLatin1String recently_viewed {"recently_viewed"};
inline constexpr QLatin1String release_date {"release_date"};
inline constexpr QLatin1String remove_favorite {"remove_favorite"};
inline constexpr QLatin1String replay {"replay"};
inline constexpr QLatin1String resume_plyaback_from_ast_position {"resume_plyaback_from_ast_position"};
inline constexpr QLatin1String save {"save"};
inline constexpr QLatin1String search {"search"};
inline constexpr QLatin1String season {"season"};
inline constexpr QLatin1String select_lock_channel_category {"select_lock_channel_category"};
inline constexpr QLatin1String select_lock_movie_category {"select_lock_movie_category"};
inline constexpr QLatin1String select_lock_series_category {"select_lock_series_category"};
inline constexpr QLatin1String series {"series"};
inline constexpr QLatin1String settings {"settings"};
inline constexpr QLatin1String sort_ty {"sort_ty"};
inline constexpr QLatin1String stream_format {"stream_format"};
inline constexpr QLatin1String subtitle {"subtitle"};
inline constexpr QLatin1String subtitle_setting {"subtitle_setting"};
inline constexpr QLatin1String subtitle_settings {"subtitle_settings"};
inline constexpr QLatin1String subtitle_size {"subtitle_size"};
inline constexpr QLatin1String theme {"theme"};
inline constexpr QLatin1String user_account {"user_account"};
inline constexpr QLatin1String user_name {"user_name"};
inline constexpr QLatin1String watch_movie {"watch_movie"};
inline constexpr QLatin1String watch_trailer {"watch_trailer"};
inline constexpr QLatin1String xd {"xd"};

inline constexpr std::array<QLatin1String, 75> allKeys {
    add_favorite,
    all,
    audio_track,
    auto_,
    cancel,
    cast,
    catch_up_categoreis,
    change_language,
    change_playlist,
    change_theme,
    clear,
    clear_cache,
    clear_movie_watch_list,
    clear_series_watch_list,
    clear_watch_lists,
    confirm_password,
    connect,
    continue_watching,
    current_password_does_not_match,
    current_password_is_required,
    default_,
    delete_,
    device_key,
    director,
    favorites,
    general,
    hide_live_categories,
    hide_series_categories,
    hide_vod_categories,
    length,
    live_channels,
    live_tv,
    mac_address,
    movies,
    new_password,
    new_password_is_required,
    no_audio_track_exists,
    no_subtitles_exists,
    off,
    ok,
    parent_account_password_changed,
    parent_control,
    password,
    password_confirm_is_required,
    password_not_match,
    playing_now,
    playlist,
    playlist_name,
    playlsit_description,
    playlsit_title,
    recently_viewed,
    release_date,
    remove_favorite,
    replay,
    resume_plyaback_from_ast_position,
    save,
    search,
    season,
    select_lock_channel_category,
    select_lock_movie_category,
    select_lock_series_category,
    series,
    settings,
    sort_ty,
    stream_format,
    subtitle,
    subtitle_setting,
    subtitle_settings,
    subtitle_size,
    theme,
    user_account,
    user_name,
    watch_movie,
    watch_trailer,
    xd,
};

} // namespace qiro::text
