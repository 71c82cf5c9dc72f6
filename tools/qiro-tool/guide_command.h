// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace qiro::tool {

// qiro-tool guide FILE|URL [--json] [--channel ID] [--window]
int runGuide(const std::vector<std::string>& args);

} // namespace qiro::tool
