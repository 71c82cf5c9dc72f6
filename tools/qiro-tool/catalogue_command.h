// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace qiro::tool {

// qiro-tool m3u FILE|URL [--json]
int runM3u(const std::vector<std::string>& args);
// qiro-tool xtream URL [--json]
int runXtream(const std::vector<std::string>& args);

} // namespace qiro::tool
