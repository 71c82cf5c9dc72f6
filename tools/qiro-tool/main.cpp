// qiro-tool: looks inside the player's stores and shows what the player makes of a playlist.

#include "catalogue_command.h"
#include "store_command.h"

#include "core/util/memory.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    qiro::tuneAllocator();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cerr << "usage: qiro-tool COMMAND ...\n"
                     "commands:\n"
                     "  store dump|get|put|verify FOLDER NAME [KEY [VALUE]]   look inside a store\n"
                     "  m3u FILE|URL [--json]                                 what the player makes of an M3U playlist\n"
                     "  xtream URL [--json]                                   log in to an Xtream account and load its lists\n";
        return args.empty() ? 64 : 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "store")
        return qiro::tool::runStore(args);
    if (command == "m3u")
        return qiro::tool::runM3u(args);
    if (command == "xtream")
        return qiro::tool::runXtream(args);
    std::cerr << "qiro-tool: unknown command \"" << command << "\"\n";
    return 64;
}
