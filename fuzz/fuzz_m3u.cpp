// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as a downloaded playlist: the text decoding (byte order marks, UTF-16, Latin-1) and
// the parser that makes the catalogue's records.

#include "core/m3u/m3u_parser.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    std::string storage;
    const std::string_view text = qiro::decodePlaylistText(raw, storage);
    qiro::M3uMarks marks;
    marks.favoriteChannels.insert(QStringLiteral("1"));
    const qiro::M3uParseResult result = qiro::parseM3u(text, marks, qiro::SpecialTitles {});
    (void)result;
    return 0;
}
