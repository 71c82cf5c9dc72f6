// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "json.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace qiro::json {

// Turns JSON into values, text and word lists and back. Parsing reports bad input as nullopt
// instead of throwing, and the readers answer a value of the wrong type with an empty result.
// textForm is the common path from a value to text: it hands reals to formatDouble and arrays and
// objects to dump, and findLanguage compares codes through it. quoteUnreadableNumbers works on raw
// text before any parse, asking readable about each number token it meets outside strings. The
// functions share no state.
std::optional<Json> parse(std::string_view text)
{
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions*/ false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<Json> parse(const QString& text)
{
    // The view below points into this buffer, so it has to live until the parse returns.
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString toQString(const Json& value)
{
    // get_ref throws on a type mismatch, so the type is tested first; the reference then saves a
    // copy of the string.
    if (!value.is_string())
        return {};
    const auto& s = value.get_ref<const std::string&>();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString dump(const Json& value)
{
    // Indent -1 keeps the text on one line. The replace handler puts U+FFFD in place of invalid
    // UTF-8, where the default handler would throw.
    const std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QHash<QString, QString> wordsOf(const Json& language)
{
    QHash<QString, QString> words;
    if (!language.is_object())
        return words;
    const auto it = language.find("words");
    if (it == language.end() || !it->is_object())
        return words;
    words.reserve(static_cast<qsizetype>(it->size()));
    for (auto w = it->begin(); w != it->end(); ++w)
        if (w->is_string())
            words.insert(QString::fromStdString(w.key()), toQString(*w));
    return words;
}

// The result points into `languages`, so it is valid only while that array lives unchanged. When
// several entries carry the same code, the first one wins.
const Json* findLanguage(const Json& languages, const QString& code, bool ignoreCase)
{
    if (!languages.is_array())
        return nullptr;
    const QString wanted = ignoreCase ? code.toLower() : code;
    for (const auto& lang : languages) {
        if (!lang.is_object())
            continue;
        const auto c = lang.find("code");
        if (c == lang.end())
            continue;
        // Comparing text forms lets a numeric code match too: 5 in the array is found by "5".
        const QString have = textForm(&*c);
        if ((ignoreCase ? have.toLower() : have) == wanted)
            return &lang;
    }
    return nullptr;
}

std::string formatDouble(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    const double mag = std::fabs(value);
    // Plain digits for everyday magnitudes, exponent form for the very large and the very small.
    const bool plain = mag == 0.0 || (mag >= 1e-6 && mag < 1e21);
    // Without a precision, to_chars writes the shortest digits that read back to the same double.
    // Both forms fit the buffer, since fixed is used only between 1e-6 and 1e21.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string out(buf, res.ptr);
    // Shortest fixed output drops an empty fraction: 7.0 arrives as "7" and leaves as "7.0".
    if (plain && out.find('.') == std::string::npos)
        out += ".0";
    return out;
}

QString textForm(const Json* value)
{
    if (!value || value->is_null())
        return QStringLiteral("null");
    switch (value->type()) {
    case Json::value_t::string: return toQString(*value);
    case Json::value_t::boolean: return value->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer: return QString::number(value->get<std::int64_t>());
    // The parser stores non-negative integers as unsigned, so values above the signed range, up to
    // 18446744073709551615, keep all their digits.
    case Json::value_t::number_unsigned: return QString::number(value->get<std::uint64_t>());
    case Json::value_t::number_float: return QString::fromStdString(formatDouble(value->get<double>()));
    default: return dump(*value);
    }
}

namespace {

bool isNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; }

// Whether a number token reads as a 64-bit integer or a finite double.
bool readable(std::string_view token)
{
    const char* end = token.data() + token.size();
    if (token.find_first_of(".eE") == std::string_view::npos) {
        // Negative integers are tried as signed and the others as unsigned, so the full range of
        // both 64-bit types counts as readable; a 30-digit id overflows and does not.
        if (token.front() == '-') {
            std::int64_t v = 0;
            const auto r = std::from_chars(token.data(), end, v);
            return r.ec == std::errc() && r.ptr == end;
        }
        std::uint64_t v = 0;
        const auto r = std::from_chars(token.data(), end, v);
        return r.ec == std::errc() && r.ptr == end;
    }
    double v = 0;
    const auto r = std::from_chars(token.data(), end, v);
    if (r.ec == std::errc())
        return r.ptr == end;
    if (r.ec != std::errc::result_out_of_range)
        return false;
    // Out of range: too large to hold, or so small that a JSON parser reads it as zero, which is
    // readable. Told apart by the size of the mantissa and the exponent.
    const std::size_t e = token.find_first_of("eE");
    if (e == std::string_view::npos)
        return false; // hundreds of digits
    double mantissa = 0;
    const auto m = std::from_chars(token.data(), token.data() + e, mantissa);
    if (m.ec != std::errc() || mantissa == 0)
        return m.ec == std::errc();
    std::string_view exponentText = token.substr(e + 1);
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    long exponent = 0;
    const auto x = std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // An exponent too long even for a long is decided by its sign: a negative one means a value
    // that reads as zero.
    if (x.ec == std::errc::result_out_of_range)
        return !exponentText.empty() && exponentText.front() == '-';
    // The sum approximates the decimal exponent of the value: 1e400 gives 0 + 400, not below 308,
    // so it is unreadable; 1e-400 gives -400 and passes as zero.
    return x.ec == std::errc() && std::log10(std::abs(mantissa)) + static_cast<double>(exponent) < 308.0;
}

} // namespace

std::optional<std::string> quoteUnreadableNumbers(std::string_view t)
{
    std::string out;
    std::size_t copied = 0;
    std::size_t i = 0;
    const std::size_t n = t.size();
    while (i < n) {
        const char c = t[i];
        // Strings are skipped whole, so digits inside them stay untouched. A backslash also skips
        // the character after it, which keeps an escaped quote from ending the string.
        if (c == '"') {
            for (++i; i < n && t[i] != '"'; ++i)
                if (t[i] == '\\')
                    ++i;
            ++i;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t j = i + 1;
            while (j < n && isNumberChar(t[j]))
                ++j;
            const std::string_view token = t.substr(i, j - i);
            if (!readable(token)) {
                if (out.empty())
                    out.reserve(n + 64);
                out.append(t.substr(copied, i - copied));
                out += '"';
                out.append(token);
                out += '"';
                // `copied` marks the end of the input already written out. In {"a":1e400} the
                // token spans 5 to 10, so out holds {"a":"1e400" and the closing brace follows
                // after the loop.
                copied = j;
            }
            i = j;
            continue;
        }
        ++i;
    }
    // A quoted token ends at index 1 or later, so zero means that nothing was replaced and no copy
    // was built.
    if (copied == 0)
        return std::nullopt;
    out.append(t.substr(copied));
    return out;
}

} // namespace qiro::json
