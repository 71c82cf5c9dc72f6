// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A parsed JSON document shared by pointer: the detail answers and the guide answers are read
// where they lie (simdjson DOM), with the record maps pointing into them.

#include "store/frame_codec.h"

#include <QByteArray>
#include <QString>

#include <simdjson.h>

#include <memory>
#include <optional>

namespace qiro {

// Bytes of a network answer with the padding a SIMD parser reads past the end.
store::SharedBytes sharedBytes(QByteArray bytes);

// After a parse of `text` failed with `failure`: when a number that nothing can hold (1e400, a
// 30-digit id) was the cause, a padded copy with such numbers written as texts, to parse instead
// (one such field would otherwise cost the whole answer); otherwise nullopt.
std::optional<simdjson::padded_string> withNumbersAsText(std::string_view text, simdjson::error_code failure);

class JsonDoc {
public:
    // nullopt when the bytes are not valid JSON.
    static std::optional<JsonDoc> parse(const store::SharedBytes& bytes);
    static std::optional<JsonDoc> parse(const QByteArray& bytes);
    static JsonDoc emptyObject();

    simdjson::dom::element root() const { return m_root; }
    bool isObject() const { return m_root.type() == simdjson::dom::element_type::OBJECT; }
    bool isEmptyObject() const;
    // A member of the root object, or nullopt (also when the root is not an object).
    std::optional<simdjson::dom::element> member(std::string_view key) const;

private:
    std::shared_ptr<simdjson::dom::document> m_doc;
    simdjson::dom::element m_root;
};

// Text helpers over simdjson values.
QString jsonText(simdjson::dom::element e); // a string's text, "" for any other type
bool isNull(const std::optional<simdjson::dom::element>& e);
// Whether a value stands for an object: an object, or the empty array that PHP writes for an empty
// object (common in Xtream answers, for instance "info": []); readers take the latter as {}.
bool isObjectOrEmptyArray(simdjson::dom::element e);

} // namespace qiro
