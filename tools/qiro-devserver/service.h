// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The playlist service of the devserver: bootstrap endpoints, service endpoints, device data with
// the scrambled payloads of the protocol, and playlists that can be added and deleted while it runs.

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>

namespace devserver {

using Json = nlohmann::ordered_json;

class PlaylistService {
public:
    PlaylistService(std::string alphabet, std::string baseUrl, std::string user, std::string password);

    // Handles a POST to `path`; nullopt when the path is not the service's.
    std::optional<Json> handle(const std::string& path, const std::string& body);

    // The scrambled forms, as the service writes answers and reads requests.
    std::string encodeAnswer(const std::string& jsonText);
    std::optional<std::string> decodeRequest(const std::string& scrambled) const;

private:
    struct Device {
        std::string mac, key, pin;
        Json playlists = Json::array();
    };
    Device& device(const std::string& id);
    Device* deviceByMac(const std::string& mac);
    Json answer(const Json& payload);

    std::string m_alphabet;
    std::string m_base;
    std::string m_user, m_password;
    std::mutex m_mutex;
    std::map<std::string, Device> m_devices;
    std::mt19937 m_rng {20240307};
    int m_nextId = 1000;
};

} // namespace devserver
