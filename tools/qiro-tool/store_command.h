// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace qiro::tool {

// qiro-tool store dump|get|put|verify FOLDER NAME [KEY [VALUE]]
int runStore(const std::vector<std::string>& args);

} // namespace qiro::tool
