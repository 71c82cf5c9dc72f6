// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as each of the Xtream list answers (or their cached copies): categories, movies,
// series and live channels, read into records.

#include "core/repositories/catalogue_decode.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qiro;
    const store::SharedBytes bytes = store::SharedBytes::take(std::string(reinterpret_cast<const char*>(data), size));
    MarkSets marks;
    marks.favorites.insert("1", true);
    marks.watched.insert("2", true);
    marks.progress.insert("1", 0.5);
    (void)decodeCategories(bytes);
    (void)decodeContents(bytes, ContentsType::movie, marks);
    (void)decodeContents(bytes, ContentsType::series, marks);
    (void)decodeChannels(bytes, marks);
    return 0;
}
