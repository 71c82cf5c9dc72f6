// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "m3u_parser.h"

#include "core/m3u/xmltv_guide.h"
#include "core/models/special_category.h"
#include "core/repositories/archive_address.h"

#include "core/util/text_arena.h"

#include "core/util/string_hash.h"

#include <QHash>

#include <thread>
#include <unordered_map>
#include <QStringDecoder>

#include <simdjson.h>

namespace qiro {

namespace {

constexpr std::string_view kExtinf = "#EXTINF:";
// More days than any archive keeps: a larger count is a typing error, not an archive.
constexpr int kMostArchiveDays = 3650;

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

std::string_view ltrim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// The attributes the player reads, found in one pass over the attribute="value" pairs of an
// EXTINF line (a name matches when it ends in the attribute, as "x-tvg-name" does in "tvg-name").
struct Attributes {
    std::string_view name, logo, group, tvgId;
    // Catch-up: the mode, the address template, and the archive's days under any of their names.
    std::string_view catchup, catchupSource, catchupDays, timeshift, tvgRec;
};

Attributes scanAttributes(std::string_view line)
{
    Attributes a;
    bool haveName = false, haveLogo = false, haveGroup = false;
    std::size_t pos = 0;
    while ((pos = line.find("=\"", pos)) != std::string_view::npos) {
        std::size_t keyStart = pos;
        while (keyStart > 0 && line[keyStart - 1] != ' ' && line[keyStart - 1] != '\t' && line[keyStart - 1] != '"')
            --keyStart;
        const std::string_view key = line.substr(keyStart, pos - keyStart);
        const std::size_t valueStart = pos + 2;
        const std::size_t valueEnd = line.find('"', valueStart);
        if (valueEnd == std::string_view::npos)
            break;
        const std::string_view value = line.substr(valueStart, valueEnd - valueStart);
        auto endsWith
            = [&key](std::string_view suffix) { return key.size() >= suffix.size() && key.substr(key.size() - suffix.size()) == suffix; };
        if (!haveName && endsWith("tvg-name")) {
            a.name = value;
            haveName = true;
        } else if (!haveLogo && endsWith("tvg-logo")) {
            a.logo = value;
            haveLogo = true;
        } else if (!haveGroup && endsWith("group-title")) {
            a.group = value;
            haveGroup = true;
        } else if (a.tvgId.empty() && endsWith("tvg-id")) {
            a.tvgId = value;
        } else if (a.catchup.empty() && (endsWith("catchup") || endsWith("catchup-type"))) {
            a.catchup = value;
        } else if (a.catchupSource.empty() && endsWith("catchup-source")) {
            a.catchupSource = value;
        } else if (a.catchupDays.empty() && endsWith("catchup-days")) {
            a.catchupDays = value;
        } else if (a.timeshift.empty() && endsWith("timeshift")) {
            a.timeshift = value;
        } else if (a.tvgRec.empty() && endsWith("tvg-rec")) {
            a.tvgRec = value;
        }
        pos = valueEnd + 1;
    }
    return a;
}

// The display name: the text after the first comma that is not inside double quotes (the
// attributes end there; the name itself may hold commas).
std::string_view displayName(std::string_view line)
{
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ',' && !quoted)
            return trim(line.substr(i + 1));
    }
    return {};
}

bool contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

std::string removeQuotes(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '"')
            out.push_back(c);
    return out;
}

// First "S" followed by two digits.
std::size_t seasonTagAt(std::string_view name)
{
    for (std::size_t i = 0; i + 2 < name.size(); ++i)
        if (name[i] == 'S' && name[i + 1] >= '0' && name[i + 1] <= '9' && name[i + 2] >= '0' && name[i + 2] <= '9')
            return i;
    return std::string_view::npos;
}

struct Entry {
    std::string_view info; // the EXTINF line after "#EXTINF:"
    std::string_view url; // first line after it that is neither empty nor a comment
    std::string_view userAgent, referrer; // HTTP options of its stream, when it names any
};

// The value of attribute `name`="…" in an EXTINF line (a name matches when it ends in `name`).
std::string_view attributeValue(std::string_view line, std::string_view name)
{
    std::size_t pos = 0;
    while ((pos = line.find(name, pos)) != std::string_view::npos) {
        const std::size_t after = pos + name.size();
        pos = after;
        if (line.substr(after, 2) != "=\"")
            continue;
        const std::size_t end = line.find('"', after + 2);
        if (end == std::string_view::npos)
            return {};
        return line.substr(after + 2, end - after - 2);
    }
    return {};
}

