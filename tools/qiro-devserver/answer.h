// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How the devserver sends a body: a text from memory or a file from disk (read as it is sent, with
// the byte ranges a player asks for), and how the faults of the current request spoil it.

#include <httplib.h>

#include <chrono>
#include <string>

namespace devserver {

// What the faults switched on for the request a worker thread is answering do to its body.
struct Spoil {
    enum class Cut { None, Stall, Truncate };
    // The pause before each byte ("trickle"); zero sends at full speed.
    std::chrono::milliseconds byteDelay {0};
    // Every answer is labelled as a web page ("wrongtype").
    bool wrongType = false;
    // After half of the bytes the sender pauses for `stall` and drops the connection ("stall"), or
    // the answer is only its first half, with that half's length ("truncated").
    Cut cut = Cut::None;
    std::chrono::milliseconds stall {0};
    // Sent without a length and without ranges, as a live stream's server sends it ("unsized").
    bool unsized = false;
};

// The spoiling of this worker thread's current answer; reset it before each request.
Spoil& spoil();

// A body held in memory, sent with its length.
void send(httplib::Response& res, std::string body, std::string type);

// The file at `path`, read from disk while it is sent: the whole of it or the range the request
// asks for (206 with Content-Range; 416 for a range that starts past its end). False when the file
// cannot be opened (nothing is sent).
bool sendFile(const httplib::Request& req, httplib::Response& res, const std::string& path, std::string type);

// A JSON array that never closes, as fast as the connection takes it, without a length.
void sendEndless(httplib::Response& res);

} // namespace devserver
