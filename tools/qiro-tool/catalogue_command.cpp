// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalogue_command.h"

#include "core/m3u/m3u_parser.h"
#include "core/net/http_client.h"
#include "core/registry/session.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/util_repository.h"
#include "core/repositories/xtream_account.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <iostream>

namespace qiro::tool {

namespace {

using Json = nlohmann::ordered_json;

// Loads a playlist for the command line and prints its categories, movies, series and channels,
// either as a short text summary or as JSON. Both commands go through runWithApp(), which reads
// the arguments, sets up the Qt application and waits for a coroutine. One coroutine parses an M3U
// file or URL directly; the other logs in to an Xtream server and reads the lists through the
// repositories over a temporary store. Both fill the same CatalogueLists type, so print() serves
// them alike. Lists and counts go to standard output, errors and diagnostics to standard error.
std::string s(const QString& q) { return q.toStdString(); }

// The toJson() overloads share one name so that listJson() can pick the right one by element type.
// The JSON type is an ordered one, so keys are printed in the order written here.
Json toJson(const CategoryModel& c) { return Json {{"id", s(c.id)}, {"title", s(c.title)}}; }

Json toJson(const ChannelModel& c)
{
    return Json {{"id", s(c.id)},
                 {"title", s(c.title)},
                 {"icon", s(c.icon)},
                 {"addedAt", s(c.addedAt)},
                 {"extension", s(c.extension)},
                 {"tvArchive", c.tvArchive},
                 {"categoryId", s(c.categoryId)},
                 {"m3uUrl", s(c.m3uUrl)},
                 {"liked", c.liked},
                 {"watched", c.watched}};
}

Json toJson(const SeasonModel& x)
{
    return Json {{"title", s(x.title)}, {"cover", s(x.cover)}, {"number", s(x.number)}, {"releaseDate", s(x.releaseDate)}};
}

Json toJson(const EpisodModel& e)
{
    return Json {{"id", s(e.id)},         {"seriesId", s(e.seriesId)},   {"title", s(e.title)},     {"icon", s(e.icon)},
                 {"season", s(e.season)}, {"extension", s(e.extension)}, {"addedAt", s(e.addedAt)}, {"m3uUrl", s(e.m3uUrl)},
                 {"liked", e.liked},      {"watched", e.watched},        {"progress", e.progress}};
}

Json toJson(const ContentModel& c)
{
    Json j {{"id", s(c.id)},           {"categoryId", s(c.categoryId)}, {"title", s(c.title)},
            {"icon", s(c.icon)},       {"rating", s(c.rating)},         {"extension", s(c.extension)},
            {"addedAt", s(c.addedAt)}, {"m3uUrl", s(c.m3uUrl)},         {"trailer", s(c.trailer)},
            {"liked", c.liked},        {"watched", c.watched},          {"progress", c.progress}};
    // The key is left out when there is no season list, while an empty list gives an empty array,
    // so a reader of the JSON can tell the two apart. The same holds for "episods".
    if (c.seasons) {
        j["seasons"] = Json::array();
        for (const auto& x : *c.seasons)
            j["seasons"].push_back(toJson(*x));
    }
    if (c.episods) {
        j["episods"] = Json::array();
        for (const auto& x : *c.episods)
            j["episods"].push_back(toJson(*x));
    }
    return j;
}

// Works for lists whose elements are pointers to a model with a toJson() overload. The elements
// are dereferenced without a check, so none may be null.
template<class List>
Json listJson(const List& list)
{
    Json a = Json::array();
    for (const auto& r : list)
        a.push_back(toJson(*r));
    return a;
}

void print(const CatalogueLists& l, bool json)
{
    if (json) {
        Json out {{"movie_categories", listJson(l.movieCategories)},
                  {"series_categories", listJson(l.seriesCategories)},
                  {"channel_categories", listJson(l.channelCategories)},
                  {"movies", listJson(l.movies)},
                  {"series", listJson(l.series)},
                  {"channels", listJson(l.channels)}};
        // Indents by one space and leaves non-ASCII text unescaped. The replace handler writes a
        // substitute character for invalid UTF-8, where the default handler would throw and lose
        // the whole output.
        std::cout << out.dump(1, ' ', false, Json::error_handler_t::replace) << "\n";
        return;
    }
    // Prints the full count but at most five entries: a list of 7 shows "7", five lines and "...",
    // while a list of 5 shows all of them and no dots. The line argument is the function that
    // formats one entry.
    auto section = [](const char* name, const auto& list, auto line) {
        std::cout << name << ": " << list.size() << "\n";
        for (qsizetype i = 0; i < std::min<qsizetype>(list.size(), 5); ++i)
            std::cout << "  " << line(*list[i]) << "\n";
        if (list.size() > 5)
            std::cout << "  ...\n";
    };
    auto cat = [](const CategoryModel& c) { return s(c.id) + "  " + s(c.title); };
    section("movie_categories", l.movieCategories, cat);
    section("series_categories", l.seriesCategories, cat);
    section("channel_categories", l.channelCategories, cat);
    section("movies", l.movies, [](const ContentModel& c) { return s(c.id) + "  " + s(c.title) + "  [" + s(c.categoryId) + "]"; });
    // A missing season or episode list counts as 0 here, so unlike the JSON this form does not
    // tell it from an empty one.
    section("series", l.series, [](const ContentModel& c) {
        return s(c.id) + "  " + s(c.title) + "  [" + s(c.categoryId) + "]  " + std::to_string(c.seasons ? c.seasons->size() : 0)
            + " seasons, " + std::to_string(c.episods ? c.episods->size() : 0) + " episodes";
    });
    section("channels", l.channels,
            [](const ChannelModel& c) { return s(c.id) + "  " + s(c.title) + "  [" + s(c.categoryId) + "]  " + s(c.m3uUrl); });
}

// The match is on lower-case prefixes at the very start; m3u() opens any other source as a local
// file.
bool isUrl(const std::string& a) { return a.rfind("http://", 0) == 0 || a.rfind("https://", 0) == 0; }

// The parameters are taken by value so that the coroutine keeps its own copies while it is
// suspended. Returns 1 when the source cannot be loaded; on success it ends the process instead of
// returning.
QCoro::Task<int> m3u(QString source, bool json)
{
    // content only points into bytes or into the mapping owned by file, so both are declared
    // outside the branches and have to live until parsing is done.
    QByteArray bytes;
    QFile file;
    std::string_view content;
    if (isUrl(source.toStdString())) {
        HttpClient http;
        auto request = http.get(source, RequestLimits::large());
        const HttpResponse r = co_await request;
        // Covers two cases, told apart by r.ok: the request failed, or it succeeded but brought
        // JSON.
        if (!r.isText()) {
            std::cerr << "qiro-tool: cannot load the playlist: " << s(r.ok ? QStringLiteral("the answer is JSON, not a playlist") : r.error)
                      << "\n";
            co_return 1;
        }
        bytes = r.body;
        content = std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    } else {
        file.setFileName(source);
        if (!file.open(QIODevice::ReadOnly)) {
            std::cerr << "qiro-tool: cannot read " << s(source) << "\n";
            co_return 1;
        }
        // Mapped rather than read: a large playlist is then not copied into fresh memory.
        const qint64 size = file.size();
        // An empty file cannot be mapped, and mapping can fail on some files; both cases fall back
        // to an ordinary read, which for an empty file simply gives an empty playlist.
        if (const uchar* mapped = size > 0 ? file.map(0, size) : nullptr) {
            content = std::string_view(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(size));
        } else {
            bytes = file.readAll();
            content = std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
    }
    // Declared beside text, so that anything the decoder places in it stays alive through the
    // parse.
    std::string storage;
    const std::string_view text = decodePlaylistText(content, storage);
    const M3uParseResult r = parseM3u(text, M3uMarks {}, SpecialTitles {});
    // Sent to standard error, so that with --json standard output holds nothing but the JSON
    // document. The entry count below is left out in that mode for the same reason.
    for (const QString& d : r.diagnostics)
        std::cerr << s(d) << "\n";
    if (!json)
        std::cout << "entries: " << r.entries << "\n";
    print(r.lists, json);
    // Done: the process ends here, without handing tens of thousands of records back to the
    // allocator one by one (which takes longer than making them did).
    std::cout.flush();
    std::cerr.flush();
    // Skips destructors and exit handlers, and the streams are not flushed by it, hence the two
    // flushes before. Anything added to this function that relies on cleanup, such as a temporary
    // folder, would be left behind.
    std::_Exit(0);
}

// Logs in first and reads the lists only for a confirmed account; otherwise it returns 2, which a
// caller can tell from the 1 that m3u() gives for a failed load.
QCoro::Task<int> xtream(QString url, bool json)
{
    const XtreamAccount account = detectXtream(url);
    // Shared with the utility and content repositories below, which get the account's host, user,
    // password and API address through it.
    const auto session = std::make_shared<Session>();
    session->xtreamHost = account.host;
    session->xtreamUsername = account.username;
    session->xtreamPassword = account.password;
    session->xtreamApiUrl = account.apiUrl;
    HttpClient http;
    auto request = http.get(account.apiUrl);
    const HttpResponse login = co_await request;
    const LoginOutcome outcome = evaluateLogin(login, QDateTime::currentSecsSinceEpoch());
    if (!outcome.confirmed) {
        // The expiry date is added only when the outcome has one and its text is not empty.
        std::cerr << "qiro-tool: the server did not confirm the account at " << s(account.host) << " (user \"" << s(account.username)
                  << "\")" << (outcome.hasExpiry && !outcome.expDate.isEmpty() ? ", expired " + s(outcome.expDate) : std::string())
                  << "; the player would load this URL as an M3U playlist\n";
        co_return 2;
    }
    if (!json)
        std::cout << "account: " << s(account.username) << " at " << s(account.host)
                  << ", expires: " << (outcome.expDate.isEmpty() ? std::string("never") : s(outcome.expDate)) << "\n";

    // A throw-away store: looking at a playlist must not touch the player's own stores.
    QTemporaryDir dir;
    // dir is declared before the store and the repositories, so it is destroyed after them and the
    // folder is removed only once these objects are gone.
    auto storage = std::make_shared<StorageRepository>(dir.path());
    co_await storage->initCoreStorage();
    co_await storage->initDataStroage(QStringLiteral("tool"));
    auto util = std::make_shared<UtilRepository>(storage, nullptr, session);
    ContentRepository repo(storage, util, session);
    CatalogueLists l;
    // Each call is awaited before the next one starts, so the lists are loaded one after the
    // other.
    l.movieCategories = co_await repo.getCategories(ContentsType::movie);
    l.seriesCategories = co_await repo.getCategories(ContentsType::series);
    l.channelCategories = co_await repo.getCategories(ContentsType::channel);
    l.movies = co_await repo.getContents(ContentsType::movie);
    l.series = co_await repo.getContents(ContentsType::series);
    l.channels = co_await repo.getChannels();
    storage->flush();
    print(l, json);
    // Returns normally, unlike m3u(), because the destructor of dir has to run to delete the
    // temporary folder.
    co_return 0;
}

// Accepts --json in any position and exactly one source. A second source turns the value into the
// marker "\x01", which further ones leave in place, so {"a.m3u", "b.m3u"} ends in the usage text
// and 64, as does a missing source.
int runWithApp(const std::vector<std::string>& args, QCoro::Task<int> (*fn)(QString, bool), const char* usage)
{
    bool json = false;
    std::string source;
    for (const auto& a : args) {
        if (a == "--json")
            json = true;
        else if (source.empty())
            source = a;
        else
            source = "\x01";
    }
    if (source.empty() || source == "\x01") {
        std::cerr << usage;
        return 64;
    }
    // QCoreApplication keeps references to argc and argv, so they are locals that outlive app.
    // Only the program name is passed on, so Qt does not see the command's own arguments.
    int argc = 1;
    char name[] = "qiro-tool";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // Runs an event loop until the coroutine is done, which is why the application object has to
    // exist first.
    return QCoro::waitFor(fn(QString::fromStdString(source), json));
}

} // namespace

// Returns 64 for wrong arguments and 1 for a source that cannot be loaded; after a successful run
// control does not come back to the caller.
int runM3u(const std::vector<std::string>& args) { return runWithApp(args, &m3u, "usage: qiro-tool m3u FILE|URL [--json]\n"); }

// Returns 0 after printing, 2 for an account that is not confirmed and 64 for wrong arguments.
int runXtream(const std::vector<std::string>& args) { return runWithApp(args, &xtream, "usage: qiro-tool xtream URL [--json]\n"); }

} // namespace qiro::tool
