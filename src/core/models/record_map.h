// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A record map: the flat key -> JSON value view that every catalogue builder reads. It points into
// a parsed simdjson document (or into texts the caller keeps alive) and copies nothing, so building
// 100,000 records costs one small vector that is reused.

#include "core/util/text_arena.h"

#include <QString>

#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qiro {

struct JsonField {
    enum class Kind : std::uint8_t { Null, Bool, Int, UInt, Double, String, Array, Object };
    Kind kind = Kind::Null;
    // The value of a boolean or number: only the member that `kind` names is set (a field is copied
    // several times per record while a list is read, so it is kept small).
    union {
        std::uint64_t u = 0;
        bool b;
        std::int64_t i;
        double d;
    };
    std::string_view s;
    const QString* shared = nullptr; // the text made already (repeated values share one QString)
    simdjson::dom::element nested; // arrays and objects

    static JsonField null() { return {}; }
    static JsonField boolean(bool v)
    {
        JsonField f;
        f.kind = Kind::Bool;
        f.b = v;
        return f;
    }
    static JsonField integer(std::int64_t v)
    {
        JsonField f;
        f.kind = Kind::Int;
        f.i = v;
        return f;
    }
    static JsonField real(double v)
    {
        JsonField f;
        f.kind = Kind::Double;
        f.d = v;
        return f;
    }
    static JsonField text(std::string_view v)
    {
        JsonField f;
        f.kind = Kind::String;
        f.s = v;
        return f;
    }
    static JsonField sharedText(std::string_view v, const QString* made)
    {
        JsonField f = text(v);
        f.shared = made;
        return f;
    }
    static JsonField of(simdjson::dom::element e);
    // The text of a text field as a QString.
    QString qstring() const;

    bool isNumber() const { return kind == Kind::Int || kind == Kind::UInt || kind == Kind::Double; }
    double number() const { return kind == Kind::Int ? double(i) : kind == Kind::UInt ? double(u) : d; }
    // The text form: text unchanged, integers in decimal, reals shortest with a fraction part,
    // booleans "true"/"false", null "null", arrays and objects as JSON text.
    std::string textForm() const;
    const char* typeName() const;
};

class RecordMap {
public:
    void clear() { m_fields.clear(); }
    // Replaces the value of `key` or adds it. `key` must outlive the map's use.
    void set(std::string_view key, JsonField value);
    // Adds a key the map does not hold yet (no search).
    void add(std::string_view key, JsonField value) { m_fields.emplace_back(key, value); }
    // The value of `key`, or nullptr when absent. A null value counts as absent.
    const JsonField* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Adds every member of a JSON object (keys and values point into the document).
    void addObject(simdjson::dom::object object);
    std::size_t size() const { return m_fields.size(); }

private:
    std::vector<std::pair<std::string_view, JsonField>> m_fields;
};

// The failure of a builder: which key held what.
struct TypeError {
    QString message;
};

// Field rules shared by the builders. Each returns false and fills `error` on a type error.
namespace field {
// A JSON string, or `fallback` when absent; any other type is an error. (Fallbacks are QStringLiterals:
// sharing their static text costs no allocation per record.)
bool text(const RecordMap& m, std::string_view key, const QString& fallback, QString& out, TypeError& error);
// The same kept in UTF-8; an empty fallback leaves the text empty.
bool text(const RecordMap& m, std::string_view key, std::string_view fallback, RecordText& out, TypeError& error);
// A JSON string that must be present.
bool requiredText(const RecordMap& m, std::string_view key, QString& out, TypeError& error);
// The text form; `absent` stands in when the key is absent or null ("null" when not given).
QString textForm(const RecordMap& m, std::string_view key, const QString& absent = QStringLiteral("null"));
// A boolean, false when absent.
bool flag(const RecordMap& m, std::string_view key, bool& out, TypeError& error);
// A number, 0 when absent.
bool number(const RecordMap& m, std::string_view key, double& out, TypeError& error);

// The same rules for a value already picked out of its object (`key` names it in errors); a null
// value counts as absent.
// (The first three are inline: every record of a list calls them several times.)
bool text(const JsonField& f, std::string_view key, const QString& fallback, QString& out, TypeError& error);
bool text(const JsonField& f, std::string_view key, std::string_view fallback, RecordText& out, TypeError& error);
bool flag(const JsonField& f, std::string_view key, bool& out, TypeError& error);
bool number(const JsonField& f, std::string_view key, double& out, TypeError& error);
bool requiredText(const JsonField& f, std::string_view key, QString& out, TypeError& error);
QString textForm(const JsonField& f, const QString& absent = QStringLiteral("null"));
// Fills `error`: `key` holds `f` where `wanted` was expected.
[[gnu::cold]] void typeError(TypeError& error, std::string_view key, const JsonField& f, const char* wanted);
// The value of `key` in `m`, a null value when absent.
inline const JsonField& valueOf(const RecordMap& m, std::string_view key)
{
    // Braces: a const object of a type without a user-provided default constructor must be
    // initialised explicitly (clang insists; GCC lets it pass).
    static const JsonField absent {};
    const JsonField* f = m.find(key);
    return f ? *f : absent;
}
} // namespace field

