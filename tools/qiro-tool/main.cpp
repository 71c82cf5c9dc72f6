// qiro-tool: looks inside the player's stores and shows what the player makes of a playlist.

#include "store_command.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cerr << "usage: qiro-tool COMMAND ...\n"
                     "commands:\n"
                     "  store dump|get|put|verify FOLDER NAME [KEY [VALUE]]\n";
        return args.empty() ? 64 : 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "store")
        return qiro::tool::runStore(args);
    std::cerr << "qiro-tool: unknown command \"" << command << "\"\n";
    return 64;
}
