// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as the service's playlist list (a record, or an array of them) and as a playlist URL
// that may name an Xtream account.

#include "core/models/playlist_model.h"
#include "core/repositories/xtream_account.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qiro;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto json = json::parse(text)) {
        if (json->is_array()) {
            for (const auto& element : *json)
                if (auto p = PlayListModel::fromJson(element))
                    (void)json::parse(QString::fromStdString(p->toJson().dump()));
        } else {
            (void)PlayListModel::fromJson(*json);
        }
    }
    (void)detectXtream(QString::fromUtf8(text.data(), static_cast<qsizetype>(size)));
    return 0;
}
