// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The word tables the demo service delivers: every text key of the player, in English and French.

#include <nlohmann/json.hpp>

namespace devserver {

nlohmann::ordered_json languageTables();

} // namespace devserver
