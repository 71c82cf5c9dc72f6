#include "m3u_parser.h"

#include <QHash>
#include <QStringDecoder>

#include <simdjson.h>

namespace qiro {

namespace {

constexpr std::string_view kExtinf = "#EXTINF:";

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

// The value of `attr="..."` in an EXTINF line; nullopt when the attribute is not there.
std::optional<std::string_view> attribute(std::string_view line, std::string_view attr)
{
    std::size_t from = 0;
    while (true) {
        const std::size_t at = line.find(attr, from);
        if (at == std::string_view::npos)
            return std::nullopt;
        const std::size_t open = at + attr.size();
        if (line.substr(open, 2) == "=\"") {
            const std::size_t start = open + 2;
            const std::size_t close = line.find('"', start);
            if (close == std::string_view::npos)
                return std::nullopt;
            return line.substr(start, close - start);
        }
        from = at + 1;
    }
}

// The display name: the text after the last comma that is not inside double quotes.
std::string_view displayName(std::string_view line)
{
    bool quoted = false;
    std::size_t comma = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ',' && !quoted)
            comma = i;
    }
    return comma == std::string_view::npos ? std::string_view() : trim(line.substr(comma + 1));
}

bool contains(std::string_view s, std::string_view what)
{
    return s.find(what) != std::string_view::npos;
}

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
    std::string_view url;  // first line after it that is neither empty nor a comment
};

// Categories in order of first appearance, found by id.
class CategoryIndex {
public:
    void add(const QString& id, CategoryList& list)
    {
        if (m_seen.contains(id))
            return;
        m_seen.insert(id);
        list.push_back(CategoryModel::make(id, id));
    }

private:
    QSet<QString> m_seen;
};

void insertSpecial(CategoryList& list, std::initializer_list<std::pair<const char*, QString>> specials)
{
    if (list.isEmpty())
        return;
    CategoryList head;
    for (const auto& [id, title] : specials)
        head.push_back(CategoryModel::make(QString::fromLatin1(id), title));
    list = head + list;
}

} // namespace

std::string decodePlaylistText(std::string_view raw)
{
    auto starts = [&raw](std::string_view bom) { return raw.substr(0, bom.size()) == bom; };
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        QStringDecoder decoder(starts("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString text = decoder(QByteArrayView(raw.data() + 2, static_cast<qsizetype>(raw.size() - 2)));
        return text.toStdString();
    }
    if (starts("\xEF\xBB\xBF"))
        raw.remove_prefix(3);
    if (simdjson::validate_utf8(raw.data(), raw.size()))
        return std::string(raw);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())).toStdString();
}

