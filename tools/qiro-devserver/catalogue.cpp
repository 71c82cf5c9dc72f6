// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalogue.h"

#include "common/base64.h"

#include <ctime>

namespace devserver {

namespace {

// Builds a demo catalogue from three counts and renders it in the forms clients ask for.
// `generate` fills the JSON lists of categories, channels, movies and series, and beside them a
// typed table of series with their episodes. The remaining methods are const: the detail, XMLTV
// and playlist ones read what `generate` stored, so it must run first. Entries derive from their
// index with no random source, so equal sizes and base URLs give equal catalogues. The guides
// depend on the passed time as well, and both of their forms draw titles from one function, so
// they agree.
const char* kWordsA[] = {"Silent",   "Crimson",  "Golden", "Hidden",  "Last",   "Broken", "Electric", "Distant", "Frozen", "Wild",
                         "Midnight", "Northern", "Lost",   "Burning", "Secret", "Iron",   "Velvet",   "Hollow",  "Neon",   "Paper"};
const char* kWordsB[] = {"River",      "Harbor", "Kingdom",  "Signal", "Garden",  "Horizon", "Empire",  "Voyage",  "Circuit", "Orchard",
                         "Lighthouse", "Canyon", "Frontier", "Meadow", "Station", "Citadel", "Archive", "Compass", "Tide",    "Summit"};
const char* kChannelWords[] = {"News", "Sports", "Music", "Kids", "Movies", "Nature", "Travel", "Science", "Comedy", "Weather"};
const char* kLiveCats[] = {"News", "Sports", "Music", "Kids", "Documentary", "Entertainment"};
const char* kVodCats[] = {"Action", "Drama", "Comedy", "Science Fiction", "Thriller", "Animation", "Romance", "Horror"};
const char* kSeriesCats[] = {"Crime", "Fantasy", "Sitcom", "Mystery", "Reality"};

// The first word follows `i % 20`; the second is shifted by one more after each run of 20, so the
// first 400 titles are distinct pairs. Index 0 gives "Silent River", 1 gives "Crimson Voyage" and
// 20 gives "Silent Harbor". At 400 the pairs start over and a number keeps them apart: "Silent
// River 2".
std::string title(int i)
{
    return std::string(kWordsA[i % 20]) + " " + kWordsB[(i / 20 + i * 7) % 20] + (i >= 400 ? " " + std::to_string(i / 400 + 1) : "");
}

// The ids are consecutive from `firstId` and stored as strings. The pointer carries no length, so
// `count` must not exceed the size of the array passed in.
Json categories(const char* const* names, int count, int firstId)
{
    Json a = Json::array();
    for (int i = 0; i < count; ++i)
        a.push_back(Json {{"category_id", std::to_string(firstId + i)}, {"category_name", names[i]}, {"parent_id", 0}});
    return a;
}

} // namespace

std::string base64(const std::string& text) { return tools::toBase64(text); }

Catalogue Catalogue::generate(const CatalogueSize& size, const std::string& baseUrl)
{
    Catalogue c;
    // The three ranges stay apart: 1 to 6, 11 to 18 and 21 to 25. The counts and first ids here
    // must match the `1 + i % 6`, `11 + i % 8` and `21 + i % 5` used below; otherwise entries
    // point to categories that do not exist.
    c.liveCategories = categories(kLiveCats, 6, 1);
    c.vodCategories = categories(kVodCats, 8, 11);
    c.seriesCategories = categories(kSeriesCats, 5, 21);

    // Set to an array before the loop, so a size of zero is sent as [] and not as null.
    c.liveStreams = Json::array();
    for (int i = 0; i < size.channels; ++i) {
        const int id = 101 + i;
        // Ten channel words share a number before it rises, and each seventh channel is marked HD:
        // index 0 is "News 1 HD", 7 is "Science 1 HD" and 10 is "News 2".
        const std::string name = std::string(kChannelWords[i % 10]) + " " + std::to_string(i / 10 + 1) + (i % 7 == 0 ? " HD" : "");
        // `category_id` is a string while `category_ids` holds numbers, and both must name the
        // same category. Each third channel, from index 0 on, has an archive of 3 days; `m3u`
        // reads both archive fields, so they must change together.
        Json o {{"num", i + 1},
                {"name", name},
                {"stream_type", "live"},
                {"stream_id", id},
                {"stream_icon", baseUrl + "/logo/channel/" + std::to_string(id) + ".png"},
                {"epg_channel_id", "ch" + std::to_string(id) + ".qiro"},
                {"added", std::to_string(1700000000 + i * 60)},
                {"is_adult", "0"},
                {"category_id", std::to_string(1 + i % 6)},
                {"category_ids", Json::array({1 + i % 6})},
                {"custom_sid", nullptr},
                {"tv_archive", i % 3 == 0 ? 1 : 0},
                {"direct_source", ""},
                {"tv_archive_duration", i % 3 == 0 ? 3 : 0}};
        c.liveStreams.push_back(std::move(o));
    }

    c.vodStreams = Json::array();
    for (int i = 0; i < size.movies; ++i) {
        const int id = 2001 + i;
        Json rating;
        // The rating changes its JSON type from movie to movie, so a client meets them all:
        // decimal text, integer, empty text, floating point and null. Index 5 gives the text "6.5"
        // (5 + 5 % 4, then 5 % 10), index 1 the integer 6, and index 8 the number 7.5.
        switch (i % 5) {
        case 0: rating = std::to_string(5 + i % 4) + "." + std::to_string(i % 10); break;
        case 1: rating = 5 + i % 5; break;
        case 2: rating = ""; break;
        case 3: rating = 6.5 + (i % 3) * 0.5; break;
        default: rating = nullptr; break;
        }
        // The extension is more than a label: `m3u` puts it into the movie's address and `vodInfo`
        // repeats it. Indexes 3, 7, 11 and so on are mkv, the others mp4.
        Json o {{"num", i + 1},
                {"name", title(i)},
                {"stream_type", "movie"},
                {"stream_id", id},
                {"stream_icon", baseUrl + "/logo/movie/" + std::to_string(id) + ".jpg"},
                {"rating", rating},
                {"rating_5based", 3.5},
                {"added", std::to_string(1690000000 + i * 3600)},
                {"is_adult", "0"},
                {"category_id", std::to_string(11 + i % 8)},
                {"category_ids", Json::array({11 + i % 8})},
                {"container_extension", i % 4 == 3 ? "mkv" : "mp4"},
                {"custom_sid", ""},
                {"direct_source", ""},
                {"trailer", i % 2 ? "dQw4w9WgXcQ" : ""}};
        c.vodStreams.push_back(std::move(o));
    }

    c.seriesList = Json::array();
    // Runs on across seasons and series without a restart, because an episode's address carries
    // only this id and not its series.
    int episodeId = 50001;
    for (int i = 0; i < size.series; ++i) {
        Series s;
        s.id = 301 + i;
        // Steps through the titles by three, so series 0 is "The Crimson Voyage" and series 1 is
        // built from title 4.
        s.name = "The " + title(i * 3 + 1);
        s.categoryId = std::to_string(21 + i % 5);
        s.seasons = 1 + i % 3;
        // A season has 3 to 5 episodes. Series 0 has one season of 3 + 1 = 4, ids 50001 to 50004;
        // series 1 has seasons of 5 and 3, ids 50005 to 50012. Season and episode numbers stay
        // below 10, which the fixed "S0" and "E0" in the titles rely on.
        for (int season = 1; season <= s.seasons; ++season)
            for (int e = 1; e <= 3 + (i + season) % 3; ++e)
                s.episodes.push_back({episodeId++, season, e, s.name + " - S0" + std::to_string(season) + "E0" + std::to_string(e)});
        // The rating alternates between number and text. The month is 1 to 9, so the "0" written
        // before it gives a valid two-digit month.
        Json o {{"num", i + 1},
                {"name", s.name},
                {"series_id", s.id},
                {"cover", baseUrl + "/logo/series/" + std::to_string(s.id) + ".jpg"},
                {"plot", "A story of " + title(i) + "."},
                {"cast", "Ada Lovelace, Alan Turing"},
                {"director", "Grace Hopper"},
                {"genre", kSeriesCats[i % 5]},
                {"releaseDate", std::to_string(2015 + i % 9) + "-0" + std::to_string(1 + i % 9) + "-15"},
                {"last_modified", std::to_string(1700000000 + i)},
                {"rating", i % 2 ? Json(std::to_string(6 + i % 4)) : Json(7 + i % 3)},
                {"rating_5based", 3.5},
                {"backdrop_path", Json::array()},
                {"youtube_trailer", i % 3 ? "" : "dQw4w9WgXcQ"},
                {"episode_run_time", "45"},
                {"category_id", s.categoryId},
                {"category_ids", Json::array({21 + i % 5})}};
        c.seriesList.push_back(std::move(o));
        // The JSON entry has already copied what it needs from `s`, so `s` can be moved away last.
        // Both lists receive the same id in the same turn and so stay in step.
        c.series.push_back(std::move(s));
    }
    return c;
}

// Finds the movie by a linear search and copies name, trailer, rating, category and extension from
// its list entry, so that the detail answer agrees with the list.
Json Catalogue::vodInfo(int id, const std::string& baseUrl) const
{
    for (const auto& m : vodStreams) {
        // Reading a missing key from a const JSON object is undefined in this library, so the keys
        // used here must be ones `generate` writes into each movie.
        if (m["stream_id"].get<int>() != id)
            continue;
        const std::string name = m["name"];
        return Json {{"info",
                      {{"movie_image", baseUrl + "/logo/movie/" + std::to_string(id) + ".jpg"},
                       {"cover_big", baseUrl + "/logo/movie/" + std::to_string(id) + "-big.jpg"},
                       {"tmdb_id", std::to_string(1000 + id)},
                       {"name", name},
                       {"description", "An original demo film: " + name + ", drawn as a test pattern."},
                       {"youtube_trailer", m["trailer"]},
                       {"releasedate", "2021-05-14"},
                       {"cast", "Ada Lovelace, Alan Turing, Grace Hopper"},
                       {"director", "Margaret Hamilton"},
                       {"genre", "Demo"},
                       {"duration_secs", 10},
                       {"duration", "00:00:10"},
                       {"rating", m["rating"]}}},
                     {"movie_data",
                      {{"stream_id", id},
                       {"name", name},
                       {"added", m["added"]},
                       {"category_id", m["category_id"]},
                       {"container_extension", m["container_extension"]}}}};
    }
    return Json::array(); // what real servers answer for an unknown id
}

// Searches the typed `series` table and not `seriesList`, since only the former holds the
// episodes. The answer groups them by season, in an object whose keys are the season numbers as
// text.
Json Catalogue::seriesInfo(int id, const std::string& baseUrl) const
{
    for (const auto& s : series) {
        if (s.id != id)
            continue;
        Json seasons = Json::array();
        Json episodes = Json::object();
        for (int season = 1; season <= s.seasons; ++season) {
            // The season id appends the season digit to the series id: season 2 of series 301 is
            // 3012. This stays unique, and the date valid, while a series has fewer than ten
            // seasons.
            seasons.push_back(
                Json {{"air_date", "2020-0" + std::to_string(season) + "-01"},
                      {"episode_count", 0},
                      {"id", s.id * 10 + season},
                      {"name", "Season " + std::to_string(season)},
                      {"overview", ""},
                      {"season_number", season},
                      {"cover", baseUrl + "/logo/series/" + std::to_string(s.id) + "-s" + std::to_string(season) + ".jpg"},
                      {"cover_big", baseUrl + "/logo/series/" + std::to_string(s.id) + "-s" + std::to_string(season) + "-big.jpg"}});
            Json list = Json::array();
            // Filters the series' full episode list once per season. The list was filled in
            // ascending order, so the episodes of a season come out in order too.
            for (const auto& e : s.episodes) {
                if (e.season != season)
                    continue;
                // Odd episode numbers are sent as numbers and even ones as text: 1, "2", 3.
                list.push_back(Json {{"id", std::to_string(e.id)},
                                     {"episode_num", e.number % 2 ? Json(e.number) : Json(std::to_string(e.number))},
                                     {"title", e.title},
                                     {"container_extension", "mp4"},
                                     {"info",
                                      {{"movie_image", baseUrl + "/logo/episode/" + std::to_string(e.id) + ".jpg"},
                                       {"plot", "Episode " + std::to_string(e.number) + "."},
                                       {"duration_secs", 10},
                                       {"duration", "00:00:10"}}},
                                     {"custom_sid", ""},
                                     {"added", std::to_string(1700000000 + e.id)},
                                     {"season", season},
                                     {"direct_source", ""}});
            }
            // Fills in the zero written above, now that the episodes are counted. It must come
            // before the next line, which moves the list away.
            seasons.back()["episode_count"] = list.size();
            episodes[std::to_string(season)] = std::move(list);
        }
        return Json {{"seasons", seasons},
                     {"info",
                      {{"name", s.name},
                       {"cover", baseUrl + "/logo/series/" + std::to_string(s.id) + ".jpg"},
                       {"plot", "A demo series in " + std::to_string(s.seasons) + " seasons."},
                       {"cast", "Ada Lovelace, Alan Turing"},
                       {"director", "Grace Hopper"},
                       {"genre", "Demo"},
                       {"releaseDate", "2020-01-01"},
                       {"rating", "7"},
                       {"youtube_trailer", ""},
                       {"episode_run_time", "45"},
                       {"category_id", s.categoryId}}},
                     {"episodes", episodes}};
    }
    // An unknown id keeps the three keys but with empty arrays, so `episodes` is an array here and
    // an object in a found series.
    return Json {{"info", Json::array()}, {"episodes", Json::array()}, {"seasons", Json::array()}};
}

// Gives `guide` and `xmltv` the same title for the same channel and slot. Channel 101 in slot 0 is
// "Crimson Signal" (101 % 20 = 1, 303 % 20 = 3). Both words advance with the slot, so slots 20 to
// 23 repeat the titles of slots 0 to 3.
std::string programmeName(int streamId, int slot)
{
    return std::string(kWordsA[(streamId + slot) % 20]) + " " + kWordsB[(streamId * 3 + slot) % 20];
}

namespace {

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again.
// Apostrophes stay as they are, which is valid because the attributes written here use double
// quotes.
std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Formats seconds since the epoch as UTC, which the fixed +0000 states; 0 gives "19700101000000
// +0000". `gmtime` returns shared storage, so calls from several threads need a lock around them.
std::string xmltvTime(long long t)
{
    std::time_t s = t;
    char b[32];
    std::strftime(b, sizeof b, "%Y%m%d%H%M%S +0000", std::gmtime(&s));
    return b;
}

} // namespace

std::string Catalogue::xmltv(long long now) const
{
    // The same programmes as the Xtream guide of each channel, for the M3U playlist's header.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"qiro-devserver\">\n";
    for (const auto& ch : liveStreams)
        out += "  <channel id=\"" + xmlEscaped(ch["epg_channel_id"].get<std::string>()) + "\"><display-name>"
            + xmlEscaped(ch["name"].get<std::string>()) + "</display-name></channel>\n";
    const long long hour = 3600;
    // Rounds down to the hour and goes back six. For 100000 that is (27 - 6) * 3600 = 75600, so
    // the 24 slots cover 75600 to 162000 and slot 6, from 97200 to 100800, holds the current time.
    const long long first = (now / hour - 6) * hour;
    // A second pass over the channels, because XMLTV wants the channel elements ahead of the
    // programmes.
    for (const auto& ch : liveStreams) {
        const int id = ch["stream_id"].get<int>();
        const std::string channel = xmlEscaped(ch["epg_channel_id"].get<std::string>());
        for (int slot = 0; slot < 24; ++slot) {
            const long long start = first + slot * hour;
            out += "  <programme start=\"" + xmltvTime(start) + "\" stop=\"" + xmltvTime(start + hour) + "\" channel=\"" + channel
                + "\"><title lang=\"en\">" + xmlEscaped(programmeName(id, slot)) + "</title><desc lang=\"en\">About "
                + xmlEscaped(programmeName(id, slot)) + ".</desc></programme>\n";
        }
    }
    out += "</tv>\n";
    return out;
}

// Uses the same window and slots as `xmltv`, so both guides show the same programmes. It works
// from the id alone and does not look the channel up. Titles and descriptions are sent in base64,
// the times both as UTC text and as seconds.
Json Catalogue::guide(int streamId, long long now) const
{
    Json listings = Json::array();
    const long long hour = 3600;
    const long long first = (now / hour - 6) * hour;
    for (int slot = 0; slot < 24; ++slot) {
        const long long start = first + slot * hour;
        const std::string name = programmeName(streamId, slot);
        std::time_t s = start, e = start + hour;
        char sb[32], eb[32];
        // Each `gmtime` result is formatted before the next call, which may overwrite it.
        std::strftime(sb, sizeof sb, "%Y-%m-%d %H:%M:%S", std::gmtime(&s));
        std::strftime(eb, sizeof eb, "%Y-%m-%d %H:%M:%S", std::gmtime(&e));
        // Ids stay unique within a channel because the slot is below 1000: 101000 to 101023. The
        // end of a slot is exclusive, so exactly one is playing: slot 6. Slots 0 to 5 have ended
        // and are flagged as archived, whatever the channel's own `tv_archive` says.
        listings.push_back(Json {{"id", std::to_string(streamId * 1000 + slot)},
                                 {"epg_id", std::to_string(streamId)},
                                 {"title", base64(name)},
                                 {"lang", "en"},
                                 {"start", sb},
                                 {"end", eb},
                                 {"description", base64("About " + name + ".")},
                                 {"channel_id", "ch" + std::to_string(streamId) + ".qiro"},
                                 {"start_timestamp", std::to_string(start)},
                                 {"stop_timestamp", std::to_string(start + hour)},
                                 {"now_playing", start <= now && now < start + hour ? 1 : 0},
                                 {"has_archive", start + hour <= now ? 1 : 0}});
    }
    return Json {{"epg_listings", listings}};
}

std::string Catalogue::m3u(const std::string& baseUrl, const std::string& user, const std::string& pass) const
{
    std::string out = "#EXTM3U x-tvg-url=\"" + baseUrl + "/epg.xml.gz\"\n";
    // `more` must start with a space, as it is joined to the attributes ahead of the comma; the
    // text after the comma is the title shown. Values are written unescaped, so they must not
    // contain double quotes.
    auto entry = [&](const std::string& tvgId, const std::string& name, const std::string& logo, const std::string& group,
                     const std::string& url, const std::string& more = {}) {
        out += "#EXTINF:-1 tvg-id=\"" + tvgId + "\" tvg-name=\"" + name + "\" tvg-logo=\"" + logo + "\" group-title=\"" + group + "\""
            + more + "," + name + "\n" + url + "\n";
    };
    // Compares ids as text, as both sides store them. An id without a category gives an empty
    // group title.
    auto groupOf = [](const Json& cats, const std::string& id) {
        for (const auto& c : cats)
            if (c["category_id"] == id)
                return c["category_name"].get<std::string>();
        return std::string();
    };
    const std::string creds = user + "/" + pass + "/";
    for (const auto& ch : liveStreams) {
        const std::string id = std::to_string(ch["stream_id"].get<int>());
        // The channels with an archive keep it as the Xtream account does, addressed by a template.
        std::string catchup;
        // The braces are written out literally, for the player to fill in. The server reads the
        // two resulting parameters back in `archiveRequest`.
        if (ch["tv_archive"] == 1)
            catchup = " catchup=\"default\" catchup-days=\"" + std::to_string(ch["tv_archive_duration"].get<int>()) + "\" catchup-source=\""
                + baseUrl + "/catchup/" + id + ".ts?utc={utc}&duration={duration}\"";
        entry(ch["epg_channel_id"], ch["name"], ch["stream_icon"], groupOf(liveCategories, ch["category_id"]),
              baseUrl + "/live/" + creds + id + ".ts", catchup);
    }
    for (const auto& m : vodStreams)
        entry("", m["name"], m["stream_icon"], groupOf(vodCategories, m["category_id"]),
              baseUrl + "/movie/" + creds + std::to_string(m["stream_id"].get<int>()) + "." + m["container_extension"].get<std::string>());
    // Walks the typed table, because the entries of `seriesList` carry no episodes.
    for (const auto& s : series)
        for (const auto& e : s.episodes) {
            char tag[16];
            std::snprintf(tag, sizeof tag, "S%02d E%02d", e.season, e.number);
            entry("", s.name + " " + tag, baseUrl + "/logo/episode/" + std::to_string(e.id) + ".jpg",
                  groupOf(seriesCategories, s.categoryId), baseUrl + "/series/" + creds + std::to_string(e.id) + ".mp4");
        }
    return out;
}

} // namespace devserver
