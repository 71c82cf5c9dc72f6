// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/net/json.h"

#include <QString>

#include <functional>
#include <optional>

namespace qiro {

// The scrambled text form of the playlist service's payloads. Requests carry their two marker
// characters first, answers last; both are the protocol's layouts.
class DataEncodeRepository {
public:
    // `random(bound)` draws a whole number in [0, bound); the system's generator by default.
    explicit DataEncodeRepository(QString alphabet, std::function<int(int)> random = {});

    QString customEncode(const QString& jsonText) const;

    struct Decoded {
        bool error = false; // the answer is unusable
        std::optional<json::Json> value; // none without an error: cut 0, or nothing after the noise
        QString why;
    };
    // Decodes the "data" member of an answer (expected to be a text).
    Decoded customDecode(const json::Json& data) const;

    QString randomString(int count) const;

    // A request body of the playlist service: {"data": the scrambled JSON text of `request`}.
    QByteArray envelope(const json::Json& request) const;
    // The "data" member of an answer body, when the body is a JSON object that has one (not null).
    static std::optional<json::Json> answerData(const QByteArray& body);

    // The answer layout: head, noise, tail, then the cut and noise markers (the service's side).
    static QString answerLayout(const QString& base64, int cut, const QString& noise, const QString& alphabet);
    // The request layout read back (the service's side).
    static std::optional<QString> readRequestLayout(const QString& scrambled, const QString& alphabet);

private:
    int draw(int bound) const;

    QString m_alphabet;
    std::function<int(int)> m_random;
};

} // namespace qiro
