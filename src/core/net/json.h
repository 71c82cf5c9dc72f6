// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Helpers over nlohmann's ordered_json, the JSON value used for the small documents the program
// reads and writes (service payloads, saved languages, requests). Large answers are read with
// simdjson instead (see record_map.h).

#include <QHash>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace qiro::json {

using Json = nlohmann::ordered_json;

// Parses text; nullopt when it is not valid JSON.
std::optional<Json> parse(std::string_view text);
std::optional<Json> parse(const QString& text);

QString toQString(const Json& value); // a JSON string's text; "" for any other type
QString dump(const Json& value);

// The first language object of an array whose "code" equals `code` (both in lower case when
// `ignoreCase`); nullptr when none has it.
const Json* findLanguage(const Json& languages, const QString& code, bool ignoreCase);
// The "words" of a language object; entries that are not text are left out.
QHash<QString, QString> wordsOf(const Json& language);

// The shortest decimal form of a double that reads back to the same value, always with a
// fraction part: 7.0 -> "7.0", 7.5 -> "7.5", 0.1 -> "0.1".
std::string formatDouble(double value);

// The text form of a JSON value: text unchanged, integers in decimal, reals by formatDouble,
// booleans "true"/"false", null or absent "null". Arrays and objects as their JSON text.
QString textForm(const Json* value);

// A copy of a JSON text with every number that no 64-bit integer or double can hold (1e400, a
// 30-digit id) written as a text instead ("1e400"), so that one such field does not make the whole
// answer unreadable; nullopt when there is none. Texts inside strings are left alone.
std::optional<std::string> quoteUnreadableNumbers(std::string_view text);

} // namespace qiro::json
