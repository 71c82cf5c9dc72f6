// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service.h"

#include "catalogue.h"
#include "words.h"

#include "common/base64.h"

#include <functional>

namespace devserver {

namespace {

// Answers the playlist service's POST requests from memory: the scrambled "data" text of a request
// is decoded and parsed, the path picks the operation, and the result goes back scrambled under
// "data". A device record is made at the first playlist_info call outside /boot, whose answer
// tells the client its MAC address. PIN and playlist changes find the record by that address, so
// they work only after such a call. Failures come back as a plain "error" object, not scrambled.
bool endsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

PlaylistService::PlaylistService(std::string alphabet, std::string baseUrl, std::string user, std::string password)
    : m_alphabet(std::move(alphabet)), m_base(std::move(baseUrl)), m_user(std::move(user)), m_password(std::move(password))
{ }

// Builds head + noise + tail + two alphabet characters that give the lengths of head and noise.
// For "{}" the base64 text is "e30=", so room is 2 and cut is 2 or 3; cut 3 with noise 5 gives
// "e30", five random characters, "=", then alphabet[3] and alphabet[5]. It advances m_rng without
// taking the mutex, so handle() calls it with the lock held.
std::string PlaylistService::encodeAnswer(const std::string& jsonText)
{
    const std::string b = base64(jsonText);
    // The cut stays inside the text, so that head and tail both hold something.
    const int room = std::max<int>(1, std::min<int>(42, static_cast<int>(b.size()) - 2));
    const int cut = 2 + static_cast<int>(m_rng() % static_cast<unsigned>(room));
    // With cut at most 43 and noise at most 61, the alphabet must hold at least 62 characters for
    // the lookups below.
    const int noise = static_cast<int>(m_rng() % 62);
    std::string noiseText;
    for (int i = 0; i < noise; ++i)
        noiseText.push_back(m_alphabet[m_rng() % 62]);
    // The min() keeps the start of the tail inside b: substr() throws for a start past the end,
    // and cut is 2 even when b is empty.
    return b.substr(0, static_cast<std::size_t>(cut)) + noiseText + b.substr(static_cast<std::size_t>(std::min<int>(cut, b.size())))
        + m_alphabet[static_cast<std::size_t>(cut)] + m_alphabet[static_cast<std::size_t>(noise)];
}

// Requests carry their two length characters in front, while answers have them at the end, so this
// does not read what encodeAnswer() writes. With an alphabet that starts "abc", "cbe3x0=" has cut
// 2 and noise 1: "e3" and "0=" are joined without the "x" into "e30=", which is "{}".
std::optional<std::string> PlaylistService::decodeRequest(const std::string& s) const
{
    if (s.size() < 2)
        return std::nullopt;
    const auto cut = m_alphabet.find(s[0]);
    const auto noise = m_alphabet.find(s[1]);
    // A sum equal to the size is allowed and leaves an empty tail; a larger one would make the
    // second substr() throw.
    if (cut == std::string::npos || noise == std::string::npos || 2 + cut + noise > s.size())
        return std::nullopt;
    return tools::fromBase64(s.substr(2, cut) + s.substr(2 + cut + noise));
}

Json PlaylistService::answer(const Json& payload) { return Json {{"data", encodeAnswer(payload.dump())}}; }

PlaylistService::Device& PlaylistService::device(const std::string& id)
{
    auto it = m_devices.find(id);
    if (it != m_devices.end())
        return it->second;
    // MAC and key both come from the hash of the id. A hash of 1234567 (0x12D687) gives
    // 00:1A:79:87:D6:12, lowest byte first, and the key 100000 + 334567 = 434567, so a key has six
    // digits.
    const std::size_t h = std::hash<std::string> {}(id);
    char mac[32];
    std::snprintf(mac, sizeof mac, "00:1A:79:%02X:%02X:%02X", unsigned(h & 0xff), unsigned((h >> 8) & 0xff), unsigned((h >> 16) & 0xff));
    Device d;
    d.mac = mac;
    d.key = std::to_string(100000 + h % 900000);
    d.pin = "";
    d.playlists = Json::array({
        Json {{"id", "1"},
              {"playlist_name", "Qiro Demo (Xtream)"},
              {"url", m_base},
              {"playlist_type", "xc"},
              {"username", m_user},
              {"password", m_password}},
        Json {{"id", "2"},
              {"playlist_name", "Qiro Demo (M3U)"},
              {"url", m_base + "/m3u/playlist.m3u"},
              {"playlist_type", "general"},
              {"username", ""},
              {"password", ""}},
    });
    // Map entries stay where they are when others are added, so the returned reference remains
    // good for later steps.
    return m_devices.emplace(id, std::move(d)).first->second;
}

PlaylistService::Device* PlaylistService::deviceByMac(const std::string& mac)
{
    for (auto& [id, d] : m_devices)
        if (d.mac == mac)
            return &d;
    return nullptr;
}

std::optional<Json> PlaylistService::handle(const std::string& path, const std::string& body)
{
    const bool info = endsWith(path, "playlist_info");
    const bool update = endsWith(path, "/update_playlist");
    const bool pin = endsWith(path, "/changeParentPin");
    if (!info && !update && !pin)
        return std::nullopt;
    // With exceptions turned off, broken JSON becomes a discarded value, which fails the
    // is_object() test just as a wrong type does.
    const Json envelope = Json::parse(body, nullptr, false);
    if (!envelope.is_object() || !envelope.contains("data") || !envelope["data"].is_string())
        return Json {{"error", "the request has no data"}};
    const auto text = decodeRequest(envelope["data"].get<std::string>());
    const Json request = text ? Json::parse(*text, nullptr, false) : Json();
    if (!request.is_object())
        return Json {{"error", "the request data cannot be read"}};

    // Held to the end, because the branches below share m_devices and m_nextId, and answer() draws
    // from m_rng.
    std::lock_guard lock(m_mutex);
    const bool bootstrap = path.rfind("/boot", 0) == 0;
    // Has to be tested before the plain info case, since a bootstrap path also ends in
    // "playlist_info". It creates no device record.
    if (info && bootstrap) {
        return answer(Json {{"main_domain", m_base + "/portal"}, {"domains", Json::array({m_base + "/svc1/api/", m_base + "/svc2"})}});
    }
    if (info) {
        Device& d = device(request.value("app_device_id", std::string()));
        return answer(Json {
            {"mac_address", d.mac}, {"device_key", d.key}, {"parent_pin", d.pin}, {"languages", languageTables()}, {"urls", d.playlists}});
    }
    Device* d = deviceByMac(request.value("mac_address", std::string()));
    if (!d)
        return Json {{"error", "unknown device"}};
    if (pin) {
        d->pin = request.value("pin_code", std::string());
        return answer(Json {{"status", "ok"}});
    }
    // Removal wins over adding when a request has both. Ids are compared as JSON values, so the
    // string "1" matches but the number 1 does not; unknown ids are ignored.
    if (request.contains("remove_ids")) {
        Json kept = Json::array();
        for (const auto& p : d->playlists) {
            bool removed = false;
            for (const auto& id : request["remove_ids"])
                removed = removed || (p.contains("id") && p["id"] == id);
            if (!removed)
                kept.push_back(p);
        }
        d->playlists = kept;
        return answer(Json::object());
    }
    // An add sends the whole list: the playlists already there, then the new one.
    Json list = Json::array();
    for (const auto& p : request.value("playlists", Json::array())) {
        // A playlist the service made already keeps its own record.
        if (p.value("is_created", false)) {
            bool kept = false;
            // The stored record is used as it stands, so changed fields sent along with a known id
            // have no effect.
            for (const auto& mine : d->playlists)
                if (mine.contains("id") && mine["id"] == p.value("id", std::string())) {
                    list.push_back(mine);
                    kept = true;
                    break;
                }
            if (kept)
                continue;
        }
        // A new playlist takes the next number: a device with "1" and "2" that sends both back
        // plus a new one ends up with "1", "2" and "1000". An entry marked is_created whose id is
        // not on record keeps the id it was sent with.
        Json entry {{"id", p.value("is_created", false) ? p.value("id", std::string()) : std::to_string(m_nextId++)},
                    {"playlist_name", p.value("playlist_name", std::string())},
                    {"url", p.value("origin_url", p.value("url", std::string()))},
                    {"playlist_type", p.value("playlist_type", std::string())},
                    {"username", p.value("username", std::string())},
                    {"password", p.value("password", std::string())}};
        list.push_back(std::move(entry));
    }
    // Playlists the player never sends back (such as its own demo entry) stay on the service.
    for (const auto& p : d->playlists) {
        bool sent = false;
        for (const auto& e : list)
            sent = sent || e["id"] == p["id"];
        // Only the id "demo" is carried over; other stored playlists that the request leaves out
        // are dropped by the assignment below.
        if (!sent && p.value("id", std::string()) == "demo")
            list.push_back(p);
    }
    d->playlists = list;
    return answer(list);
}

} // namespace devserver
