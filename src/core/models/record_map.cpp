// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record_map.h"

#include "core/net/json.h"
#include "core/util/text_arena.h"

#include <charconv>

namespace qiro {

// Gives JSON values a text form and a type name, keeps them in a flat list searched from the
// front, and reads them back with type checks. The readers that take a map fetch the field through
// valueOf, which yields a null field when find returns nullptr, and hand it to the overload for a
// single field, so both follow the same rules. On a type mismatch typeError writes the message and
// the reader returns false.
std::string JsonField::textForm() const
{
    switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return b ? "true" : "false";
    case Kind::Int: return std::to_string(i);
    case Kind::UInt: return std::to_string(u);
    case Kind::Double: return json::formatDouble(d);
    case Kind::String: return std::string(s);
    case Kind::Array:
    case Kind::Object: return simdjson::to_string(nested);
    }
    return {};
}

const char* JsonField::typeName() const
{
    switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return "boolean";
    case Kind::Int:
    case Kind::UInt: return "integer";
    case Kind::Double: return "real";
    case Kind::String: return "text";
    case Kind::Array: return "array";
    case Kind::Object: return "object";
    }
    return "?";
}

void RecordMap::set(std::string_view key, JsonField value)
{
    for (auto& [k, v] : m_fields) {
        if (k == key) {
            v = value;
            return;
        }
    }
    m_fields.emplace_back(key, value);
}

// The pointer leads into m_fields, so a later set, add or addObject may leave it dangling when the
// vector grows.
const JsonField* RecordMap::find(std::string_view key) const
{
    // The first match decides, even a null one: after addObject on {"a":null,"a":1}, find("a")
    // gives nullptr and never reaches the 1.
    for (const auto& [k, v] : m_fields)
        if (k == key)
            return v.kind == JsonField::Kind::Null ? nullptr : &v;
    return nullptr;
}

void RecordMap::addObject(simdjson::dom::object object)
{
    // Members are appended without a search, so a key already in the map keeps its earlier value
    // for find, and set replaces that same first entry.
    for (auto member : object)
        m_fields.emplace_back(member.key, JsonField::of(member.value));
}

namespace field {

void typeError(TypeError& error, std::string_view key, const JsonField& f, const char* wanted)
{
    // One arg call fills the three places together, so a key that itself contains "%2" is inserted
    // unchanged.
    error.message = QStringLiteral("\"%1\" holds %2 where %3 is expected")
                        .arg(toQString(key), QString::fromLatin1(f.typeName()), QString::fromLatin1(wanted));
}

bool requiredText(const JsonField& f, std::string_view key, QString& out, TypeError& error)
{
    if (f.kind == JsonField::Kind::Null) {
        error.message = QStringLiteral("\"%1\" is missing").arg(toQString(key));
        return false;
    }
    // Null was turned away above, so the empty fallback is never used here; text only checks the
    // type.
    return text(f, key, QString(), out, error);
}

QString textForm(const JsonField& f, const QString& absent)
{
    if (f.kind == JsonField::Kind::Null)
        return absent;
    // Taken before the general form because qstring can return the shared QString without building
    // a std::string first.
    if (f.kind == JsonField::Kind::String)
        return f.qstring();
    return toQString(f.textForm());
}

bool text(const RecordMap& m, std::string_view key, const QString& fallback, QString& out, TypeError& error)
{
    return text(valueOf(m, key), key, fallback, out, error);
}

bool text(const RecordMap& m, std::string_view key, std::string_view fallback, RecordText& out, TypeError& error)
{
    return text(valueOf(m, key), key, fallback, out, error);
}

bool requiredText(const RecordMap& m, std::string_view key, QString& out, TypeError& error)
{
    return requiredText(valueOf(m, key), key, out, error);
}

QString textForm(const RecordMap& m, std::string_view key, const QString& absent) { return textForm(valueOf(m, key), absent); }

bool flag(const RecordMap& m, std::string_view key, bool& out, TypeError& error) { return flag(valueOf(m, key), key, out, error); }

bool number(const RecordMap& m, std::string_view key, double& out, TypeError& error) { return number(valueOf(m, key), key, out, error); }

} // namespace field

} // namespace qiro
