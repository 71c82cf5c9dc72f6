// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "server.h"

#include "answer.h"

#include <zlib.h>

#include <cctype>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace devserver {

namespace {

// Answers HTTP requests from a generated catalogue, a folder of captured answers or a folder of
// media, and lets a test bend those answers. `run` binds the port, builds the catalogue and the
// service around the resulting address, and then listens. `handle` receives the requests: control
// paths first, then the log, a fault, a canned answer, and last the route by path. Faults, canned
// answers, the log, the catalogue and the answer cache are shared by the worker threads under
// `m_mutex`, while the spoil state belongs to one thread.
long long nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A file that cannot be opened gives nullopt, which lets the caller try another name; an empty
// file gives an empty string.
std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string gzipped(const std::string& text)
{
    z_stream zs {};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // `deflateBound` gives the largest size the output can take, so a single `deflate` call with
    // Z_FINISH can complete. It needs the initialised stream, hence the order.
    std::string out(deflateBound(&zs, static_cast<uLong>(text.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // Cuts the buffer from the upper bound to the bytes really written.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// What a guarded stream (/guarded/...) requires of its client.
constexpr const char* kGuardUserAgent = "QiroGuard/1.0 (test)";
constexpr const char* kGuardReferrer = "http://guard.example/channels?a=1,b=2";

// Ports are stored in network byte order, hence `ntohs`. Other address families give -1, which
// matches no real port.
int portOf(const sockaddr_storage& a)
{
    if (a.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return -1;
}

// Closes the connection a request came on without answering. httplib does not hand the socket to
// handlers, so it is found among the process's descriptors by the ports of its two ends; the
// shutdown makes httplib's own writing of the answer fail, and it drops the connection.
void closeWithoutAnswer(const httplib::Request& req)
{
    // With an error code the iterator does not throw when the folder cannot be opened; the loop
    // then has nothing to visit and the connection stays open.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (...) {
            continue;
        }
        sockaddr_storage local {}, peer {};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // Both calls must succeed: the first fails for descriptors that are not sockets, the
        // second for sockets without a peer, such as the listening one.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0
            || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
            continue;
        // The local port is the same for the server's connections, so the remote port is what
        // tells them apart. The socket is shut down but not closed: its descriptor still belongs
        // to httplib, and closing it here could free the number for another thread's use.
        if (portOf(local) == req.local_port && portOf(peer) == req.remote_port) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

// Goes through `send`, so JSON answers are subject to the current faults like other bodies.
void json(httplib::Response& res, const Json& value, int status = 200)
{
    res.status = status;
    send(res, value.dump(), "application/json");
}

} // namespace

namespace {
constexpr std::size_t kWorkers = 64;
} // namespace

Server::Server(Options options) : m_options(std::move(options)) { }

// Usable only after `run` has set `m_port`; before that the address would carry no valid port.
std::string Server::baseUrl() const { return "http://" + m_options.host + ":" + std::to_string(m_port); }

int Server::run()
{
    m_server.set_keep_alive_max_count(100);
    // Players keep their connections open (and a player that is let go of closes them a moment
    // later): enough workers that a new player never waits for an old one's connection to end.
    m_server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    // The pattern matches any path, so routing is left to `handle` and not to httplib.
    m_server.Get(".*", handler);
    m_server.Post(".*", handler);
    m_server.set_payload_max_length(64 * 1024 * 1024);
    // With port 0 the system chooses, and the number is known only from the return value. The
    // other call reports just success, so its failure is mapped to -1 and one check below serves
    // both.
    if (m_options.port == 0) {
        m_port = m_server.bind_to_any_port(m_options.host);
    } else {
        m_port = m_server.bind_to_port(m_options.host, m_options.port) ? m_options.port : -1;
    }
    if (m_port <= 0) {
        std::fprintf(stderr, "qiro-devserver: cannot listen on %s:%d\n", m_options.host.c_str(), m_options.port);
        return 1;
    }
    {
        // Must follow the bind, because the catalogue and the service both embed the base URL with
        // its port, and must precede listening, because the handlers dereference them.
        std::lock_guard lock(m_mutex);
        m_catalogue = Catalogue::generate(m_options.size, baseUrl());
        m_service.emplace(m_options.alphabet, baseUrl(), m_options.user, m_options.password);
    }
    std::printf("qiro-devserver listening on %s\n", baseUrl().c_str());
    // Standard output is buffered when it goes to a pipe; without the flush a process that waits
    // for this line to learn the port would keep waiting.
    std::fflush(stdout);
    return m_server.listen_after_bind() ? 0 : 1;
}

// Looks for a fault for this path and action, then for one set on the path alone, which serves any
// action: "/player_api.php|get_series" wins over "/player_api.php|". It takes the lock itself, so
// `handle` calls it after releasing its own.
std::optional<Fault> Server::takeFault(const std::string& path, const std::string& action)
{
    std::lock_guard lock(m_mutex);
    for (const std::string& key : {path + "|" + action, path + "|"}) {
        auto it = m_faults.find(key);
        if (it == m_faults.end())
            continue;
        // Copied first, since the entry may be erased on the next line. A positive count falls by
        // one per use and the entry goes at zero: with `times` 1 it serves once. A count of zero
        // or below, such as the default -1, does not run out.
        Fault f = it->second;
        if (it->second.times > 0 && --it->second.times == 0)
            m_faults.erase(it);
        return f;
    }
    return std::nullopt;
}

// Follows the same key order and counting as `takeFault`. `handle` asks for it after the fault, so
// a fault that answers by itself leaves the canned answer's count untouched.
std::optional<Canned> Server::takeCanned(const std::string& path, const std::string& action)
{
    std::lock_guard lock(m_mutex);
    for (const std::string& key : {path + "|" + action, path + "|"}) {
        auto it = m_canned.find(key);
        if (it == m_canned.end())
            continue;
        Canned c = it->second;
        if (it->second.times > 0 && --it->second.times == 0)
            m_canned.erase(it);
        return c;
    }
    return std::nullopt;
}

// Returns true when the request was a control request, answered here even if in error. `handle`
// calls it first, so control requests are neither logged nor hit by faults.
bool Server::handleControl(const httplib::Request& req, httplib::Response& res)
{
    if (req.path.rfind("/__control/", 0) != 0)
        return false;
    // 11 is the length of "/__control/".
    const std::string what = req.path.substr(11);
    std::lock_guard lock(m_mutex);
    // The catalogue and the cached answers are kept, because no control request changes them.
    if (what == "reset") {
        m_faults.clear();
        m_canned.clear();
        m_requests.clear();
        json(res, Json {{"ok", true}});
    } else if (what == "requests") {
        json(res, Json(m_requests));
    } else if (what == "fault" || what == "answer") {
        // With these arguments a malformed body gives a discarded value in place of an exception,
        // and `is_object` is false for it.
        const Json body = Json::parse(req.body, nullptr, false);
        if (!body.is_object() || !body.contains("path")) {
            json(res, Json {{"error", "expected {\"path\":..., ...}"}}, 400);
            return true;
        }
        // Without an action the key ends in "|", the form the lookups try second, so the entry
        // then covers the whole path. Posting the same key again replaces the earlier entry and
        // its count.
        const std::string key = body["path"].get<std::string>() + "|" + body.value("action", "");
        if (what == "fault") {
            m_faults[key] = Fault {body.value("mode", "http500"), body.value("delayMs", 0), body.value("times", -1)};
        } else {
            m_canned[key] = Canned {body.value("status", 200), body.value("contentType", "application/json"), body.value("body", ""),
                                    body.value("location", ""), body.value("times", -1)};
        }
        json(res, Json {{"ok", true}});
    } else {
        json(res, Json {{"error", "unknown control"}}, 404);
    }
    return true;
}

void Server::handle(const httplib::Request& req, httplib::Response& res)
{
    if (handleControl(req, res))
        return;
    const std::string action = req.get_param_value("action");
    {
        // The block ends the lock before the lookups and routes below, which take it themselves.
        std::lock_guard lock(m_mutex);
        std::string line = req.method + " " + req.target;
        // Service requests are logged with their decoded payload, so tests can see what was sent.
        if (req.method == "POST" && m_service) {
            // A body that does not parse or decode is still logged, just without its payload.
            const Json envelope = Json::parse(req.body, nullptr, false);
            if (envelope.is_object() && envelope.contains("data") && envelope["data"].is_string())
                if (auto text = m_service->decodeRequest(envelope["data"].get<std::string>()))
                    line += " " + *text;
        }
        // Archive requests are logged with what they ask for, in one form whichever address asked.
        if (const auto archive = archiveRequest(req))
            line += " archive stream=" + archive->stream + " start=" + archive->start + " duration=" + archive->duration;
        // Guarded streams are logged with the two headers they require.
        if (req.path.rfind("/guarded/", 0) == 0)
            line += " user-agent=\"" + req.get_header_value("User-Agent") + "\" referer=\"" + req.get_header_value("Referer") + "\"";
        // Logged before any fault applies, so a request that is then dropped or refused appears in
        // the log too.
        m_requests.push_back(line);
    }

    Spoil& spoiled = spoil();
    // The state outlives a request, because a worker thread serves many; without the reset one
    // request's fault would spoil the next.
    spoiled = Spoil {};
    // Some modes answer at once and return. The others only set the spoil state or wait, and then
    // go on, so the canned or regular answer is sent in spoiled form. An unknown mode changes
    // nothing but still uses up one of its times.
    if (auto fault = takeFault(req.path, action)) {
        if (fault->mode == "close") {
            closeWithoutAnswer(req);
            return;
        } else if (fault->mode == "endless") {
            sendEndless(res);
            return;
        } else if (fault->mode == "trickle") {
            // A delay of zero or below means the mode's own default: 1000 ms per byte here, 3000
            // ms of waiting for "slow", and 60000 ms for "stall".
            spoiled.byteDelay = std::chrono::milliseconds(fault->delayMs > 0 ? fault->delayMs : 1000);
        } else if (fault->mode == "slow") {
            // Sleeps without holding the lock, so only this worker waits and the others go on
            // answering.
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs > 0 ? fault->delayMs : 3000));
        } else if (fault->mode == "stall") {
            spoiled.cut = Spoil::Cut::Stall;
            spoiled.stall = std::chrono::milliseconds(fault->delayMs > 0 ? fault->delayMs : 60000);
        } else if (fault->mode == "truncated") {
            spoiled.cut = Spoil::Cut::Truncate;
        } else if (fault->mode == "unsized") {
            spoiled.unsized = true;
        } else if (fault->mode == "notfound") {
            res.status = 404;
            send(res, "Not Found", "text/plain");
            return;
        } else if (fault->mode == "http500") {
            res.status = 500;
            send(res, "Internal Server Error", "text/plain");
            return;
        } else if (fault->mode == "down") {
            res.status = 503;
            res.set_header("Connection", "close");
            send(res, "", "text/plain");
            return;
        } else if (fault->mode == "garbage") {
            // The fixed seed gives the same 512 bytes each time, since the standard defines this
            // generator's output.
            std::mt19937 rng(42);
            std::string junk(512, '\0');
            for (char& c : junk)
                c = static_cast<char>(rng() & 0xff);
            send(res, junk, "application/json");
            return;
        } else if (fault->mode == "empty") {
            send(res, "[]", "application/json");
            return;
        } else if (fault->mode == "wrongtype") {
            spoiled.wrongType = true;
        }
    }
    // Comes after the faults, so a canned answer can be spoiled as well. The Location header is
    // added only when one was given, for example with status 302.
    if (auto canned = takeCanned(req.path, action)) {
        res.status = canned->status;
        if (!canned->location.empty())
            res.set_header("Location", canned->location);
        send(res, canned->body, canned->contentType);
        return;
    }

    if (req.method == "POST") {
        // When the service gives no answer for the path, the POST falls through to the routes
        // below and is treated there like a GET.
        if (auto answer = m_service->handle(req.path, req.body)) {
            // The status depends on the answer's content: without a "data" member it is sent as
            // 400.
            json(res, *answer, answer->contains("data") ? 200 : 400);
            return;
        }
    }
    if (req.path == "/player_api.php") {
        handleXtream(req, res, action);
    } else if (req.path == "/portal") {
        send(res,
             "<html><head><title>Qiro playlists</title></head><body><h1>Qiro demo portal</h1>"
             "<p>Enter your MAC address and device key to manage your playlists.</p></body></html>",
             "text/html");
    } else if (req.path == "/get.php" || req.path == "/m3u/playlist.m3u") {
        std::lock_guard lock(m_mutex);
        send(res, m_catalogue->m3u(baseUrl(), m_options.user, m_options.password), "audio/x-mpegurl");
    } else if (req.path == "/epg.xml" || req.path == "/epg.xml.gz") {
        std::string xml;
        {
            // The lock covers only the building of the text; compressing and sending go on without
            // it.
            std::lock_guard lock(m_mutex);
            xml = m_catalogue->xmltv(nowSeconds());
        }
        if (req.path == "/epg.xml")
            send(res, std::move(xml), "application/xml");
        else
            send(res, gzipped(xml), "application/gzip");
    } else if (req.path.rfind("/files/", 0) == 0) {
        handleFile(req, res);
    } else if (req.path.rfind("/guarded/", 0) == 0) {
        // /guarded/<file>: a file of the media folder, for the client that names the user agent
        // and referrer such streams' entries ask for; any other client is refused (403).
        if (req.get_header_value("User-Agent") != kGuardUserAgent || req.get_header_value("Referer") != kGuardReferrer) {
            res.status = 403;
            send(res, "Forbidden", "text/plain");
        } else {
            // The request is const, so a copy gets the new path: "/guarded/a.ts" becomes
            // "/files/a.ts". The headers come along, so byte ranges still work.
            httplib::Request inner = req;
            inner.path = "/files/" + req.path.substr(std::string("/guarded/").size());
            handleFile(inner, res);
        }
    } else if (const auto archive = archiveRequest(req)) {
        // A past programme plays the channel's own clip.
        if (archive->user != m_options.user || archive->password != m_options.password || archive->stream.empty()) {
            res.status = 404;
            send(res, "not found", "text/plain");
            return;
        }
        // Rewritten as a live address, so `handleMedia` picks the clip: "/catchup/104.ts" becomes
        // "/live/user/password/104.ts" with the account's own names. The start and duration are
        // logged above but do not affect the clip.
        httplib::Request inner = req;
        inner.path = "/live/" + archive->user + "/" + archive->password + "/" + archive->stream + ".ts";
        handleMedia(inner, res);
    } else if (req.path.rfind("/logo/", 0) == 0) {
        handlePicture(req, res);
    } else if (req.path.rfind("/live/", 0) == 0 || req.path.rfind("/movie/", 0) == 0 || req.path.rfind("/series/", 0) == 0) {
        handleMedia(req, res);
    } else {
        res.status = 404;
        send(res, "not found", "text/plain");
    }
}

// Brings three kinds of archive address into one form, for both the log and the route in `handle`;
// nullopt means another kind of path. Start and duration stay as text in the units of their
// address and are not converted.
std::optional<ArchiveRequest> Server::archiveRequest(const httplib::Request& req) const
{
    const std::string& p = req.path;
    if (p.rfind("/timeshift/", 0) == 0) {
        // /timeshift/user/password/minutes/YYYY-MM-DD:HH-MM/id.ts
        std::vector<std::string> pieces;
        std::size_t from = std::string("/timeshift/").size();
        while (from <= p.size()) {
            // The last piece has no slash after it, so the missing position is clamped to the end
            // of the path. `from` then passes the end and stops the loop. A trailing slash gives
            // one more, empty piece, and the count below rejects it.
            const std::size_t slash = std::min(p.find('/', from), p.size());
            pieces.push_back(p.substr(from, slash - from));
            from = slash + 1;
        }
        if (pieces.size() != 5)
            return std::nullopt;
        std::string id = pieces[4].substr(0, pieces[4].find('.'));
        // The address puts the minutes ahead of the start, so pieces 3 and 2 change places here.
        return ArchiveRequest {pieces[0], pieces[1], id, pieces[3], pieces[2]};
    }
    if (p == "/streaming/timeshift.php")
        return ArchiveRequest {req.get_param_value("username"), req.get_param_value("password"), req.get_param_value("stream"),
                               req.get_param_value("start"), req.get_param_value("duration")};
    if (p.rfind("/catchup/", 0) == 0) {
        // The M3U playlist's template: /catchup/id.ts?utc=…&duration=… (seconds)
        const std::string file = p.substr(std::string("/catchup/").size());
        // This address carries no account, so the server's own is filled in and the check in
        // `handle` passes.
        return ArchiveRequest {m_options.user, m_options.password, file.substr(0, file.find('.')), req.get_param_value("utc"),
                               req.get_param_value("duration")};
    }
    return std::nullopt;
}

Json Server::loginAnswer() const
{
    // Null stands for an account without an end. "year" is counted from the moment of the request,
    // 365 * 86400 = 31536000 seconds ahead, and sent as text; any other option value is passed on
    // unchanged.
    Json exp;
    if (m_options.expDate == "unlimited")
        exp = nullptr;
    else if (m_options.expDate == "year")
        exp = std::to_string(nowSeconds() + 365LL * 24 * 3600);
    else
        exp = m_options.expDate;
    // The port is the one really bound, so a client can use it even when the option was 0.
    return Json {{"user_info",
                  {{"username", m_options.user},
                   {"password", m_options.password},
                   {"message", "Welcome to the Qiro demo service"},
                   {"auth", 1},
                   {"status", "Active"},
                   {"exp_date", exp},
                   {"is_trial", "0"},
                   {"active_cons", "0"},
                   {"created_at", "1700000000"},
                   {"max_connections", "1"},
                   {"allowed_output_formats", Json::array({"m3u8", "ts"})}}},
                 {"server_info",
                  {{"url", m_options.host},
                   {"port", std::to_string(m_port)},
                   {"https_port", ""},
                   {"server_protocol", "http"},
                   {"rtmp_port", ""},
                   {"timezone", m_options.timeZone},
                   {"timestamp_now", nowSeconds()},
                   {"time_now", ""}}}};
}

void Server::handleXtream(const httplib::Request& req, httplib::Response& res, const std::string& action)
{
    if (req.get_param_value("username") != m_options.user || req.get_param_value("password") != m_options.password) {
        // A failed login is sent with status 200; only `auth` 0 in the body tells the client.
        json(res, Json {{"user_info", {{"auth", 0}}}});
        return;
    }
    if (!m_options.xtreamDir.empty()) {
        // A folder of captured answers: action.json, and auth.json (or player_api_login.json) for the login.
        std::vector<std::string> names;
        if (action.empty())
            names = {"auth.json", "player_api_login.json"};
        else
            names = {action + ".json"};
        // The first name that can be read wins, so auth.json is preferred for the login.
        for (const auto& n : names) {
            if (auto body = readFile(m_options.xtreamDir + "/" + n)) {
                send(res, *body, "application/json");
                return;
            }
        }
        // With a folder set the generated catalogue is not used at all: an action without a file
        // gets an empty array.
        json(res, Json::array());
        return;
    }
    // Held to the end of the function, as the cache may be filled below and the catalogue is read
    // throughout.
    std::lock_guard lock(m_mutex);
    const Catalogue& c = *m_catalogue;
    // Turns a list into text on its first request and reuses that text, with the action as the
    // key. This suits only answers that depend on neither time nor other parameters, which is why
    // the login, the details and the guide go through `json`.
    auto cachedList = [&](const std::string& key, const Json& value) {
        auto it = m_answerCache.find(key);
        if (it == m_answerCache.end())
            it = m_answerCache.emplace(key, value.dump()).first;
        send(res, it->second, "application/json");
    };
    // A missing or unreadable number gives -1, which no generated entry has as its id, so the two
    // detail lookups give their answer for an unknown id.
    auto intParam = [&](const char* name) {
        try {
            return std::stoi(req.get_param_value(name));
        } catch (...) {
            return -1;
        }
    };
    // An empty action is the login, and an unknown one gets an empty array.
    if (action.empty())
        json(res, loginAnswer());
    else if (action == "get_live_categories")
        cachedList(action, c.liveCategories);
    else if (action == "get_vod_categories")
        cachedList(action, c.vodCategories);
    else if (action == "get_series_categories")
        cachedList(action, c.seriesCategories);
    else if (action == "get_live_streams")
        cachedList(action, c.liveStreams);
    else if (action == "get_vod_streams")
        cachedList(action, c.vodStreams);
    else if (action == "get_series")
        cachedList(action, c.seriesList);
    else if (action == "get_vod_info")
        json(res, c.vodInfo(intParam("vod_id"), baseUrl()));
    else if (action == "get_series_info")
        json(res, c.seriesInfo(intParam("series_id"), baseUrl()));
    else if (action == "get_simple_data_table")
        json(res, c.guide(intParam("stream_id"), nowSeconds()));
    else
        json(res, Json::array());
}

void Server::handleFile(const httplib::Request& req, httplib::Response& res)
{
    // /files/<path>: a file of the media folder as it lies (HLS playlists and their segments).
    const std::string rel = req.path.substr(std::string("/files/").size());
    // Two dots anywhere in the path are refused, so that a request cannot climb out of the media
    // folder; a plain name such as "a..b.ts" is turned away by this too.
    if (m_options.mediaDir.empty() || rel.empty() || rel.find("..") != std::string::npos) {
        res.status = 404;
        return;
    }
    // The length is compared first, because the unsigned subtraction would wrap for a name shorter
    // than the ending.
    auto endsWith = [&rel](const char* e) {
        return rel.size() >= std::strlen(e) && rel.compare(rel.size() - std::strlen(e), std::string::npos, e) == 0;
    };
    // A name with another ending is labelled mp4.
    if (!sendFile(req, res, m_options.mediaDir + "/" + rel,
                  endsWith(".m3u8")      ? "application/vnd.apple.mpegurl"
                      : endsWith(".ts")  ? "video/mp2t"
                      : endsWith(".mkv") ? "video/x-matroska"
                                         : "video/mp4"))
        res.status = 404;
}

void Server::handlePicture(const httplib::Request& req, httplib::Response& res)
{
    // /logo/<kind>/<id>[-more].<ext>, as the catalogue names its pictures: every id shows one of
    // the prepared ones (posters for movies, series and seasons, stills for episodes, logos for
    // channels).
    const std::string& p = req.path;
    // 6 is the length of "/logo/". In "/logo/movie/2005-big.jpg" the slash is found at 11 and the
    // kind is "movie".
    const auto kindEnd = p.find('/', 6);
    if (m_options.mediaDir.empty() || kindEnd == std::string::npos) {
        res.status = 404;
        return;
    }
    const std::string kind = p.substr(6, kindEnd - 6);
    std::size_t digitsEnd = kindEnd + 1;
    // Reads at most nine digits, so the conversion below cannot overflow. What follows them, such
    // as "-big.jpg", is ignored.
    while (digitsEnd < p.size() && digitsEnd - kindEnd <= 9 && std::isdigit(static_cast<unsigned char>(p[digitsEnd])))
        ++digitsEnd;
    const char* picture = kind == "channel"   ? "logo"
        : kind == "episode"                   ? "still"
        : kind == "movie" || kind == "series" ? "poster"
                                              : nullptr;
    // An unknown kind or an id without digits has no picture.
    if (!picture || digitsEnd == kindEnd + 1) {
        res.status = 404;
        return;
    }
    const long long id = std::stoll(p.substr(kindEnd + 1, digitsEnd - kindEnd - 1));
    // The extension follows from the kind; the one in the address is not looked at.
    const std::string ext = kind == "channel" ? ".png" : ".jpg";
    const char* type = kind == "channel" ? "image/png" : "image/jpeg";
    const std::string base = m_options.mediaDir + "/" + picture + "-";
    // Id 2005 gives 2005 % 4 = 1, so "poster-1.jpg" is tried and then "poster-0.jpg". The second
    // try is possible because a failed `sendFile` has sent nothing.
    if (!sendFile(req, res, base + std::to_string(id % 4) + ext, type) && !sendFile(req, res, base + "0" + ext, type))
        res.status = 404;
}

void Server::handleMedia(const httplib::Request& req, httplib::Response& res)
{
    // /kind/user/password/id.ext: every id plays one of the prepared clips.
    const std::string& p = req.path;
    const auto slash = p.rfind('/');
    const auto dot = p.rfind('.');
    // A dot ahead of the last slash belongs to an earlier part, such as a user name, and the file
    // then has no extension.
    if (m_options.mediaDir.empty() || slash == std::string::npos || dot == std::string::npos || dot < slash) {
        res.status = 404;
        return;
    }
    // The text between the first two slashes: "/live/u/p/105.ts" gives "live".
    const std::string kind = p.substr(1, p.find('/', 1) - 1);
    const std::string ext = p.substr(dot + 1);
    long long id = 0;
    try {
        // Throws when the name does not start with a number or the number is too large; both are
        // answered with 404.
        id = std::stoll(p.substr(slash + 1, dot - slash - 1));
    } catch (...) {
        res.status = 404;
        return;
    }
    // An m3u8 address gets the ts clip itself, and an unknown extension gets mp4.
    const std::string container = ext == "ts" || ext == "m3u8" ? "ts" : ext == "mkv" ? "mkv" : "mp4";
    // From the most specific to the most general: live id 105 tries "live-105.ts", then
    // "live-1.ts" (105 % 4), then "live-0.ts". The folder thus needs only one clip per kind and
    // container to serve any id.
    std::vector<std::string> candidates = {m_options.mediaDir + "/" + kind + "-" + std::to_string(id) + "." + container,
                                           m_options.mediaDir + "/" + kind + "-" + std::to_string(id % 4) + "." + container,
                                           m_options.mediaDir + "/" + kind + "-0." + container};
    const char* type = container == "ts" ? "video/mp2t" : container == "mkv" ? "video/x-matroska" : "video/mp4";
    // The first file that opens is sent; a failed try sends nothing, so the next can follow.
    for (const auto& path : candidates)
        if (sendFile(req, res, path, type))
            return;
    res.status = 404;
}

} // namespace devserver
