// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qiro-devserver: a playlist service, an Xtream server, an M3U host and a media host on 127.0.0.1,
// for the tests and for the demo.

#include "server.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns the command line into server options and runs the server, whose result becomes the exit
// status. Bad input ends the program with status 64 before a server is built; an unknown option or
// an unreadable number also prints the usage text.
int usage()
{
    std::fprintf(stderr,
                 "usage: qiro-devserver [--port N] [--channels N] [--movies N] [--series N] [--user U] [--password P]\n"
                 "                      [--exp-date unlimited|year|SECONDS] [--xtream-dir DIR] [--media-dir DIR] [--alphabet A]\n"
                 "                      [--timezone ZONE]\n"
                 "  --port 0 (the default) takes any free port; the address is printed at start.\n");
    return 64;
}

} // namespace

int main(int argc, char* argv[])
{
    devserver::Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the value after an option and advances `i`, so the loop does not read that value
        // as an option: for "--port 8080" at index 1 the loop goes on at 3. A missing value ends
        // the program here.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "qiro-devserver: %s needs a value\n", a.c_str());
                std::exit(64);
            }
            return argv[++i];
        };
        try {
            if (a == "--port")
                o.port = std::stoi(next());
            else if (a == "--channels")
                o.size.channels = std::stoi(next());
            else if (a == "--movies")
                o.size.movies = std::stoi(next());
            else if (a == "--series")
                o.size.series = std::stoi(next());
            else if (a == "--user")
                o.user = next();
            else if (a == "--password")
                o.password = next();
            else if (a == "--exp-date")
                o.expDate = next();
            else if (a == "--xtream-dir")
                o.xtreamDir = next();
            else if (a == "--media-dir")
                o.mediaDir = next();
            else if (a == "--alphabet")
                o.alphabet = next();
            else if (a == "--timezone")
                o.timeZone = next();
            else
                return usage();
        } catch (const std::exception&) {
            // `std::stoi` throws for text without a leading number and for one out of range, and
            // both end up here.
            return usage();
        }
    }
    // Checked after the loop, so that the default is tested as well as a given value.
    if (o.alphabet.size() != 62) {
        std::fprintf(stderr, "qiro-devserver: the alphabet must have 62 characters\n");
        return 64;
    }
    devserver::Server server(o);
    return server.run();
}
