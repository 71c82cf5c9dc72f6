// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "json_doc.h"

#include "core/net/json.h"

namespace qiro {

store::SharedBytes sharedBytes(QByteArray bytes)
{
    const qsizetype n = bytes.size();
    // Only when the spare room is missing: reserving on a buffer that is shared (an answer still
    // held by the client) would copy it whole, which for a catalogue list is tens of megabytes on
    // the UI thread. The spare bytes are only read, so sharing them is harmless.
    if (bytes.capacity() - n < static_cast<qsizetype>(store::kReadPadding))
        bytes.reserve(n + static_cast<qsizetype>(store::kReadPadding));
    auto owned = std::make_shared<const QByteArray>(std::move(bytes));
    store::SharedBytes b;
    b.view = std::string_view(owned->constData(), static_cast<std::size_t>(n));
    b.owner = std::move(owned);
    return b;
}

std::optional<simdjson::padded_string> withNumbersAsText(std::string_view text, simdjson::error_code failure)
{
    if (failure != simdjson::NUMBER_ERROR)
        return std::nullopt;
    std::optional<std::string> quoted = json::quoteUnreadableNumbers(text);
    if (!quoted)
        return std::nullopt;
    return simdjson::padded_string(*quoted);
}

std::optional<JsonDoc> JsonDoc::parse(const store::SharedBytes& bytes)
{
    JsonDoc d;
    d.m_doc = std::make_shared<simdjson::dom::document>();
    simdjson::dom::parser parser;
    auto root = parser.parse_into_document(*d.m_doc, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), false);
    const auto requoted = withNumbersAsText(std::string_view(bytes.data(), bytes.size()), root.error());
    if (requoted)
        root = parser.parse_into_document(*d.m_doc, reinterpret_cast<const std::uint8_t*>(requoted->data()), requoted->size(), false);
    if (root.error())
        return std::nullopt;
    d.m_root = root.value_unsafe();
    return d;
}

std::optional<JsonDoc> JsonDoc::parse(const QByteArray& bytes) { return parse(sharedBytes(bytes)); }

JsonDoc JsonDoc::emptyObject()
{
    static const QByteArray empty("{}");
    return *parse(empty);
}

bool JsonDoc::isEmptyObject() const
{
    if (!isObject())
        return false;
    return m_root.get_object().value_unsafe().size() == 0;
}

std::optional<simdjson::dom::element> JsonDoc::member(std::string_view key) const
{
    if (!isObject())
        return std::nullopt;
    auto v = m_root.get_object().value_unsafe()[key];
    if (v.error())
        return std::nullopt;
    return v.value_unsafe();
}

QString jsonText(simdjson::dom::element e)
{
    if (e.type() != simdjson::dom::element_type::STRING)
        return {};
    const std::string_view s = e.get_string().value_unsafe();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool isNull(const std::optional<simdjson::dom::element>& e) { return !e || e->type() == simdjson::dom::element_type::NULL_VALUE; }

bool isObjectOrEmptyArray(simdjson::dom::element e)
{
    if (e.type() == simdjson::dom::element_type::OBJECT)
        return true;
    return e.type() == simdjson::dom::element_type::ARRAY && e.get_array().value_unsafe().size() == 0;
}

} // namespace qiro