// An option line (#EXTVLCOPT:http-user-agent=… or #EXTVLCOPT:http-referrer=…) applied to `e`.
void applyOption(std::string_view option, Entry& e)
{
    constexpr std::string_view kAgent = "http-user-agent=", kReferrer = "http-referrer=";
    if (option.substr(0, kAgent.size()) == kAgent)
        e.userAgent = trim(option.substr(kAgent.size()));
    else if (option.substr(0, kReferrer.size()) == kReferrer)
        e.referrer = trim(option.substr(kReferrer.size()));
}

// Ids made here end up in the comma-joined lists of the playlist store (favourites, watched,
// hidden categories), where a comma would split them in two: it is written as this instead, the
// same on every reading of the playlist.
constexpr char kIdComma = ';';

// Categories in order of first appearance, found by group. Entries share a handful of groups, so
// the id text of each group is made once and shared by every record of it. The title is the group
// as written.
class CategoryIndex {
public:
    const QString& add(std::string_view group, CategoryList& list)
    {
        auto it = m_seen.find(group);
        if (it != m_seen.end())
            return it->second;
        const QString title = toQString(group);
        QString id = title;
        id.replace(QLatin1Char(','), QLatin1Char(kIdComma));
        list.push_back(CategoryModel::make(id, title));
        return m_seen.emplace(std::string(group), id).first->second;
    }

private:
    StringMap<QString> m_seen;
};

} // namespace

std::string_view decodePlaylistText(std::string_view raw, std::string& storage)
{
    auto starts = [&raw](std::string_view bom) { return raw.substr(0, bom.size()) == bom; };
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        QStringDecoder decoder(starts("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString text = decoder(QByteArrayView(raw.data() + 2, static_cast<qsizetype>(raw.size() - 2)));
        storage = text.toStdString();
        return storage;
    }
    if (starts("\xEF\xBB\xBF"))
        raw.remove_prefix(3);
    if (simdjson::validate_utf8(raw.data(), raw.size()))
        return raw;
    storage = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())).toStdString();
    return storage;
}

namespace {

// What one entry becomes, made independently of every other entry (so halves of a large playlist
// are read side by side); categories and series grouping follow in playlist order afterwards.
struct ParsedEntry {
    enum class Kind { Skipped, NoUrl, NoSeasonTag, Channel, Movie, Episode } kind = Kind::Skipped;
    std::string category;
    std::shared_ptr<ChannelModel> channel;
    std::shared_ptr<ContentModel> movie;
    std::shared_ptr<EpisodModel> episode;
    std::string_view name;
    std::string_view seriesTitle;
    std::string seriesId;
    std::string_view tvgId; // a channel's guide id
};

const QString& unknownText()
{
    static const QString s = QStringLiteral("Unknown");
    return s;
}

QString titleOf(std::string_view name) { return name.empty() ? unknownText() : toQString(name); }

// An entry's archive: its days from the first of catchup-days, timeshift and tvg-rec that is a
// whole number from 1 to ten years (others say nothing); it counts as an archive once it has days
// and a mode (or only a template, which reads as the default mode) the player can address.
void readCatchup(const Attributes& attrs, ChannelModel& c)
{
    if (attrs.catchup.empty() && attrs.catchupSource.empty() && attrs.catchupDays.empty() && attrs.timeshift.empty()
        && attrs.tvgRec.empty())
        return;
    c.catchupMode = toQString(attrs.catchup);
    c.catchupSource = toQString(attrs.catchupSource);
    for (const std::string_view text : {attrs.catchupDays, attrs.timeshift, attrs.tvgRec}) {
        bool ok = false;
        const int days = toQString(trim(text)).toInt(&ok);
        if (ok && days >= 1 && days <= kMostArchiveDays) {
            c.archiveDays = days;
            break;
        }
    }
    c.tvArchive = c.archiveDays > 0 && knownCatchupMode(catchupModeOf(c));
}

void readEntry(const Entry& e, std::size_t index, const M3uMarks& marks, ParsedEntry& out)
{
    static const QString kTs = QStringLiteral("ts");
    static const QString kMp4 = QStringLiteral("mp4");
    static const QString kNoRating = QStringLiteral("0.0");

    if (e.url.empty()) {
        out.kind = ParsedEntry::Kind::NoUrl;
        return;
    }
    if (!contains(e.url, "http:") && !contains(e.url, "https:"))
        return; // rtmp, rtsp, mms and other streams the player does not open from a playlist

    const Attributes attrs = scanAttributes(e.info);
    std::string_view name = attrs.name.empty() ? displayName(e.info) : attrs.name;
    std::string_view group = attrs.group.empty() ? std::string_view("Uncategorized") : attrs.group;
    const std::string_view url = e.url;
    const QString id = QString::number(index);
    out.name = name;

    const bool isMovie = contains(url, "/movie/") || contains(url, "vod") || contains(url, "=movie") || contains(url, "==movie==");
    if (isMovie) {
        auto m = makeRecord<ContentModel>();
        m->id = id;
        m->title = titleOf(name);
        m->icon = RecordText::fromUtf8(attrs.logo);
        m->rating = kNoRating;
        m->addedAt = RecordText::fromUtf8("0");
        m->m3uUrl = RecordText::fromUtf8(url);
        m->liked = marks.favoriteMovies.contains(id);
        m->watched = marks.watchedMovies.contains(id);
        out.kind = ParsedEntry::Kind::Movie;
        out.category = std::string(group);
        out.movie = std::move(m);
        return;
    }
    out.category = removeQuotes(group.substr(0, group.find(',')));
    if (!contains(url, "/series/")) {
        auto c = makeRecord<ChannelModel>();
        c->id = id;
        c->title = titleOf(name);
        c->icon = RecordText::fromUtf8(attrs.logo);
        c->extension = kTs;
        c->m3uUrl = RecordText::fromUtf8(url);
        readCatchup(attrs, *c);
        out.tvgId = attrs.tvgId;
        c->liked = marks.favoriteChannels.contains(id);
        c->watched = marks.watchedChannels.contains(id);
        out.kind = ParsedEntry::Kind::Channel;
        out.channel = std::move(c);
        return;
    }

    // A series episode: "Title S02 E05" names the series, the season and the episode.
    const std::size_t tag = seasonTagAt(name);
    if (tag == std::string_view::npos) {
        out.kind = ParsedEntry::Kind::NoSeasonTag;
        return;
    }
    out.seriesTitle = name.substr(0, tag);
    for (char c : out.seriesTitle)
        if (c != ' ' && c != '-')
            out.seriesId.push_back(c == ',' ? kIdComma : c);
    std::string_view digits = name.substr(tag + 1, 2);
    while (!digits.empty() && digits.front() == '0')
        digits.remove_prefix(1);
    auto ep = makeRecord<EpisodModel>();
    ep->id = id;
    ep->title = toQString(name);
    ep->icon = RecordText::fromUtf8(attrs.logo);
    ep->season = toQString(digits);
    ep->extension = kMp4;
    ep->m3uUrl = RecordText::fromUtf8(url);
    out.kind = ParsedEntry::Kind::Episode;
    out.episode = std::move(ep);
}

} // namespace

