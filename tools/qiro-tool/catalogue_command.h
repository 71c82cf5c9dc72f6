#pragma once

#include <string>
#include <vector>

namespace qiro::tool {

// qiro-tool m3u FILE|URL [--json]
int runM3u(const std::vector<std::string>& args);
// qiro-tool xtream URL [--json]
int runXtream(const std::vector<std::string>& args);

} // namespace qiro::tool