M3uParseResult parseM3u(std::string_view text, const M3uMarks& marks, const SpecialTitles& titles)
{
    M3uParseResult result;
    CatalogueLists& out = result.lists;
    if (!contains(text, "tvg-"))
        return result;

    // Split into entries: every line that starts with #EXTINF: (any duration) opens one; the stream
    // URL is the first later line of it that is neither empty nor a comment or option line.
    std::vector<Entry> entries;
    entries.reserve(text.size() / 150);
    Entry* open = nullptr;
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
            entries.push_back({info, {}});
            open = &entries.back();
            continue;
        }
        if (!open || !open->url.empty())
            continue;
        const std::string_view t = trim(line);
        if (!t.empty() && t.front() != '#')
            open->url = t;
    }
    result.entries = static_cast<int>(entries.size());

    CategoryIndex liveIndex, movieIndex, seriesIndex;
    RecordMap map;
    SeasonList currentSeasons;
    EpisodList currentEpisods;
    std::string seriesIdBuf;
    auto closeSeries = [&] {
        if (out.series.isEmpty())
            return;
        out.series.back()->seasons = currentSeasons;
        out.series.back()->episods = currentEpisods;
    };

    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Entry& e = entries[index];
        const QString id = QString::number(index);
        if (e.url.empty()) {
            result.diagnostics << QStringLiteral("parsing m3u error %1, no stream URL after the #EXTINF line").arg(index);
            continue;
        }
        if (!contains(e.url, "http:") && !contains(e.url, "https:"))
            continue; // rtmp, rtsp, mms and other streams the player does not open from a playlist

        std::string_view name = attribute(e.info, "tvg-name").value_or(std::string_view());
        if (name.empty())
            name = displayName(e.info);
        const std::string_view logo = attribute(e.info, "tvg-logo").value_or(std::string_view());
        std::string_view group = attribute(e.info, "group-title").value_or(std::string_view());
        if (group.empty())
            group = "Uncategorized";
        const std::string_view url = e.url;

        const bool isMovie = contains(url, "/movie/") || contains(url, "vod") || contains(url, "=movie") || contains(url, "==movie==");
        const bool isSeries = !isMovie && contains(url, "/series/");
        const std::string idUtf8 = id.toStdString();
        map.clear();

        if (!isMovie && !isSeries) {
            const std::string category = removeQuotes(group.substr(0, group.find(',')));
            const QString categoryId = QString::fromStdString(category);
            liveIndex.add(categoryId, out.channelCategories);
            map.set("stream_id", JsonField::text(idUtf8));
            map.set("name", JsonField::text(name));
            map.set("stream_icon", JsonField::text(logo));
            map.set("category_id", JsonField::text(category));
            map.set("m3u_url", JsonField::text(url));
            map.set("liked", JsonField::boolean(marks.favoriteChannels.contains(id)));
            map.set("watched", JsonField::boolean(marks.watchedChannels.contains(id)));
            auto built = ChannelModel::fromJson(map);
            if (!built) {
                result.diagnostics << QStringLiteral("parsing m3u error %1, %2").arg(index).arg(built.error.message);
                continue;
            }
            out.channels.push_back(std::move(built.value));
            continue;
        }

        if (isMovie) {
            const QString categoryId = toQString(group);
            movieIndex.add(categoryId, out.movieCategories);
            map.set("id", JsonField::text(idUtf8));
            map.set("category_id", JsonField::text(group));
            map.set("title", JsonField::text(name));
            map.set("icon", JsonField::text(logo));
            map.set("m3u_url", JsonField::text(url));
            map.set("liked", JsonField::boolean(marks.favoriteMovies.contains(id)));
            map.set("watched", JsonField::boolean(marks.watchedMovies.contains(id)));
            auto built = ContentModel::fromJson(map);
            if (!built) {
                result.diagnostics << QStringLiteral("parsing m3u error %1, %2").arg(index).arg(built.error.message);
                continue;
            }
            out.movies.push_back(std::move(built.value));
            continue;
        }

        // A series episode: "Title S02 E05" names the series, the season and the episode.
        const std::size_t tag = seasonTagAt(name);
        if (tag == std::string_view::npos) {
            result.diagnostics << QStringLiteral("parsing m3u error %1, no season tag (S01...) in the name \"%2\"").arg(index).arg(toQString(name));
            continue;
        }
        const std::string category = removeQuotes(group.substr(0, group.find(',')));
        const std::string_view seriesTitle = name.substr(0, tag);
        std::string_view digits = name.substr(tag + 1, 2);
        while (!digits.empty() && digits.front() == '0')
            digits.remove_prefix(1);
        const std::string seasonNumber(digits);
        const std::string seasonTitle = "Season " + seasonNumber;
        seriesIdBuf.clear();
        for (char c : seriesTitle)
            if (c != ' ' && c != '-')
                seriesIdBuf.push_back(c);
        const QString seriesId = QString::fromStdString(seriesIdBuf);
        const QString episodeKey = seriesId + QLatin1Char('-') + id;

        map.set("id", JsonField::text(seriesIdBuf));
        map.set("category_id", JsonField::text(category));
        map.set("title", JsonField::text(seriesTitle));
        map.set("liked", JsonField::boolean(marks.favoriteSeries.contains(seriesId)));
        map.set("watched", JsonField::boolean(marks.watchedSeries.contains(seriesId)));
        auto series = ContentModel::fromJson(map);

        map.clear();
        map.set("name", JsonField::text(seasonTitle));
        map.set("season_number", JsonField::text(seasonNumber));
        auto season = SeasonModel::fromJson(map);

        map.clear();
        map.set("id", JsonField::text(idUtf8));
        map.set("series_id", JsonField::text(seriesIdBuf));
        map.set("title", JsonField::text(name));
        map.set("movie_image", JsonField::text(logo));
        map.set("season", JsonField::text(seasonNumber));
        map.set("m3u_url", JsonField::text(url));
        map.set("liked", JsonField::boolean(marks.favoriteEpisods.contains(episodeKey)));
        map.set("watched", JsonField::boolean(marks.watchedEpisods.contains(episodeKey)));
        auto episode = EpisodModel::fromJson(map);
        if (!series || !season || !episode) {
            const TypeError& err = !series ? series.error : !season ? season.error : episode.error;
            result.diagnostics << QStringLiteral("parsing m3u error %1, %2").arg(index).arg(err.message);
            continue;
        }
        seriesIndex.add(QString::fromStdString(category), out.seriesCategories);

        // Episodes group under one series only while they follow each other.
        if (out.series.isEmpty()) {
            out.series.push_back(series.value);
        } else if (out.series.back()->id != series.value->id) {
            closeSeries();
            currentSeasons.clear();
            currentEpisods.clear();
            out.series.push_back(series.value);
        }
        if (currentSeasons.isEmpty() || currentSeasons.back()->number != season.value->number)
            currentSeasons.push_back(season.value);
        currentEpisods.push_back(episode.value);
    }
    closeSeries();

    insertSpecial(out.movieCategories, {{"continue-watching", titles.continueWatching + QLatin1Char(' ') + titles.movies},
                                        {"favorites", titles.favorites}});
    insertSpecial(out.seriesCategories, {{"recent", titles.recentlyViewed + QLatin1Char(' ') + titles.series},
                                         {"favorites", titles.favorites}});
    insertSpecial(out.channelCategories, {{"recent", titles.recentlyViewed}, {"favorites", titles.favorites}});
    return result;
}

} // namespace qiro
