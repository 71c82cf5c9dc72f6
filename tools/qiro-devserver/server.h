// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "catalogue.h"
#include "service.h"

#include <httplib.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    CatalogueSize size;
    std::string user = "demo";
    std::string password = "demo";
    std::string expDate = "unlimited"; // "unlimited" (null), "year" (a year from now) or Unix seconds
    std::string xtreamDir; // answer from the files of a folder instead of the catalogue
    std::string mediaDir; // clips for the stream URLs
    std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string timeZone = "UTC"; // the login answer's server_info.timezone
};

// What an archive request asks for, from any of its three forms: the Xtream timeshift path
// (/timeshift/user/password/minutes/start/id.ts), the Xtream script
// (/streaming/timeshift.php?username&password&stream&start&duration) and the M3U playlist's
// template (/catchup/id.ts?utc=start&duration=seconds).
struct ArchiveRequest {
    std::string user, password, stream, start, duration;
};

// A switch that changes what one path (and, for the Xtream API, one action) answers.
struct Fault {
    // http500, notfound, garbage, wrongtype, slow, down, empty, close, trickle, endless, stall, truncated,
    // unsized (no length and no ranges, as a live stream is sent)
    std::string mode;
    int delayMs = 0; // slow: the pause before answering; trickle: the pause before each byte;
                     // stall: the pause after half of the answer, before the connection drops
    int times = -1; // how many requests it affects; -1 for all
};

struct Canned {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string location; // sent as the Location header (with a 3xx status, a redirect)
    int times = -1;
};

class Server {
public:
    explicit Server(Options options);
    // Binds, prints the address, and serves until stopped.
    int run();

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    bool handleControl(const httplib::Request& req, httplib::Response& res);
    void handleXtream(const httplib::Request& req, httplib::Response& res, const std::string& action);
    void handleMedia(const httplib::Request& req, httplib::Response& res);
    void handleFile(const httplib::Request& req, httplib::Response& res);
    void handlePicture(const httplib::Request& req, httplib::Response& res);
    std::optional<Fault> takeFault(const std::string& path, const std::string& action);
    std::optional<Canned> takeCanned(const std::string& path, const std::string& action);
    std::string baseUrl() const;
    std::optional<ArchiveRequest> archiveRequest(const httplib::Request& req) const;
    Json loginAnswer() const;

    Options m_options;
    httplib::Server m_server;
    int m_port = 0;
    std::mutex m_mutex;
    std::optional<Catalogue> m_catalogue;
    std::optional<PlaylistService> m_service;
    std::map<std::string, std::string> m_answerCache; // generated list answers
    std::map<std::string, Fault> m_faults; // "path|action"
    std::map<std::string, Canned> m_canned;
    std::vector<std::string> m_requests;
};

} // namespace devserver