// The text of UTF-8 bytes; made in the thread's text arena while one is active (see TextArena).
inline QString toQString(std::string_view utf8)
{
    if (TextArena* arena = TextArena::current())
        return arena->make(utf8);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Inline: called for every member a list's decoder keeps, and for every text of every record.
inline JsonField JsonField::of(simdjson::dom::element e)
{
    JsonField f;
    switch (e.type()) {
    case simdjson::dom::element_type::NULL_VALUE: break;
    case simdjson::dom::element_type::BOOL:
        f.kind = Kind::Bool;
        f.b = e.get_bool().value_unsafe();
        break;
    case simdjson::dom::element_type::INT64:
        f.kind = Kind::Int;
        f.i = e.get_int64().value_unsafe();
        break;
    case simdjson::dom::element_type::UINT64:
        f.kind = Kind::UInt;
        f.u = e.get_uint64().value_unsafe();
        break;
    case simdjson::dom::element_type::DOUBLE:
        f.kind = Kind::Double;
        f.d = e.get_double().value_unsafe();
        break;
    case simdjson::dom::element_type::STRING:
        f.kind = Kind::String;
        f.s = e.get_string().value_unsafe();
        break;
    case simdjson::dom::element_type::ARRAY:
        f.kind = Kind::Array;
        f.nested = e;
        break;
    case simdjson::dom::element_type::OBJECT:
        f.kind = Kind::Object;
        f.nested = e;
        break;
    }
    return f;
}

inline QString JsonField::qstring() const { return shared ? *shared : toQString(s); }

namespace field {

inline bool text(const JsonField& f, std::string_view key, const QString& fallback, QString& out, TypeError& error)
{
    if (f.kind == JsonField::Kind::Null) {
        out = fallback;
        return true;
    }
    if (f.kind != JsonField::Kind::String) {
        typeError(error, key, f, "text");
        return false;
    }
    out = f.qstring();
    return true;
}

inline bool text(const JsonField& f, std::string_view key, std::string_view fallback, RecordText& out, TypeError& error)
{
    if (f.kind == JsonField::Kind::Null) {
        out = RecordText::fromUtf8(fallback);
        return true;
    }
    if (f.kind != JsonField::Kind::String) {
        typeError(error, key, f, "text");
        return false;
    }
    out = f.shared ? RecordText(*f.shared) : RecordText::fromUtf8(f.s);
    return true;
}

inline bool flag(const JsonField& f, std::string_view key, bool& out, TypeError& error)
{
    if (f.kind == JsonField::Kind::Null) {
        out = false;
        return true;
    }
    if (f.kind != JsonField::Kind::Bool) {
        typeError(error, key, f, "a boolean");
        return false;
    }
    out = f.b;
    return true;
}

inline bool number(const JsonField& f, std::string_view key, double& out, TypeError& error)
{
    if (f.kind == JsonField::Kind::Null) {
        out = 0.0;
        return true;
    }
    if (!f.isNumber()) {
        typeError(error, key, f, "a number");
        return false;
    }
    out = f.number();
    return true;
}

} // namespace field

} // namespace qiro