M3uParseResult parseM3u(std::string_view text, const M3uMarks& marks, const SpecialTitles& titles)
{
    M3uParseResult result;
    CatalogueLists& out = result.lists;
    // The texts made while the lists are put together (categories, series) share blocks too.
    TextArena arena;
    TextArena::Scope inArena(arena);

    // Split into entries: every line that starts with #EXTINF: (any duration) opens one; the stream
    // URL is the first later line of it that is neither empty nor a comment or option line.
    // Stream options (#EXTVLCOPT) belong to the entry whose URL has not come yet; written before
    // an entry's #EXTINF line, they wait for it.
    constexpr std::string_view kOption = "#EXTVLCOPT:";
    std::vector<Entry> entries;
    entries.reserve(text.size() / 150);
    Entry pendingOptions;
    bool open = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        const std::string_view line = ltrim(raw);
        if (line.substr(0, kExtinf.size()) == kExtinf) {
            std::string_view info = line.substr(kExtinf.size());
            if (!info.empty() && info.back() == '\r')
                info.remove_suffix(1);
            Entry e {info, {}, pendingOptions.userAgent, pendingOptions.referrer};
            pendingOptions = {};
            if (contains(info, "user-agent=\"") || contains(info, "referrer=\"")) {
                if (const auto ua = attributeValue(info, "user-agent"); !ua.empty())
                    e.userAgent = ua;
                if (const auto ref = attributeValue(info, "referrer"); !ref.empty())
                    e.referrer = ref;
            }
            entries.push_back(e);
            open = true;
            continue;
        }
        if (line.substr(0, kOption.size()) == kOption) {
            std::string_view option = trim(line.substr(kOption.size()));
            applyOption(option, open && entries.back().url.empty() ? entries.back() : pendingOptions);
            continue;
        }
        if (!open || !entries.back().url.empty())
            continue;
        const std::string_view t = trim(line);
        if (!t.empty() && t.front() != '#')
            entries.back().url = t;
    }
    result.entries = static_cast<int>(entries.size());
    result.guideUrls = guideUrlsOf(text);
    for (const Entry& e : entries)
        if (!e.url.empty() && (!e.userAgent.empty() || !e.referrer.empty()))
            result.headers.insert(QString::fromUtf8(e.url.data(), static_cast<qsizetype>(e.url.size())),
                                  StreamHeaders {QString::fromUtf8(e.userAgent.data(), static_cast<qsizetype>(e.userAgent.size())),
                                                 QString::fromUtf8(e.referrer.data(), static_cast<qsizetype>(e.referrer.size()))});

    // Read the entries, a large playlist in two halves on two threads.
    std::vector<ParsedEntry> parsed(entries.size());
    auto readRange = [&](std::size_t from, std::size_t to) {
        // The records' texts share large blocks instead of one heap block each.
        TextArena arena;
        TextArena::Scope inArena(arena);
        for (std::size_t i = from; i < to; ++i)
            readEntry(entries[i], i, marks, parsed[i]);
    };
    if (entries.size() > 4000) {
        const std::size_t half = entries.size() / 2;
        std::thread second(readRange, half, entries.size());
        readRange(0, half);
        second.join();
    } else {
        readRange(0, entries.size());
    }

    // In playlist order: categories by first appearance, and episodes grouped into series while
    // they follow each other.
    static const QString kSeason = QStringLiteral("Season ");
    static const QString kNoRating = QStringLiteral("0.0");
    CategoryIndex liveIndex, movieIndex, seriesIndex;
    SeasonList currentSeasons;
    EpisodList currentEpisods;
    auto closeSeries = [&] {
        if (out.series.isEmpty())
            return;
        out.series.back()->seasons = currentSeasons;
        out.series.back()->episods = currentEpisods;
    };
    out.channels.reserve(static_cast<qsizetype>(entries.size()));
    for (std::size_t index = 0; index < parsed.size(); ++index) {
        ParsedEntry& p = parsed[index];
        switch (p.kind) {
        case ParsedEntry::Kind::Skipped: break;
        case ParsedEntry::Kind::NoUrl:
            result.diagnostics << QStringLiteral("parsing m3u error %1, no stream URL after the #EXTINF line").arg(index);
            break;
        case ParsedEntry::Kind::NoSeasonTag:
            result.diagnostics
                << QStringLiteral("parsing m3u error %1, no season tag (S01...) in the name \"%2\"").arg(index).arg(toQString(p.name));
            break;
        case ParsedEntry::Kind::Channel:
            p.channel->categoryId = liveIndex.add(p.category, out.channelCategories);
            if (!result.guideUrls.isEmpty())
                result.guideChannels.push_back({p.channel->id, toQString(p.tvgId), p.channel->title});
            out.channels.push_back(std::move(p.channel));
            break;
        case ParsedEntry::Kind::Movie:
            p.movie->categoryId = movieIndex.add(p.category, out.movieCategories);
            out.movies.push_back(std::move(p.movie));
            break;
        case ParsedEntry::Kind::Episode: {
            const QString& categoryId = seriesIndex.add(p.category, out.seriesCategories);
            const QString seriesId = toQString(p.seriesId);
            if (out.series.isEmpty() || out.series.back()->id != seriesId) {
                auto series = makeRecord<ContentModel>();
                series->id = seriesId;
                series->categoryId = categoryId;
                series->title = titleOf(p.seriesTitle);
                series->rating = kNoRating;
                series->addedAt = RecordText::fromUtf8("0");
                series->liked = marks.favoriteSeries.contains(seriesId);
                series->watched = marks.watchedSeries.contains(seriesId);
                closeSeries();
                currentSeasons.clear();
                currentEpisods.clear();
                out.series.push_back(std::move(series));
            }
            const QString& number = p.episode->season;
            if (currentSeasons.isEmpty() || currentSeasons.back()->number != number) {
                auto season = makeRecord<SeasonModel>();
                season->title = kSeason + number;
                season->number = number;
                currentSeasons.push_back(std::move(season));
            }
            p.episode->seriesId = out.series.back()->id;
            const QString key = p.episode->seriesId + QLatin1Char('-') + p.episode->id;
            p.episode->liked = marks.favoriteEpisods.contains(key);
            p.episode->watched = marks.watchedEpisods.contains(key);
            currentEpisods.push_back(std::move(p.episode));
            break;
        }
        }
    }
    closeSeries();
    out.channels.squeeze();

    using enum SpecialCategory;
    prependSpecialCategories(
        out.movieCategories,
        {{ContinueWatching, titles.continueWatching + QLatin1Char(' ') + titles.movies}, {Favorites, titles.favorites}});
    prependSpecialCategories(out.seriesCategories,
                             {{Recent, titles.recentlyViewed + QLatin1Char(' ') + titles.series}, {Favorites, titles.favorites}});
    prependSpecialCategories(out.channelCategories, {{Recent, titles.recentlyViewed}, {Favorites, titles.favorites}});
    return result;
}

} // namespace qiro
