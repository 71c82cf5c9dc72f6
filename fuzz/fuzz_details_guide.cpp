// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as a detail answer (get_vod_info, get_series_info with its seasons and episodes), as a
// guide answer, and as a Base64 title.

#include "core/net/json_doc.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/util_repository.h"

#include <QByteArray>
#include <QDateTime>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qiro;
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (auto doc = JsonDoc::parse(body)) {
        (void)ContentRepository::readDetails(*doc, ContentsType::series);
        (void)ContentRepository::readDetails(*doc, ContentsType::movie);
    }
    (void)ContentRepository::parseGuide(body, QDateTime::fromSecsSinceEpoch(1765900000));
    (void)UtilRepository::decodeBase64(QString::fromUtf8(body));
    return 0;
}
