// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace qiro {

// The kind of a catalogue item.
enum class ContentsType { movie, episod, series, channel, program, none, m3u };

// State of a player view.
enum class PlayerStatus { none, buffering, playing, error };

} // namespace qiro
