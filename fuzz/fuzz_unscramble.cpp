// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The service's scrambled answers: the first 64 bytes put the Base64 alphabet in any order, the
// rest is the answer body (read for its "data" member) and, as a text of its own, the payload.

#include "core/repositories/data_encode_repository.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t head = std::min<std::size_t>(size, 64);
    for (std::size_t i = 0; i < head; ++i)
        std::swap(alphabet[i], alphabet[data[i] % alphabet.size()]);
    const QByteArray body(reinterpret_cast<const char*>(data + head), static_cast<qsizetype>(size - head));

    const qiro::DataEncodeRepository codec(QString::fromLatin1(alphabet.data(), 64), [](int) { return 0; });
    if (auto answer = qiro::DataEncodeRepository::answerData(body))
        (void)codec.customDecode(*answer);
    (void)codec.customDecode(qiro::json::Json(body.toStdString()));
    (void)qiro::DataEncodeRepository::readRequestLayout(QString::fromUtf8(body), QString::fromLatin1(alphabet.data(), 64));
    return 0;
}
