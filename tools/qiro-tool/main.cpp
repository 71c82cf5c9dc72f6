// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qiro-tool: looks inside the player's stores and shows what the player makes of a playlist.

#include "catalogue_command.h"
#include "guide_command.h"
#include "store_command.h"

#include "core/util/memory.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A large playlist's records fill tens of megabytes of fresh memory, one page fault per 4 KB page.
// With the allocator's memory in huge pages the tool takes half the time (0.07 s instead of 0.14 s
// for the 54,000-entry corpus playlist). The C library reads that setting only when a process
// starts, so the tool starts itself once more with it; a setting of the user's own is left alone.
void restartWithHugePages(char* argv[])
{
    if (std::getenv("GLIBC_TUNABLES"))
        return;
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    ::execv("/proc/self/exe", argv);
    ::unsetenv("GLIBC_TUNABLES"); // no restart: carry on as started
}

} // namespace

int main(int argc, char* argv[])
{
    restartWithHugePages(argv);
    qiro::tuneAllocator();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cerr << "usage: qiro-tool COMMAND ...\n"
                     "commands:\n"
                     "  store dump|get|put|verify FOLDER NAME [KEY [VALUE]]   look inside a store\n"
                     "  m3u FILE|URL [--json]                                 what the player makes of an M3U playlist\n"
                     "  xtream URL [--json]                                   log in to an Xtream account and load its lists\n"
                     "  guide FILE|URL [--json] [--channel ID] [--window]     what the player makes of an XMLTV guide\n";
        return args.empty() ? 64 : 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "store")
        return qiro::tool::runStore(args);
    if (command == "m3u")
        return qiro::tool::runM3u(args);
    if (command == "guide")
        return qiro::tool::runGuide(args);
    if (command == "xtream")
        return qiro::tool::runXtream(args);
    std::cerr << "qiro-tool: unknown command \"" << command << "\"\n";
    return 64;
}
